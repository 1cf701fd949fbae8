// Numbers are rounded on their shortest decimal text, the one that reads back
// as the same value (as a single when the value is one), so that a stored
// 1.15 rounds to 1.2 as it is shown, and halves go away from zero. All
// conversions go through std::to_chars and std::from_chars, which ignore the
// locale.
#include "platform/numfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace krv {
namespace {

// value = 0.digits x 10^exponent; no digits is zero. At most 17 significant
// digits come from to_chars, and rounding may carry one more in front.
struct Decimal {
  bool negative = false;
  char digits[24] = {};
  int count = 0;
  int exponent = 0;
  bool zero() const { return count == 0; }
  void DropTrailingZeros() {
    while (count > 0 && digits[count - 1] == '0') --count;
    if (count == 0) exponent = 0;
  }
};

Decimal ToDecimal(double value) {
  char buffer[64];
  const float single = static_cast<float>(value);
  const bool isSingle = std::isfinite(single) && static_cast<double>(single) == value;
  const auto result =
      isSingle
          ? std::to_chars(buffer, buffer + sizeof buffer, single, std::chars_format::scientific)
          : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  // "-d.dddde+XX"
  Decimal d;
  std::size_t i = 0;
  if (text[i] == '-') {
    d.negative = true;
    ++i;
  }
  const std::size_t e = text.find('e');
  for (; i < e; ++i) {
    if (text[i] != '.') d.digits[d.count++] = text[i];
  }
  int power = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), power);
  d.exponent = power + 1;
  d.DropTrailingZeros();
  return d;
}

// Keeps `count` significant digits, a dropped 5 or more rounding up.
Decimal Rounded(Decimal d, int count) {
  if (d.zero() || count >= d.count) return d;
  if (count < 0) {
    Decimal none;
    none.negative = d.negative;
    return none;
  }
  const bool up = d.digits[count] >= '5';
  d.count = count;
  if (up) {
    int i = count - 1;
    while (i >= 0 && d.digits[i] == '9') {
      d.digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[i];
    } else {
      std::memmove(d.digits + 1, d.digits, static_cast<std::size_t>(d.count));
      d.digits[0] = '1';
      ++d.count;
      ++d.exponent;
    }
  }
  d.DropTrailingZeros();
  return d;
}

// The digit at place k after the point (k < 0: before it; -1 is the units).
char DigitAt(const Decimal& d, int place) {
  const int index = d.exponent + place;
  return index >= 0 && index < d.count ? d.digits[index] : '0';
}

// The number rounded to `decimals` places, with or without its point and
// the zero before it, right-aligned in `width` characters; nothing when it
// takes more.
std::optional<std::string> FixedText(const Decimal& value, int decimals, bool point,
                                     bool leadingZero, int width) {
  const Decimal d = Rounded(value, value.exponent + decimals);
  const bool minus = d.negative && !d.zero();
  const int before = d.exponent > 0 ? d.exponent : (leadingZero || !point ? 1 : 0);
  const int length = (minus ? 1 : 0) + before + (point ? 1 + decimals : 0);
  if (length > width) return std::nullopt;
  std::string text(static_cast<std::size_t>(width), ' ');
  std::size_t at = static_cast<std::size_t>(width - length);
  if (minus) text[at++] = '-';
  if (d.exponent > 0) {
    for (int k = -d.exponent; k < 0; ++k) text[at++] = DigitAt(d, k);
  } else if (before == 1) {
    text[at++] = '0';
  }
  if (point) {
    text[at++] = '.';
    for (int k = 0; k < decimals; ++k) text[at++] = DigitAt(d, k);
  }
  return text;
}

// A field of the template and where it stands.
struct Field {
  enum Kind { kLiteral, kFixed, kExponent, kFirstCharacter, kText } kind = kLiteral;
  int width = 0;      // characters; for kExponent those of the mantissa
  int decimals = -1;  // -1: no point
  std::string literal;
};

// A numeric field at `at`: "#" places, an optional point and decimals, and
// an optional "^^^^".
Field NumericField(std::string_view tmpl, std::size_t& at) {
  Field field;
  field.kind = Field::kFixed;
  const std::size_t start = at;
  while (at < tmpl.size() && tmpl[at] == '#') ++at;
  if (at < tmpl.size() && tmpl[at] == '.') {
    ++at;
    const std::size_t point = at;
    while (at < tmpl.size() && tmpl[at] == '#') ++at;
    field.decimals = static_cast<int>(at - point);
  }
  field.width = static_cast<int>(at - start);
  if (tmpl.substr(at, 4) == "^^^^") {
    field.kind = Field::kExponent;
    at += 4;
  }
  return field;
}

std::vector<Field> ParseTemplate(std::string_view tmpl) {
  std::vector<Field> fields;
  const auto literal = [&](char c) {
    if (fields.empty() || fields.back().kind != Field::kLiteral) fields.push_back({});
    fields.back().literal.push_back(c);
  };
  for (std::size_t at = 0; at < tmpl.size();) {
    const char c = tmpl[at];
    const bool digitNext = at + 1 < tmpl.size() && tmpl[at + 1] == '#';
    if (c == '_' && at + 1 < tmpl.size()) {
      literal(tmpl[at + 1]);
      at += 2;
    } else if (c == '#' || (c == '.' && digitNext)) {
      fields.push_back(NumericField(tmpl, at));
    } else if (c == '!') {
      fields.push_back({Field::kFirstCharacter, 1, -1, {}});
      ++at;
    } else if (const std::size_t end = tmpl.find_first_not_of(' ', at + 1);
               c == '\\' && end != std::string_view::npos && tmpl[end] == '\\') {
      fields.push_back({Field::kText, static_cast<int>(end - at + 1), -1, {}});
      at = end + 1;
    } else {
      literal(c);
      ++at;
    }
  }
  return fields;
}

// The field's text for the value, or nothing when the value does not fit
// (a number for a text field, or a text for a number field, does not fit).
std::optional<std::string> FillField(const Field& field, const TemplateValue& value) {
  const double* number = std::get_if<double>(&value);
  const std::string_view* text = std::get_if<std::string_view>(&value);
  switch (field.kind) {
    case Field::kFixed:
      if (number) return FormatFixed(*number, field.width, field.decimals);
      return std::nullopt;
    case Field::kExponent:
      if (number) return FormatExponent(*number, field.width, field.decimals);
      return std::nullopt;
    case Field::kFirstCharacter:
    case Field::kText:
      if (text) return FormatText(*text, field.width);
      return std::nullopt;
    case Field::kLiteral: break;
  }
  return field.literal;
}

int FieldWidth(const Field& field) {
  return field.kind == Field::kExponent ? field.width + 4 : field.width;
}

// The characters of a number read, on the stack unless it is very long:
// reading a data file reads hundreds of thousands of them.
class NumberText {
 public:
  void push_back(char c) {
    if (count_ < sizeof small_) {
      small_[count_] = c;
    } else {
      if (large_.empty()) large_.assign(small_, sizeof small_);
      large_.push_back(c);
    }
    ++count_;
  }
  std::string_view View() const {
    return count_ <= sizeof small_ ? std::string_view(small_, count_) : std::string_view(large_);
  }

 private:
  char small_[64] = {};
  std::size_t count_ = 0;
  std::string large_;
};

}  // namespace

std::optional<std::string> FormatFixed(double value, int width, int decimals) {
  if (!std::isfinite(value) || width <= 0) return std::nullopt;
  const Decimal d = ToDecimal(value);
  // Decimals are given up one by one; the point goes with the last of them.
  for (int places = std::max(decimals, 0); places >= 0; --places) {
    const bool point = decimals >= 0 && (places > 0 || decimals == 0);
    for (const bool leadingZero : {true, false}) {
      if (auto text = FixedText(d, places, point, leadingZero, width)) return text;
    }
    if (places == 0 && point) {
      if (auto bare = FixedText(d, 0, false, true, width)) return bare;
    }
  }
  return std::nullopt;
}

std::optional<std::string> FormatExponent(double value, int width, int decimals) {
  if (!std::isfinite(value) || width <= 0) return std::nullopt;
  const bool point = decimals >= 0;
  const int fraction = std::max(decimals, 0);
  const int places = point ? width - decimals - 1 : width;  // before the point
  if (places < 0) return std::nullopt;
  const Decimal raw = ToDecimal(value);
  const bool negative = raw.negative && !raw.zero();
  if (negative && places == 0) return std::nullopt;
  // With two or more places the first is the sign's; with one, a minus takes it.
  const int whole = places >= 2 ? places - 1 : (places == 1 && !negative ? 1 : 0);
  if (whole + fraction == 0) return std::nullopt;

  const Decimal d = Rounded(raw, whole + fraction);
  std::string text;
  text.reserve(static_cast<std::size_t>(width) + 4);
  if (places >= 2 || negative) text.push_back(negative ? '-' : ' ');
  if (d.zero()) {
    if (whole > 0) {
      text.append(static_cast<std::size_t>(whole - 1), ' ');
      text.push_back('0');
    }
  } else {
    for (int k = 0; k < whole; ++k) text.push_back(DigitAt(d, k - d.exponent));
  }
  if (point) text.push_back('.');
  for (int k = 0; k < fraction; ++k)
    text.push_back(d.zero() ? '0' : DigitAt(d, whole + k - d.exponent));

  const int power = d.zero() ? 0 : d.exponent - whole;
  if (std::abs(power) > 99) return std::nullopt;
  text += power < 0 ? "E-" : "E+";
  text.push_back(static_cast<char>('0' + std::abs(power) / 10));
  text.push_back(static_cast<char>('0' + std::abs(power) % 10));
  return text;
}

std::string FormatText(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
  out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return out;
}

// As in BASIC, a template with fewer fields than values is used again from
// its start, and the text ends before the first field left without a value
// (the literal text up to that field is kept).
Formatted FormatTemplate(std::string_view tmpl, std::span<const TemplateValue> values) {
  const std::vector<Field> fields = ParseTemplate(tmpl);
  const bool hasField = std::any_of(fields.begin(), fields.end(),
                                    [](const Field& f) { return f.kind != Field::kLiteral; });
  Formatted out;
  std::size_t next = 0;
  int fieldNumber = 0;
  do {
    for (const Field& field : fields) {
      if (field.kind == Field::kLiteral) {
        out.text += field.literal;
        continue;
      }
      if (next == values.size()) return out;
      ++fieldNumber;
      if (auto text = FillField(field, values[next++])) {
        out.text += *text;
      } else {
        out.text.append(static_cast<std::size_t>(FieldWidth(field)), '*');
        if (out.badField == 0) out.badField = fieldNumber;
      }
    }
  } while (hasField && next < values.size());
  return out;
}

std::string ShortestText(double value) {
  char buffer[64];
  const float single = static_cast<float>(value);
  const auto result = std::isfinite(value) && !std::isfinite(single)
                          ? std::to_chars(buffer, buffer + sizeof buffer, value)
                          : std::to_chars(buffer, buffer + sizeof buffer, single);
  std::string text(buffer, result.ptr);
  if (text == "-0") return "0";
  std::replace(text.begin(), text.end(), 'e', 'E');
  return text;
}

std::optional<double> LeadingNumber(std::string_view text, std::size_t* used) {
  if (used) *used = 0;
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  const auto isDigit = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  NumberText number;  // in the form from_chars reads
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    if (text[at] == '-') number.push_back('-');
    ++at;
  }
  bool anyDigit = false;
  const auto digits = [&] {
    for (; isDigit(at); ++at) {
      number.push_back(text[at]);
      anyDigit = true;
    }
  };
  digits();
  if (at < text.size() && text[at] == '.') {
    number.push_back(text[at++]);
    digits();
  }
  if (!anyDigit) return std::nullopt;
  if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
    std::size_t e = at + 1;
    const bool sign = e < text.size() && (text[e] == '+' || text[e] == '-');
    if (isDigit(e + (sign ? 1 : 0))) {
      number.push_back('e');
      if (sign && text[e] == '-') number.push_back('-');
      e += sign ? 1 : 0;
      while (isDigit(e)) number.push_back(text[e++]);
      at = e;
    }
  }
  double value = 0;
  const std::string_view read = number.View();
  const auto result = std::from_chars(read.data(), read.data() + read.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large gives infinity, too small zero, as strtod does.
    const std::size_t e = read.find('e');
    const bool tiny = e != std::string_view::npos && read[e + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    if (read[0] == '-') value = -value;
  }
  if (used) *used = at;
  return value;
}

int RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<int>::min();
  constexpr double kHigh = std::numeric_limits<int>::max();
  if (value <= kLow) return std::numeric_limits<int>::min();
  if (value >= kHigh) return std::numeric_limits<int>::max();
  double whole = std::floor(value);
  const double rest = value - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<int>(whole);
}

}  // namespace krv
