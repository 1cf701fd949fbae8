/*
 * Walks a table of fixed columns to read one line into values or to build one line from them. Each
 * call on a reader or writer consumes the next column, so callers must visit the fields in table
 * order and end with Finish. Bad data is remembered as the first refusal and returned by Finish,
 * while a caller that disagrees with the table aborts the program. FormatField holds the number
 * formatting that the writer shares with code building its fields directly.
 */
#include "formats/columns.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/numfmt.h"

namespace krv {
namespace {

// By plain loops: a field is short, and a data file has tens of thousands.
std::string_view Trimmed(std::string_view s) {
  // Tabs count as blanks here, whereas the Text methods strip spaces only.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The characters of the column; fewer, or none, when the line ends first.
std::string_view FieldText(std::string_view line, const Column& c) {
  // Columns count from 1 and offsets from 0. For column 9 of width 8 the offset is 8, and a line
  // of 12 characters yields the 4 that are there.
  const std::size_t at = static_cast<std::size_t>(c.first - 1);
  if (at >= line.size()) return {};
  return c.width == 0 ? line.substr(at) : line.substr(at, static_cast<std::size_t>(c.width));
}

// kZero is left out because a reader passes over such a column with Skip; the writer's Number
// admits it separately.
bool IsNumeric(FieldKind kind) {
  return kind != FieldKind::kText && kind != FieldKind::kBlank && kind != FieldKind::kZero;
}

// A mismatch between a table and the code that walks it is a fault of the
// program, not of the file.
[[noreturn]] void TableFault(std::string_view name) {
  // The precision argument bounds the print, since a string_view need not end in a null character.
  std::fprintf(stderr, "krv: column table walked out of order at \"%.*s\"\n",
               static_cast<int>(name.size()), name.data());
  std::abort();
}

// A stored single is scaled in single precision, as the value is held: 0.35 s
// is 3.5 tenths, not 3.4999999.
double Scaled(const Column& c, double value) {
  if (c.scale == 1) return value;
  const float single = static_cast<float>(value);
  // Equality shows that the value came from a single. A double such as 0.35 differs from its
  // nearest single and is scaled in double precision below.
  if (static_cast<double>(single) == value) {
    return static_cast<double>(single * static_cast<float>(c.scale));
  }
  return value * c.scale;
}

}  // namespace

Status FaultAt(LineRef where, std::string_view what) {
  return Status::Fail(std::string(where.file) + " line " + std::to_string(where.line) + ": " +
                      std::string(what));
}

std::string ColumnSpan(const Column& c) {
  if (c.width == 0) return "columns " + std::to_string(c.first) + " on";
  if (c.width == 1) return "column " + std::to_string(c.first);
  return "columns " + std::to_string(c.first) + "-" + std::to_string(c.last());
}

bool ParseWholeNumber(std::string_view token, double& value) {
  token = Trimmed(token);
  std::size_t used = 0;
  const std::optional<double> number = LeadingNumber(token, &used);
  // The number must use up the whole trimmed token: "12 " gives 12, while "12x" uses 2 of 3
  // characters and fails, leaving value untouched.
  if (!number || used != token.size()) return false;
  value = *number;
  return true;
}

bool FitsSingle(double value) {
  // Keeps later casts to float defined, since converting a double beyond the float range is
  // undefined behaviour. Infinity and NaN fail as well.
  return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

bool FormatField(const Column& c, double value, std::string& text) {
  // All numeric kinds but kZero format the scaled value, so callers pass the value in its own
  // unit. On a false return, text keeps its old content.
  const double scaled = Scaled(c, value);
  std::optional<std::string> out;
  switch (c.kind) {
    case FieldKind::kInteger: out = FormatFixed(scaled, c.width, -1); break;
    case FieldKind::kFlagDigit:
      // The test is on the rounded value, so 0.4 also gives a field of blanks.
      out = RoundHalfEven(scaled) == 0
                ? std::optional<std::string>(std::string(static_cast<std::size_t>(c.width), ' '))
                : FormatFixed(scaled, c.width, -1);
      break;
    case FieldKind::kFixed: out = FormatFixed(scaled, c.width, c.decimals); break;
    case FieldKind::kFixedAtLeast:
      // The first number of decimals whose text reads back as the same
      // single, so that 0.025 s is not written as 0.03 s; below 1 the
      // leading zero gives way too (0.0125 as ".0125").
      for (int d = c.decimals; d <= c.width - 1 && !out; ++d) {
        std::optional<std::string> t = FormatFixed(scaled, c.width, d);
        double back = 0;
        if (t && ParseWholeNumber(*t, back) &&
            static_cast<float>(back) == static_cast<float>(scaled)) {
          out = std::move(t);
        }
      }
      // Else as many decimals as the columns hold: the nearest they can.
      if (!out) out = FormatFixed(scaled, c.width, c.width - 1);
      break;
    // Four characters of the width are set aside for the exponent, which leaves the rest to the
    // fixed-point part.
    case FieldKind::kExponent: out = FormatExponent(scaled, c.width - 4, c.decimals); break;
    case FieldKind::kZero: out = FormatFixed(0, c.width, c.decimals); break;
    case FieldKind::kText:
    case FieldKind::kBlank: return false;
  }
  if (!out) return false;
  text = std::move(*out);
  return true;
}

FieldReader::FieldReader(std::string_view line, std::span<const Column> columns, LineRef where,
                         FieldRule rule)
    : line_(line), columns_(columns), where_(where), rule_(rule) {}

const Column* FieldReader::Next(bool numeric) {
  if (next_ >= columns_.size()) TableFault("end of table");
  // The column is consumed even after a refusal, so the remaining calls are still checked against
  // the table. They get a null pointer and leave their outputs alone, which preserves the first
  // message.
  const Column& c = columns_[next_++];
  if (numeric != IsNumeric(c.kind)) TableFault(c.name);
  return status_.ok() ? &c : nullptr;
}

bool FieldReader::Number(double& value) {
  const Column* c = Next(true);
  if (!c) return false;
  const std::string_view field = Trimmed(FieldText(line_, *c));
  value = 0;
  // A blank field succeeds with 0, so it overwrites the caller's default; only a refused or later
  // field keeps it.
  if (field.empty()) return true;
  if (rule_ == FieldRule::kLeadingNumber) {
    value = LeadingNumber(field).value_or(0.0);
  } else if (!ParseWholeNumber(field, value)) {
    status_ = FaultAt(where_, std::string(c->name) + " (" + ColumnSpan(*c) + ") holds \"" +
                                  std::string(field) + "\", not a number");
    return false;
  }
  // Checked on the number as it stands in the file, before the scale is divided out.
  if (!FitsSingle(value)) {
    status_ = FaultAt(where_, std::string(c->name) + " " + std::string(field) +
                                  " is not a finite single-precision number");
    return false;
  }
  // Undoes the writer's scaling: with scale 10, a field holding 35 reads as 3.5.
  value /= c->scale;
  return true;
}

void FieldReader::Text(std::string& out) {
  const Column* c = Next(false);
  if (!c) return;
  if (c->kind != FieldKind::kText) TableFault(c->name);
  const std::string_view field = FieldText(line_, *c);
  if (c->width == 0) {
    out = std::string(field);  // runs to the end of the line as it stands
    return;
  }
  // Leading blanks are kept, and an all-blank field becomes an empty string.
  const std::size_t end = field.find_last_not_of(' ');
  out = end == std::string_view::npos ? std::string() : std::string(field.substr(0, end + 1));
}

void FieldReader::Int(int& out) {
  double value = 0;
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
  if (Number(value)) out = RoundHalfEven(value);
}

void FieldReader::Flag(bool& out) {
  double value = 0;
  if (Number(value)) out = value != 0;
}

void FieldReader::Real(float& out) {
  double value = 0;
  if (Number(value)) out = static_cast<float>(value);
}

void FieldReader::Unused(float& out) {
  const Column* c = Next(true);
  if (!c) return;
  const double value = LeadingNumber(FieldText(line_, *c)).value_or(0.0) / c->scale;
  // Falls back to 0 rather than setting status_, so odd content here cannot make the line fail.
  out = FitsSingle(value) ? static_cast<float>(value) : 0.0f;
}

void FieldReader::Skip() {
  // Does not go through Next, which would also let a text column pass. The characters in the
  // column are not looked at.
  if (next_ >= columns_.size()) TableFault("end of table");
  const Column& c = columns_[next_++];
  if (c.kind != FieldKind::kZero && c.kind != FieldKind::kBlank) TableFault(c.name);
}

Status FieldReader::Finish() {
  // Stopping early is accepted after a refusal, but on a good line every column must have been
  // visited.
  if (status_.ok() && next_ != columns_.size()) TableFault(columns_[next_].name);
  return status_;
}

FieldWriter::FieldWriter(std::span<const Column> columns, std::string_view context)
    : columns_(columns), context_(context) {}

const Column* FieldWriter::Next() {
  if (next_ >= columns_.size()) TableFault("end of table");
  const Column& c = columns_[next_++];
  // The text so far must end just before this column. This catches a field written too short or
  // too long as soon as the next one starts.
  if (static_cast<int>(text_.size()) != c.first - 1) TableFault(c.name);
  return &c;
}

void FieldWriter::Refuse(const Column& c, std::string_view value) {
  // Only the first refusal is kept. The line is never handed out after one, so the asterisks below
  // serve only to hold the position.
  if (status_.ok()) {
    status_ = Status::Fail(context_ + ": " + std::string(c.name) + " " + std::string(value) +
                           " does not fit in " + ColumnSpan(c));
  }
  // Keep the columns of the line so that later fields are still checked.
  text_.append(static_cast<std::size_t>(c.width), '*');
}

void FieldWriter::Number(const Column& c, double value) {
  if (!IsNumeric(c.kind) && c.kind != FieldKind::kZero) TableFault(c.name);
  std::string field;
  if (FormatField(c, value, field)) {
    text_ += field;
  } else {
    Refuse(c, ShortestText(value));
  }
}

void FieldWriter::Text(std::string_view text) {
  const Column& c = *Next();
  if (c.kind != FieldKind::kText) TableFault(c.name);
  const std::size_t end = text.find_last_not_of(' ');
  const std::string_view kept =
      end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
  // A line break inside a field would split the record into two lines and shift all that follows.
  if (kept.find_first_of("\r\n") != std::string_view::npos) {
    Refuse(c, "holding a line break");
    return;
  }
  if (c.width == 0) {
    text_ += text;  // runs to the end of the line as it stands
    return;
  }
  // Trailing blanks do not count: "abc  " fits a width of 3.
  if (static_cast<int>(kept.size()) > c.width) {
    std::string quoted(1, '"');
    quoted.append(kept).push_back('"');
    Refuse(c, quoted);
    return;
  }
  text_ += kept;
  text_.append(static_cast<std::size_t>(c.width) - kept.size(), ' ');
}

void FieldWriter::Int(int value) {
  const Column& c = *Next();
  if (c.kind != FieldKind::kInteger && c.kind != FieldKind::kFlagDigit) TableFault(c.name);
  Number(c, value);
}

// True goes out as -1, which FieldReader::Flag takes as true like any other nonzero number.
void FieldWriter::Flag(bool value) { Int(value ? -1 : 0); }

void FieldWriter::Real(double value) {
  const Column& c = *Next();
  // An I(w) field takes a real too: the template rounds it.
  if (c.kind == FieldKind::kFlagDigit || c.kind == FieldKind::kZero) TableFault(c.name);
  Number(c, value);
}

void FieldWriter::Skip() {
  const Column& c = *Next();
  if (c.kind == FieldKind::kBlank) {
    text_.append(static_cast<std::size_t>(c.width), ' ');
  } else if (c.kind == FieldKind::kZero) {
    Number(c, 0);
  } else {
    TableFault(c.name);
  }
}

Status FieldWriter::Finish(std::string& line) {
  // Checked even after a refusal, because refused fields consume their columns too.
  if (next_ != columns_.size()) TableFault(columns_[next_].name);
  // Moves the text out, so a writer serves for one line. On refusal the caller's line is
  // unchanged.
  if (status_.ok()) line = std::move(text_);
  return status_;
}

}  // namespace krv
