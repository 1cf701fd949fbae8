// Fixed-column lines: the table of a line's columns, and one reader and one
// writer that walk such a table field by field.
//
// Every format of this folder describes each of its lines once, as a
// constexpr table of Column. Its reader and its writer then visit the same
// table in the same order, so that what is written is what is read.
//
// Reading, by one of two rules. As a whole number: a numeric field is blank
// (it reads as 0) or a number that may be followed by blanks; anything else
// -- letters, a second number run into the first because a column shifted --
// is refused. As a leading number, the rule of the parameter and data files:
// the field is the number at its start, and 0 when none starts it, whatever
// follows. By both rules a number that no single-precision value can hold
// is refused, except in a field that no program uses. A line that ends
// before a field leaves that field blank.
//
// Writing: numbers go through the templates of platform/numfmt.h. A number
// never widens its field: a fixed-point value gives up decimals to fit, and
// when it still does not fit, the write is refused and the field is named.
// A text longer than its field is refused too, rather than cut.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace krv {

enum class FieldKind {
  kText,          // S(w): text, padded with blanks; width 0 runs to the end of the line
  kBlank,         // written as blanks, not read
  kInteger,       // I(w): rounded to a whole number
  kFlagDigit,     // one digit of flag bits, written blank when no bit is set
  kFixed,         // F(w, d)
  kFixedAtLeast,  // F(w, d), with more decimals when the value needs them to read back
  kExponent,      // E(w - 4, d): the fixed-point part and a four-character exponent
  kZero,          // a number written as 0 and not read
};

struct Column {
  std::string_view name;  // for messages: "sample interval"
  int first = 0;          // column of the first character, from 1
  int width = 0;          // characters, exponent included
  int decimals = -1;      // for the fixed-point and exponent kinds
  FieldKind kind = FieldKind::kText;
  double scale = 1;  // the file holds value x scale (tenths of a second: 10)

  constexpr int last() const { return first + width - 1; }
};

// The columns follow one another without a gap, from column 1.
constexpr bool Contiguous(std::span<const Column> columns) {
  int next = 1;
  for (const Column& c : columns) {
    if (c.first != next || c.width < 0) return false;
    next = c.first + c.width;
  }
  return true;
}

// Where a line came from, for messages.
struct LineRef {
  std::string_view file;
  int line = 0;  // from 1
};

// "PKD.INV line 14: " + what.
Status FaultAt(LineRef where, std::string_view what);
// "columns 63-68" or "column 5".
std::string ColumnSpan(const Column& c);

// A number in free format, as a whole token: blanks and nothing else around it.
// Nothing when the token is not a number.
bool ParseWholeNumber(std::string_view token, double& value);
// The value held as a single-precision number is finite.
bool FitsSingle(double value);

enum class FieldRule { kWholeNumber, kLeadingNumber };

// Reads the fields of one line in the order of its table.
class FieldReader {
 public:
  FieldReader(std::string_view line, std::span<const Column> columns, LineRef where,
              FieldRule rule = FieldRule::kWholeNumber);

  void Text(std::string& out);  // the characters, trailing blanks removed
  void Int(int& out);           // rounded, halves to even
  void Flag(bool& out);         // any value but 0 is true
  void Real(float& out);
  // A field that no program uses, kept only to be written again: its
  // leading number, or 0; never refused.
  void Unused(float& out);
  void Skip();  // a kZero or kBlank column

  // The first refusal, once every column has been visited.
  Status Finish();

 private:
  const Column* Next(bool numeric);
  bool Number(double& value);

  std::string_view line_;
  std::span<const Column> columns_;
  LineRef where_;
  FieldRule rule_;
  std::size_t next_ = 0;
  Status status_;
};

// Writes the fields of one line in the order of its table.
class FieldWriter {
 public:
  // `context` names the record in messages: "seismogram 3 (st03)".
  FieldWriter(std::span<const Column> columns, std::string_view context);

  void Text(std::string_view text);
  void Int(int value);
  void Flag(bool value);  // -1 or 0
  void Real(double value);
  void Unused(double value) { Real(value); }
  void Skip();

  // The line, or the refusal of the first field that could not hold its value.
  Status Finish(std::string& line);

 private:
  const Column* Next();
  void Number(const Column& c, double value);
  void Refuse(const Column& c, std::string_view value);

  std::span<const Column> columns_;
  std::string context_;
  std::size_t next_ = 0;
  std::string text_;
  Status status_;
};

// The text of one number in a field of the column's kind, or nothing when it
// cannot fit. Value before scaling.
bool FormatField(const Column& c, double value, std::string& text);

}  // namespace krv
