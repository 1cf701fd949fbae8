// Numbers in templates, and numbers as text.
//
// A template holds fields and literal text. Fields:
//   "###.##"      fixed point: digit places, an optional point and decimals;
//   "##.##^^^^"   the same followed by a four-character exponent (E, sign, two digits);
//   "!"           the first character of a text;
//   "\   \"       a text field as wide as from one backslash to the other.
// Values fill the fields in turn, numbers right-aligned and rounded to the
// field's decimals (halves away from zero, as printed numbers are, on the
// shortest decimal text of the value: a single 1.15 rounds to 1.2). A minus
// sign takes a digit place; a value that rounds to zero shows no minus. "_"
// makes the next character literal.
//
// As in BASIC, a template with fewer fields than values is used again from
// its start, and the text ends before the first field left without a value
// (the literal text up to that field is kept). A number for a text field or
// a text for a number field is a field that cannot hold its value.
//
// A number never widens its field. A fixed-point value gives up decimals to
// fit, the point going with the last decimal (F(6,2) of 123456.7 is
// "123457"); when it still does not fit, a file write is refused and names
// the field, and the screen shows the field filled with "*".
//
// In an exponent field with two or more places before the point the first is
// for the sign: " 1.000E+18". With one place, a positive value uses it and a
// negative one gives it to the sign: "1.2345E+02", "-.1235E+03". With none:
// ".123E+03".
//
// Nothing here depends on the locale.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace krv {

using TemplateValue = std::variant<double, std::string_view>;

// One number in a field of `width` characters with `decimals` decimals
// (decimals < 0: no point). Nothing when it cannot fit.
std::optional<std::string> FormatFixed(double value, int width, int decimals);
// The exponent form: `width` characters of mantissa, then "E+NN".
std::optional<std::string> FormatExponent(double value, int width, int decimals);
// A text cut or padded with blanks to `width`.
std::string FormatText(std::string_view text, int width);

struct Formatted {
  std::string text;
  int badField = 0;  // 1-based number of the first field that could not hold its value, 0 if none
  bool ok() const { return badField == 0; }
};
// Fills the template. A field that cannot hold its value is filled with "*"
// in `text` and named by `badField`.
Formatted FormatTemplate(std::string_view tmpl, std::span<const TemplateValue> values);
inline Formatted FormatTemplate(std::string_view tmpl,
                                std::initializer_list<TemplateValue> values) {
  return FormatTemplate(tmpl, std::span<const TemplateValue>(values.begin(), values.size()));
}

// The shortest decimal text that reads back as the same single-precision
// value, without a leading blank: "1", "0.5", "-2.25", "1E+18", "1.5E-07".
std::string ShortestText(double value);

// Reads a number at the start of the text, as the typed-line and file
// readers do: leading blanks skipped, then as much as forms a number
// (sign, digits, point, exponent with E or D). Nothing when no digit starts it.
std::optional<double> LeadingNumber(std::string_view text, std::size_t* used = nullptr);

// round(x): nearest integer, halves to even, held within the range of int
// (NaN gives 0). INT(x) is std::floor.
int RoundHalfEven(double value);

}  // namespace krv
