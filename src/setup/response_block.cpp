/*
 * Turns the text of an instrument-response block into ResponseBlock records and writes such
 * records back as text. ParseInstrumentResponse enters ParseOne, which has ParseMember take the
 * items from the parameter line and the values from the cursor, check them and append the block.
 * An XF block leads through the loader to a second cursor and back into ParseOne; an MU block
 * makes ParseOne loop over its members. One ParseState serves the whole recursion, and the first
 * refusal ends it and empties the block list. Line reads and number reads share one position in
 * TextCursor.
 */
#include "setup/response_block.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

#include "common/helpers.h"
#include "platform/numfmt.h"
#include "shared/tokens.h"

namespace krv {

namespace {

// Bounds the recursion through files: FollowReference compares the depth before raising it, so 16
// nested references are followed and the next is refused.
constexpr int kMaxXfDepth = 16;

std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  // Text of blanks and tabs alone gives an empty string; substr from npos would throw.
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

enum class NumberKind { Number, NotFinite };

// A token as a number: the leading part that forms one (sign, digits,
// point, exponent with E or D); 0 when none does. A spelt infinity or NaN,
// or a number beyond the single range, is not finite.
NumberKind TokenValue(std::string_view token, double& value) {
  value = 0;
  std::string number;
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t n = 0;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) {
      number += token[i++];
      ++n;
    }
    return n;
  };
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) number += token[i++];
  std::size_t mantissa = digits();
  if (i < token.size() && token[i] == '.') {
    number += token[i++];
    mantissa += digits();
  }
  // Without a mantissa digit the token counts as 0 unless it spells an infinity or NaN, so an
  // empty token or a word such as "abc" is an ordinary 0, not an error.
  if (mantissa == 0) {
    std::string word;
    for (char c : token.substr(i))
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word.starts_with("inf") || word.starts_with("nan")) return NumberKind::NotFinite;
    return NumberKind::Number;
  }
  if (i < token.size() && std::strchr("EeDd", token[i]) != nullptr) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < token.size() && (token[j] == '+' || token[j] == '-')) exponent += token[j++];
    const std::size_t start = j;
    while (j < token.size() && std::isdigit(static_cast<unsigned char>(token[j])))
      exponent += token[j++];
    // The exponent joins only when it has digits: "2E" gives 2, while "1.5D+3x" becomes "1.5e+3"
    // and gives 1500, the "x" being ignored.
    if (j > start) number += exponent;
  }
  const char* first = number.data();
  // from_chars accepts a leading minus but no plus, so the plus is stepped over.
  if (*first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, number.data() + number.size(), value);
  (void)ptr;
  // Callers narrow the value to float, so the limit is the largest single; a larger double would
  // have no defined conversion.
  if (ec == std::errc::result_out_of_range || !std::isfinite(value) ||
      std::fabs(value) > 3.4028234663852886e38) {
    return NumberKind::NotFinite;
  }
  return NumberKind::Number;
}

// A response that is 0 everywhere, or at the frequency where it is normalised.
bool ResponseVanishes(const ResponseBlock& b) {
  // Looks at every step-th value from start on. With no values at all it answers true, so a TS or
  // RL block without points is refused as well.
  auto allZero = [&](std::size_t start, std::size_t step) {
    for (std::size_t k = start; k < b.Values.size(); k += step) {
      if (b.Values[k] != 0) return false;
    }
    return true;
  };
  switch (b.TypeCode) {
    case kRespTS: return b.RealsBefore[1] == 0 || allZero(0, 1);
    // Values alternate amplitude and phase, so a step of 2 looks at the amplitudes alone; the
    // phases do not matter.
    case kRespRL: return allZero(0, 2);
    case kRespPZA:
    case kRespPZB: {
      // A zero on the frequency axis at the normalisation frequency.
      if (b.RealsAfter[0] == 0 || b.RealsAfter[1] <= 0) return false;
      // PZA zeros are compared in radians per second, PZB zeros in Hz. A PZB block normalised at 2
      // with a zero at (0, 2) has distance 0 and vanishes; the tolerance there is 0.000002.
      const double wn = (b.TypeCode == kRespPZB ? 1 : 2 * kPi) * b.RealsAfter[1];
      // The zeros come first in Values and Counts[0] holds only completed points, so this index
      // stays inside the vector and never reaches the poles.
      for (int k = 0; k < b.Counts[0]; ++k) {
        const double re = b.Values[2 * static_cast<std::size_t>(k)];
        const double im = b.Values[2 * static_cast<std::size_t>(k) + 1];
        if (std::hypot(re, im - wn) <= 1e-6 * wn) return true;
      }
      return false;
    }
    default: return false;
  }
}

// Shared by all blocks of one ParseInstrumentResponse call. The loader is held by reference and
// must outlive the parse.
struct ParseState {
  const ResponseFileLoader& loader;
  std::set<std::pair<std::string, int>> visited;  // XF targets followed so far
  int depth = 0;
};

Status Refuse(const TextCursor& text, const std::string& what) {
  return Status::Fail(what + " (" + text.Where() + ")");
}

// Declared ahead because the parsing is recursive: ParseOne calls ParseMember, that calls
// FollowReference, and that calls ParseOne again.
Status ParseOne(TextCursor& text, std::string_view keyword, std::string line, ParseState& state,
                ParsedResponse& out);

Status FollowReference(const ResponseBlock& xf, const TextCursor& text, ParseState& state,
                       ParsedResponse& out) {
  // A line number of 0 or below means the first line.
  const int target = std::max<std::int32_t>(xf.Longs[0], 1);
  std::string resolved;
  std::vector<std::string> lines;
  if (Status s = state.loader(xf.Text, resolved, lines); !s.ok()) {
    return Refuse(text, "Response file " + xf.Text + " cannot be read: " + s.message());
  }
  // The key is the name the loader resolved, in lower case, so one file spelt in two cases is
  // still recognised. The line number belongs to the key: a reference to another line of the same
  // file is allowed.
  std::string key = resolved;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!state.visited.insert({key, target}).second || state.depth >= kMaxXfDepth) {
    return Refuse(text, "XF reference to " + xf.Text + " line " + std::to_string(target) +
                            " leads back to itself");
  }
  TextCursor referenced(resolved, std::move(lines));
  std::string keywordLine;
  for (int k = 1; k <= target; ++k) {
    if (!referenced.ReadLine(keywordLine)) {
      return Refuse(text,
                    "Response file " + resolved + " ends before line " + std::to_string(target));
    }
  }
  ++state.depth;
  // The empty line argument makes ParseMember read the parameter line from the referenced file.
  // The caller's cursor does not move, and refusals from here on name the referenced file.
  Status s = ParseOne(referenced, keywordLine, {}, state, out);
  --state.depth;
  return s;
}

// Takes the items in the fixed order text, longs, reals before, counts, reals after. The layout
// alone decides how many of each there are, so the sizes of the block's vectors follow from its
// type.
Status ReadItems(TextCursor& text, const ResponseLayout& layout, std::string& line,
                 ResponseBlock& b) {
  auto real = [&](std::vector<float>& into) -> Status {
    double v = 0;
    const std::string token = NextToken(line);
    if (TokenValue(token, v) == NumberKind::NotFinite)
      return Refuse(text, "Number " + token + " is not finite");
    into.push_back(static_cast<float>(v));
    return {};
  };
  if (layout.text) b.Text = NextToken(line);
  for (int k = 0; k < layout.longs; ++k) {
    std::vector<float> v;
    if (Status s = real(v); !s.ok()) return s;
    // The item is a 32-bit integer in the store; a value beyond it names no line.
    const double lineNumber = std::nearbyint(v[0]);
    // Keeps the cast below in range. The single nearest to 2147483647 is 2147483648, which is
    // refused.
    if (!(std::fabs(lineNumber) <= 2147483647.0)) {
      return Refuse(text, "Line number " + ShortestText(lineNumber) + " is too large");
    }
    b.Longs.push_back(static_cast<std::int32_t>(lineNumber));
  }
  for (int k = 0; k < layout.realsBefore; ++k) {
    if (Status s = real(b.RealsBefore); !s.ok()) return s;
  }
  for (int k = 0; k < layout.counts; ++k) {
    std::vector<float> v;
    if (Status s = real(v); !s.ok()) return s;
    // Counts are rounded, not cut off: 2.7 becomes 3. A count that rounds to 0 takes the type's
    // default.
    const double whole = std::nearbyint(v[0]);
    if (!(whole >= 0 && whole <= 100000))
      return Refuse(text, "Count " + ShortestText(whole) + " outside 0 to 100000");
    const int count = static_cast<int>(whole);
    b.Counts.push_back(count == 0 ? layout.defaultCount : count);
  }
  for (int k = 0; k < layout.realsAfter; ++k) {
    if (Status s = real(b.RealsAfter); !s.ok()) return s;
  }
  return {};
}

// The value run; an early end of the text shortens the counts to the points
// completed.
Status ReadValues(TextCursor& text, const ResponseLayout& layout, ResponseBlock& b) {
  bool ended = false;
  // Afterwards Values holds exactly the sum of the counts times valuesPerPoint. With counts 2 and
  // 3, two values a point and 7 numbers in the text, the counts become 2 and 1, Values keeps 6
  // numbers and the seventh is dropped.
  for (int& count : b.Counts) {
    if (ended) {
      count = 0;
      continue;
    }
    for (int point = 0; point < count; ++point) {
      std::vector<float> values;
      for (int v = 0; v < layout.valuesPerPoint; ++v) {
        double value = 0;
        switch (text.ReadNumber(value)) {
          case TextCursor::Read::End: ended = true; break;
          case TextCursor::Read::NotFinite: return Refuse(text, "Value is not finite");
          case TextCursor::Read::Number: values.push_back(static_cast<float>(value)); break;
        }
        // The break inside the switch leaves only the switch, so the loop has to be left here.
        if (ended) break;
      }
      if (ended) {
        count = point;
        break;
      }
      b.Values.insert(b.Values.end(), values.begin(), values.end());
    }
  }
  return {};
}

// Reads one block, and for XF also what it refers to. The type code goes back through code, by
// which ParseOne recognises a chain.
Status ParseMember(TextCursor& text, std::string_view keyword, std::string line, ParseState& state,
                   ParsedResponse& out, int& code) {
  code = ResponseTypeCode(keyword);
  if (!ResponseTypeDefined(code)) {
    const std::string name =
        code == kRespUnknown ? Trim(keyword.substr(0, 3)) : Trim(ResponseKeyword(code));
    return Refuse(text, "Response type " + name + " not defined");
  }
  const ResponseLayout layout = ResponseLayoutOf(code);
  ResponseBlock b;
  b.TypeCode = code;
  // A missing parameter line is no refusal by itself: at the end of the text the items are taken
  // from an empty line.
  if (layout.hasLine && line.empty() && !text.ReadLine(line)) line.clear();
  if (Status s = ReadItems(text, layout, line, b); !s.ok()) return s;
  if (Status s = ReadValues(text, layout, b); !s.ok()) return s;
  if (ResponseVanishes(b)) return Refuse(text, "Response " + Trim(ResponseKeyword(code)) + " is 0");
  // A gain item of 0 leaves the earlier gain in place, so in a chain the last member with a
  // non-zero gain decides.
  if (layout.gainItem >= 0 && b.RealsAfter[static_cast<std::size_t>(layout.gainItem)] != 0) {
    out.ResponseGain = b.RealsAfter[static_cast<std::size_t>(layout.gainItem)];
  }
  if (code >= kRespPZ && code <= kRespPZD) {
    // Taken after ReadValues, so these are the points really read, not the counts on the parameter
    // line.
    out.ZeroCount = b.Counts[0];
    out.PoleCount = b.Counts[1];
  }
  const bool follow = code == kRespXF && state.loader;
  // Appended before the reference is followed, which puts the XF block ahead of its target. The
  // list gets a copy, so b stays usable while the recursion grows the vector.
  out.Blocks.push_back(b);
  if (!follow) return {};
  return FollowReference(b, text, state, out);
}

Status ParseOne(TextCursor& text, std::string_view keyword, std::string line, ParseState& state,
                ParsedResponse& out) {
  int code = 0;
  if (Status s = ParseMember(text, keyword, std::move(line), state, out, code); !s.ok()) return s;
  if (code != kRespMU) return {};
  // A chain: the MU block names the first member; after each member a line
  // names the next one, and END closes the chain.
  std::string next = out.Blocks.back().Text;
  // A chain MU naming PZA, then TS, then END is stored as MU(PZA), PZA, MU(TS), TS, END. The link
  // block is left out before END, and the next turn of the loop appends the END block instead.
  for (;;) {
    const int member = ResponseTypeCode(next);
    if (member == kRespEND) {
      ResponseBlock end;
      end.TypeCode = kRespEND;
      out.Blocks.push_back(end);
      return {};
    }
    if (member == kRespMU) return Refuse(text, "MU inside an MU chain");
    int ignored = 0;
    if (Status s = ParseMember(text, next, {}, state, out, ignored); !s.ok()) return s;
    std::string named;
    if (!text.ReadLine(named)) return Refuse(text, "MU chain without END");
    next = NextToken(named);
    if (ResponseTypeCode(next) != kRespEND) {
      ResponseBlock link;
      link.TypeCode = kRespMU;
      link.Text = next;
      link.RealsAfter = {0, 0};  // only the first MU of a chain carries them
      out.Blocks.push_back(link);
    }
  }
}

}  // namespace

// Narrower than ResponseTypeDefined: a type refused here, such as MU, can still be parsed and
// written.
bool ResponseTypeImplemented(int code) {
  return ResponseTypeDefined(code) && !(code >= 8 && code <= 11) && code != 13 && code != 14 &&
         code != kRespMU;
}

TextCursor::TextCursor(std::string name, std::vector<std::string> lines, int firstLineNumber)
    : name_(std::move(name)), lines_(std::move(lines)), firstLine_(firstLineNumber) {}

// Leftover separators count as read, but an unread line counts as text even when blank. ReadNumber
// can therefore still report End after this has returned false.
bool TextCursor::AtEnd() const {
  if (inLine_ && rest_.find_first_not_of(" \t,") != std::string::npos) return false;
  return next_ >= lines_.size();
}

// After two numbers from "1.5 2.5 PZA" this returns "PZA"; had only separators been left, it would
// return the next line. Either way the number reading of the current line is over, so the rest is
// not delivered twice.
bool TextCursor::ReadLine(std::string& line) {
  if (inLine_) {
    inLine_ = false;
    if (rest_.find_first_not_of(" \t,") != std::string::npos) {
      line = rest_;
      return true;
    }
  }
  if (next_ >= lines_.size()) return false;
  line = lines_[next_++];
  line_ = static_cast<int>(next_);
  return true;
}

TextCursor::Read TextCursor::ReadNumber(double& value) {
  // Loops because blank lines, and lines used up, are skipped until a token or the end of the text
  // is found.
  for (;;) {
    if (!inLine_) {
      if (next_ >= lines_.size()) return Read::End;
      rest_ = lines_[next_++];
      line_ = static_cast<int>(next_);
      inLine_ = true;
    }
    const auto start = rest_.find_first_not_of(" \t,");
    if (start == std::string::npos) {
      inLine_ = false;
      continue;
    }
    auto end = rest_.find_first_of(" \t,", start);
    const std::string token = rest_.substr(start, end == std::string::npos ? end : end - start);
    // One separator is dropped here and further ones are skipped on the next call, so "1,,2" gives
    // 1 and 2 with no 0 between them.
    rest_ = end == std::string::npos ? std::string() : rest_.substr(end + 1);
    return TokenValue(token, value) == NumberKind::NotFinite ? Read::NotFinite : Read::Number;
  }
}

std::string TextCursor::Where() const { return name_ + ", line " + std::to_string(LineNumber()); }

ParsedResponse ParseInstrumentResponse(TextCursor& text, std::string_view keyword, std::string line,
                                       float responseGain, const ResponseFileLoader& loader) {
  ParsedResponse out;
  out.ResponseGain = responseGain;
  ParseState state{loader, {}, 0};
  out.Outcome = ParseOne(text, keyword, std::move(line), state, out);
  // After a refusal TypeCode is still 0, but the gain and the pole and zero counts may come from
  // blocks read before it. Test Outcome first.
  if (!out.Outcome.ok()) {
    out.Blocks.clear();
    return out;
  }
  out.TypeCode = out.Blocks.front().TypeCode;
  if (out.TypeCode == kRespXF && loader) out.TypeCode = -ResolvedBlock(out.Blocks)->TypeCode;
  return out;
}

float* ResponseGainItem(ResponseBlock& block) {
  const ResponseLayout layout = ResponseLayoutOf(block.TypeCode);
  const auto item = static_cast<std::size_t>(layout.gainItem);
  // The size test covers a block that was not filled from its layout. The pointer returned leads
  // into RealsAfter and lasts only until that vector is resized.
  if (layout.gainItem < 0 || item >= block.RealsAfter.size()) return nullptr;
  return &block.RealsAfter[item];
}

// Passes over nested XF blocks too. An XF block that was not followed is returned itself, and an
// empty list gives null. The pointer belongs to the caller's vector.
const ResponseBlock* ResolvedBlock(const std::vector<ResponseBlock>& blocks) {
  for (const ResponseBlock& b : blocks) {
    if (b.TypeCode != kRespXF) return &b;
  }
  return blocks.empty() ? nullptr : &blocks.back();
}

namespace {

// The parameter line and the value run of a block.
std::string ParameterText(const ResponseBlock& b) {
  const ResponseLayout layout = ResponseLayoutOf(b.TypeCode);
  std::string text;
  if (!layout.hasLine) return text;
  auto integer = [](double v) {
    std::string item = v < 0 ? "" : " ";
    item += FnStr(v);
    item += ' ';
    return item;
  };
  auto real = [](double v) {
    std::string item = " ";
    // A value that does not fit the field is written as ten asterisks.
    item += FormatExponent(v, 6, 4).value_or(std::string(10, '*'));
    return item;
  };
  if (layout.text) text += b.Text + " ";
  for (std::int32_t v : b.Longs) text += integer(v);
  for (float v : b.RealsBefore) text += real(v);
  for (std::size_t k = 0; k < b.Counts.size(); ++k) {
    // A count of the type's default is written as it stands, so it reads back the same.
    text += integer(b.Counts[k]);
  }
  for (float v : b.RealsAfter) text += real(v);
  text += "\n";
  std::size_t next = 0;
  for (int count : b.Counts) {
    const std::size_t n =
        static_cast<std::size_t>(count) * static_cast<std::size_t>(layout.valuesPerPoint);
    for (std::size_t k = 0; k < n && next < b.Values.size(); ++k, ++next) {
      text += real(b.Values[next]);
      // Each count starts on a fresh line: 8 values make lines of 6 and 2, and exactly 6 values
      // end with one line break, not two.
      if ((k + 1) % 6 == 0 || k + 1 == n) text += "\n";
    }
  }
  return text;
}

}  // namespace

std::string WriteResponseBlockText(const ResponseBlock& b) {
  return ResponseKeyword(b.TypeCode) + "\n" + ParameterText(b);
}

std::string WriteResponseText(const std::vector<ResponseBlock>& blocks) {
  if (blocks.empty()) return ResponseKeyword(kRespNone) + "\n";
  // Only the first block is written, which leaves out the block an XF reference brought in.
  if (blocks.front().TypeCode != kRespMU) return WriteResponseBlockText(blocks.front());
  // A chain: the MU line names the first member, whose parameter line
  // follows; after each member a line names the next one, or END.
  std::string text = WriteResponseBlockText(blocks.front());
  for (std::size_t k = 1; k < blocks.size(); ++k) {
    const ResponseBlock& b = blocks[k];
    if (b.TypeCode == kRespEND) {
      text += "END\n";
      break;
    }
    // A link gives just the member's name, and the member after it gives its parameters without
    // repeating the keyword.
    text += b.TypeCode == kRespMU ? b.Text + "\n" : ParameterText(b);
  }
  return text;
}

}  // namespace krv
