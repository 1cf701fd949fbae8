/*
 * Reads the text of one response from a line cursor. A keyword selects a type, the type's layout
 * says where the counts stand on its parameter line, and the counts say how many values follow.
 * ReadResponseText goes block by block through a BlockReader, which takes the parameter line,
 * totals its counts and then takes the values; each step needs the result of the one before. An MU
 * block chains further blocks until END. The lines gather in a local list and reach the caller
 * only on success.
 */
#include "formats/response_text.h"

#include <cctype>

#include "platform/numfmt.h"

namespace krv {
namespace {

// The offset of an entry divided by 3 is its type code, so entries must stay three characters wide
// and in this order: PZA at offset 12 is code 4. The plain numbers in the case labels and range
// tests below depend on it too.
constexpr std::string_view kKeywords =
    "   TS CO PZ PZAPZBPZCPZDCFACFBCFCCFDRL RLARLBDE GA FI MU XF END";

// Cuts or pads the keyword to the width of a table entry. Without the added blanks a lone "C"
// would be found at the start of CO.
std::string Upper3(std::string_view keyword) {
  std::string k(keyword.substr(0, 3));
  k.resize(3, ' ');
  // std::toupper is undefined for a negative char, hence the cast to unsigned char first.
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

std::string NameOf(std::string_view keyword) {
  std::string k = Upper3(keyword);
  while (!k.empty() && k.back() == ' ') k.pop_back();
  return k.empty() ? "blank" : k;
}

// The items of a parameter line as the token routine takes them: a comment
// after an apostrophe is dropped, blanks and tabs collapse, "=" may join a
// key to its value, and each comma ends one item.
std::vector<std::string> ParameterItems(std::string_view line) {
  line = line.substr(0, line.find('\''));
  std::vector<std::string> items;
  const auto trimLeft = [](std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  };
  trimLeft(line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  // Two commas in a row leave an empty item, so "3,,5" gives three items and the later ones keep
  // their positions. A comma at the end of the line adds none.
  while (!line.empty()) {
    if (line.front() == '=') {
      line.remove_prefix(1);
      trimLeft(line);
      if (line.empty()) break;
    }
    const std::size_t end = std::min(line.find_first_of(", =\t"), line.size());
    items.emplace_back(line.substr(0, end));
    line.remove_prefix(end);
    trimLeft(line);
    if (!line.empty() && line.front() == ',') {
      line.remove_prefix(1);
      trimLeft(line);
    }
  }
  return items;
}

// Works on the caller's cursor, context text and list without copying them, so all three must
// outlive it.
class BlockReader {
 public:
  BlockReader(LineCursor& cursor, std::string_view context, std::vector<std::string>& lines)
      : cursor_(cursor), context_(context), lines_(lines) {}

  // `numbersOnly`: the line holds no name, so that one starting like a
  // station line is the next seismogram, come where the block is missing.
  Status Parameter(std::string_view name, bool numbersOnly, const std::string* given,
                   std::string& line) {
    std::string_view taken;
    if (given) {
      line = *given;
    } else if (cursor_.TakeLine(taken)) {
      line = std::string(taken);
    } else {
      return Fault(cursor_.Where(), "the file ends before the parameter line of the " +
                                        std::string(name) + " block");
    }
    if (numbersOnly && IsStationLineStart(line)) {
      return Fault(cursor_.Where(), "a station line stands where the parameter line of the " +
                                        std::string(name) + " block belongs");
    }
    lines_.push_back(line);
    // Makes the next value open an entry of its own instead of replacing the parameter line just
    // stored.
    valueLine_ = 0;
    return Status::Ok();
  }

  // Total values that the counts of the parameter line announce.
  Status Announced(const ResponseLayout& layout, std::string_view name, std::string_view line,
                   long long& total) {
    const std::vector<std::string> items = ParameterItems(line);
    total = 0;
    for (int k = 0; k < layout.counts; ++k) {
      // Counts come after the text, long and leading real items. For TS the count is at index 2,
      // behind interval and scale.
      const std::size_t at =
          static_cast<std::size_t>((layout.text ? 1 : 0) + layout.longs + layout.realsBefore + k);
      double value = 0;
      if (at < items.size() && !ParseWholeNumber(items[at], value)) {
        return Fault(cursor_.Where(), "count \"" + items[at] + "\" of the " + std::string(name) +
                                          " block is not a number");
      }
      long long count = RoundHalfEven(value);
      if (count < 0) {
        return Fault(cursor_.Where(), "count " + std::to_string(count) + " of the " +
                                          std::string(name) + " block is below 0");
      }
      // An item absent from the line leaves the value at 0 and so also takes the default: a TS
      // line with only interval and scale announces 256 values.
      if (count == 0) count = layout.defaultCount;
      // PZ with counts 2 and 3 announces (2 + 3) * 2 = 10 values.
      total += count * layout.valuesPerPoint;
    }
    return Status::Ok();
  }

  Status Values(std::string_view name, long long total) {
    for (long long done = 0; done < total; ++done) {
      std::string_view item;
      switch (cursor_.NextItem(item)) {
        case LineCursor::Item::kFound: break;
        case LineCursor::Item::kEnd:
          return Fault(cursor_.Where(), "the file ends after " + Of(done, total, name));
        case LineCursor::Item::kStationLine:
          // The fault gives the number of the next line, where the station line stands, not that
          // of the last value taken.
          return Fault({cursor_.File(), cursor_.NextLineNumber()},
                       "a station line comes after " + Of(done, total, name));
      }
      // Keep each value line up to its last value taken.
      const std::string_view line = cursor_.ItemLine();
      if (cursor_.LineNumber() != valueLine_) {
        valueLine_ = cursor_.LineNumber();
        lines_.emplace_back();
      }
      // The entry is rewritten for each value and grows to the end of the latest one: with two
      // values wanted, "1.0 2.0 3.0" is kept as "1.0 2.0". The pointer difference requires the
      // item to be a view into this same line.
      lines_.back() = std::string(
          line.substr(0, static_cast<std::size_t>(item.data() - line.data()) + item.size()));
    }
    return Status::Ok();
  }

  Status Fault(LineRef where, const std::string& what) const {
    return FaultAt(where, std::string(context_) + what);
  }

 private:
  static std::string Of(long long done, long long total, std::string_view name) {
    return std::to_string(done) + " of the " + std::to_string(total) + " values of the " +
           std::string(name) + " block";
  }

  LineCursor& cursor_;
  std::string_view context_;
  std::vector<std::string>& lines_;
  int valueLine_ = 0;
};

}  // namespace

int ResponseTypeCode(std::string_view keyword) {
  const std::size_t at = kKeywords.find(Upper3(keyword));
  return at == std::string_view::npos ? kRespUnknown : static_cast<int>(at / 3);
}

std::string ResponseKeyword(int code) {
  // A code out of range gives the same three blanks as code 0.
  if (code < 0 || code > kRespEND) return "   ";
  return std::string(kKeywords.substr(3 * static_cast<std::size_t>(code), 3));
}

bool ResponseTypeDefined(int code) {
  // Codes 6 (PZC) and 15 to 17 (DE, GA, FI) hold places in the keyword table, but count as
  // undefined.
  return code >= 0 && code <= kRespEND && code != 6 && !(code >= 15 && code <= 17);
}

ResponseLayout ResponseLayoutOf(int code) {
  ResponseLayout b;
  switch (code) {
    case kRespNone:
    case kRespEND: b.hasLine = false; break;
    case kRespTS:  // interval, scale, count
      b.realsBefore = 2;
      b.counts = 1;
      b.defaultCount = 256;
      b.valuesPerPoint = 1;
      break;
    case kRespCO: b.realsAfter = 5; break;
    case kRespPZ:
      b.counts = 2;
      b.realsAfter = 1;
      b.valuesPerPoint = 2;
      b.gainItem = 0;
      break;
    case kRespPZA:
    case kRespPZB:
    case kRespPZD:
      b.counts = 2;
      b.realsAfter = 2;
      b.valuesPerPoint = 2;
      b.gainItem = 0;
      break;
    case 8:  // CFA-CFD
    case 9:
    case 10:
    case 11:
      b.counts = 2;
      b.realsAfter = 2;
      b.valuesPerPoint = 1;
      b.gainItem = 0;
      break;
    case kRespRL:
      b.counts = 1;
      b.realsAfter = 3;
      b.valuesPerPoint = 2;
      b.gainItem = 1;
      break;
    case 13:  // RLA, RLB
    case 14:
      b.counts = 1;
      b.realsAfter = 2;
      b.valuesPerPoint = 3;
      b.gainItem = 0;
      break;
    case kRespMU:  // member keyword, reals
      b.text = true;
      b.realsAfter = 2;
      b.gainItem = 0;
      break;
    case kRespXF:  // file name, line number
      b.text = true;
      b.longs = 1;
      break;
    default: b.hasLine = false; break;  // undefined
  }
  return b;
}

Status ReadResponseText(LineCursor& cursor, std::string_view keyword, std::string_view context,
                        std::vector<std::string>& lines, const std::string* parameterLine) {
  std::vector<std::string> taken;
  BlockReader reader(cursor, context, taken);
  std::string next(keyword);
  bool inChain = false;
  bool first = true;
  for (;;) {
    const int code = ResponseTypeCode(next);
    const std::string name = NameOf(next);
    const ResponseLayout layout = ResponseLayoutOf(code);
    if (!ResponseTypeDefined(code)) {
      return reader.Fault(cursor.Where(), "Response type " + name + " not defined");
    }
    std::string parameters;
    if (layout.hasLine) {
      const bool numbersOnly = code != kRespMU && code != kRespXF;
      // Only the first block may use a parameter line supplied by the caller; later blocks in a
      // chain take theirs from the cursor.
      if (Status s =
              reader.Parameter(name, numbersOnly, first ? parameterLine : nullptr, parameters);
          !s) {
        return s;
      }
    }
    first = false;
    long long total = 0;
    if (Status s = reader.Announced(layout, name, parameters, total); !s) return s;
    if (Status s = reader.Values(name, total); !s) return s;

    // An MU block names the first member; after each member a line holding
    // the next member's keyword follows, until END.
    if (!inChain && code != kRespMU) break;
    // Chains do not nest: an MU named as a member just continues the same chain, and one END
    // closes it.
    if (inChain && code == kRespEND) break;
    if (code == kRespMU) {
      const std::vector<std::string> items = ParameterItems(parameters);
      // For example, an MU line naming PZ leads to a PZ block, then another MU line naming END
      // stops the loop. An empty line gives a blank keyword, which takes no parameter line, and
      // the next MU line is read.
      next = items.empty() ? std::string() : items.front();
    } else {
      next = "MU";
    }
    inChain = true;
  }
  // Failures return earlier and leave the caller's list as it was, though the cursor may have
  // moved on by then.
  lines = std::move(taken);
  return Status::Ok();
}

}  // namespace krv
