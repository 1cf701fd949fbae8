#include "platform/numfmt.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>

namespace krv {
namespace {

TEST(FormatTemplate, OneNumberPerTemplate) {
  const struct {
    const char* tmpl;
    double value;
    const char* text;  // "*" fills mark a refused field
  } cases[] = {
      // Fixed point: rounding halves away from zero on the shortest decimal text.
      {"###.##", 1234.567, "1234.6"},  // decimals given up to fit
      {"###.##", 123456.7, "123457"},  // the point goes with the last decimal
      {"###.##", 12345.67, " 12346"},
      {"###.##", 1234567, "******"},
      {"##.##", 0, " 0.00"},
      {"##.##", 9.996, "10.00"},  // rounding adds a digit
      {"#.##", 9.996, "10.0"},
      {"##.##", -9.996, "-10.0"},  // the minus takes a place
      {"##.##", 0.125, " 0.13"},
      {"##.##", -0.125, "-0.13"},
      {"##.##", 2.675, " 2.68"},
      {"##.#", static_cast<float>(1.15), " 1.2"},  // a single rounds as it reads
      {"##.##", -0.001, " 0.00"},                  // no minus on a zero
      {"#.##", -0.5, "-.50"},                      // the zero before the point goes first
      {".##", 0.5, ".50"},
      {".##", -0.5, "-.5"},
      {"##.", 5, " 5."},
      {"##.", 123, "123"},
      {"####", 2.5, "   3"},
      {"####", -2.5, "  -3"},
      {"####", -999.5, "****"},
      {"####", 1e300, "****"},
      {"####", std::numeric_limits<double>::quiet_NaN(), "****"},
      // Exponent fields.
      {"##.###^^^^", 1e18, " 1.000E+18"},
      {"##.###^^^^", -1.5e-7, "-1.500E-07"},
      {"##.###^^^^", 0, " 0.000E+00"},
      {"##.###^^^^", 9.9996, " 1.000E+01"},
      {"###.##^^^^", 12345, " 12.35E+03"},
      {"#.####^^^^", 123.45, "1.2345E+02"},
      {"#.####^^^^", -123.45, "-.1235E+03"},
      {"#.####^^^^", 0, "0.0000E+00"},
      {".###^^^^", 123, ".123E+03"},
      {".###^^^^", 0.000999, ".999E-03"},
      {".###^^^^", -123, "********"},
      {"##.##^^^^", 1e150, "*********"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tmpl) + " of " + std::to_string(c.value));
    const Formatted out = FormatTemplate(c.tmpl, {c.value});
    EXPECT_EQ(out.text, c.text);
    EXPECT_EQ(out.ok(), c.text[0] != '*');
  }
}

TEST(FormatTemplate, FieldsLiteralsAndTexts) {
  const Formatted line = FormatTemplate(
      "X=##.# \\  \\! _#", {1.25, std::string_view("ABCDEF"), std::string_view("yes")});
  EXPECT_EQ(line.text, "X= 1.3 ABCDy #");
  EXPECT_TRUE(line.ok());
  EXPECT_EQ(FormatTemplate("!\\\\", {std::string_view(""), std::string_view("z")}).text, " z ");
  EXPECT_EQ(FormatTemplate("C:\\DATA\\##", {7.0}).text, "C:\\DATA\\ 7");  // not a text field

  // The text ends before the first field without a value; extra values use the template again.
  EXPECT_EQ(FormatTemplate("## AND ##", {1.0}).text, " 1 AND ");
  EXPECT_EQ(FormatTemplate("(##)", {1.0, 2.0, 3.0}).text, "( 1)( 2)( 3)");
  EXPECT_EQ(FormatTemplate("no fields", {1.0}).text, "no fields");

  const Formatted bad = FormatTemplate("## ## \\ \\", {1.0, 999.0, 2.0});
  EXPECT_EQ(bad.text, " 1 ** ***");  // a number for a text field is refused too
  EXPECT_EQ(bad.badField, 2);
}

TEST(FormatFixed, WidthAndDecimalsDirectly) {
  EXPECT_EQ(FormatFixed(3.14159, 8, 2), "    3.14");
  EXPECT_EQ(FormatFixed(-42, 5, -1), "  -42");
  EXPECT_EQ(FormatFixed(123456, 5, -1), std::nullopt);
  EXPECT_EQ(FormatExponent(1e18, 6, 3), " 1.000E+18");
  EXPECT_EQ(FormatText("ABCDEF", 3), "ABC");
  EXPECT_EQ(FormatText("AB", 4), "AB  ");
}

TEST(ShortestText, ExamplesAndRoundTrips) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{1, "1"}, {0.5, "0.5"}, {-2.25, "-2.25"}, {1e18, "1E+18"}, {1.5e-7, "1.5E-07"},
               {0, "0"}, {-0.0, "0"},  {100, "100"},     {0.1, "0.1"},    {1.0 / 3, "0.33333334"}};
  for (const auto& c : cases) EXPECT_EQ(ShortestText(c.value), c.text) << c.value;

  // Every text reads back as the same single; the bits walk over all exponents.
  std::uint32_t bits = 12345;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = ShortestText(value);
    std::size_t used = 0;
    const auto back = LeadingNumber(text, &used);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(used, text.size()) << text;
    EXPECT_EQ(static_cast<float>(*back), value) << text;
    EXPECT_NE(text[0], ' ');
  }
}

TEST(LeadingNumber, ReadsAsFarAsANumberGoes) {
  const struct {
    const char* text;
    std::optional<double> value;
    std::size_t used;
  } cases[] = {
      {"12.5ab", 12.5, 4},    {"  -3", -3, 4},
      {"+.5", 0.5, 3},        {"5.", 5, 2},
      {"1D3", 1000, 3},       {"1.5e-2x", 0.015, 6},
      {"2E", 2, 1},           {"2E+", 2, 1},
      {"1,5", 1, 1},          {"-1e999", -std::numeric_limits<double>::infinity(), 6},
      {"1e-999", 0, 6},       {"abc", std::nullopt, 0},
      {".", std::nullopt, 0}, {"- 5", std::nullopt, 0},
      {"", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    std::size_t used = 99;
    EXPECT_EQ(LeadingNumber(c.text, &used), c.value) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
}

TEST(RoundHalfEven, HalvesGoToEven) {
  const struct {
    double value;
    int rounded;
  } cases[] = {{0.5, 0},
               {1.5, 2},
               {2.5, 2},
               {-0.5, 0},
               {-1.5, -2},
               {2.4999, 2},
               {2.6, 3},
               {-2.6, -3},
               {1e20, std::numeric_limits<int>::max()},
               {-1e20, std::numeric_limits<int>::min()}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

// A comma as the decimal sign in both the C and the C++ locale changes nothing.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(Numbers, IgnoreTheLocale) {
  const std::string savedC = std::setlocale(LC_ALL, nullptr);
  const std::locale savedCpp =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
  if (!german) german = std::setlocale(LC_ALL, "de_DE");
  RecordProperty("c_locale", german ? german : "C (no German locale installed)");

  EXPECT_EQ(FormatTemplate("##.##", {1.5}).text, " 1.50");
  EXPECT_EQ(FormatTemplate("##.##^^^^", {1.5e-7}).text, " 1.50E-07");
  EXPECT_EQ(ShortestText(0.5), "0.5");
  EXPECT_EQ(LeadingNumber("2.5"), 2.5);
  EXPECT_EQ(LeadingNumber("2,5"), 2);

  std::setlocale(LC_ALL, savedC.c_str());
  std::locale::global(savedCpp);
}

}  // namespace
}  // namespace krv
