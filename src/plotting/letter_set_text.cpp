/*
 * Turns the text form of the letter set into glyphs, and glyphs into fixed-size records and back.
 * The parser takes one line at a time and hands it to Header or Stroke, which share the code and
 * advance of the character under way. That character is complete only when the next header or the
 * end of the text arrives. The encoder and the decoder work out record numbers by the same
 * formula, so a change to one must be made in the other.
 */
#include "plotting/letter_set_text.h"

#include <algorithm>
#include <charconv>

namespace krv::plot {
namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The whole word has to be a number: from_chars stops at the "x" of "12x", so the end pointer
// gives it away. A leading "+" and a value too large for an int fail as well.
bool Number(std::string_view word, int& value) {
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

// Letter coordinates stay well inside the 16-bit records.
bool InRange(int v) { return v >= -1000 && v <= 1000; }

// Writes straight into the caller's glyphs and error text. A code of 0 means that no header has
// been read yet.
struct Parser {
  LetterSetGlyphs& glyphs;
  std::string& error;
  int lineNumber = 0;
  int code = 0;
  int advance = 0;

  bool Fail(const std::string& what) {
    error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  }

  // The move that gives the character its advance.
  void FinishCharacter() {
    if (code == 0) return;
    std::vector<LetterPoint>& points = glyphs.points[static_cast<std::size_t>(code)];
    int widest = 0;
    for (const LetterPoint& p : points) widest = std::max(widest, p.x);
    // With advance 74 and a widest point of 68, a move to (71, 0) is added, and 3 + 71 gives 74
    // again. If the strokes already reach 71, nothing is added.
    if (advance - 3 > widest) points.push_back({1, advance - 3, 0});
  }

  bool Header(const std::vector<std::string_view>& words) {
    // Has to run before the words are read, since it needs the code and advance of the previous
    // character and Number overwrites the advance.
    FinishCharacter();
    int c = 0;
    if (words.size() != 5 || !Number(words[1], c) || words[3] != "advance" ||
        !Number(words[4], advance)) {
      return Fail("expected \"char CODE GLYPH advance UNITS\"");
    }
    // Tested before the code is used as an index into the glyph array.
    if (c < 1 || c > kLetterSetCodes) return Fail("code " + std::to_string(c) + " outside 1..122");
    if (!glyphs.points[static_cast<std::size_t>(c)].empty()) {
      return Fail("code " + std::to_string(c) + " given twice");
    }
    if (advance < 3 || advance > 1000) return Fail("advance outside 3..1000");
    code = c;
    return true;
  }

  bool Stroke(const std::vector<std::string_view>& words) {
    if (code == 0) return Fail("a stroke before the first \"char\"");
    if (words.size() % 2 != 0) return Fail("a stroke needs pairs of x y");
    std::vector<LetterPoint>& points = glyphs.points[static_cast<std::size_t>(code)];
    for (std::size_t k = 0; k < words.size(); k += 2) {
      int x = 0;
      int y = 0;
      if (!Number(words[k], x) || !Number(words[k + 1], y) || !InRange(x) || !InRange(y)) {
        return Fail("\"" + std::string(words[k]) + " " + std::string(words[k + 1]) +
                    "\" is not a point");
      }
      // The first pair of a line moves, the rest draw: "6 0 37 100 68 0" gives pen 1 at (6, 0),
      // then pen 2 at (37, 100) and (68, 0).
      points.push_back({k == 0 ? 1 : 2, x, y});
    }
    // The advance may add one more move at the end.
    if (static_cast<int>(points.size()) > kMaxLetterPoints - 1) {
      return Fail("code " + std::to_string(code) + " has more than " +
                  std::to_string(kMaxLetterPoints - 1) + " points");
    }
    return true;
  }
};

}  // namespace

bool ParseLetterSetText(std::string_view text, LetterSetGlyphs& glyphs, std::string& error) {
  glyphs = {};
  Parser parser{glyphs, error};
  std::size_t at = 0;
  // The last line needs no line feed. After a final one the loop runs once more on an empty line,
  // which is skipped.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++parser.lineNumber;
    const std::vector<std::string_view> words = Words(line);
    if (words.empty() || words[0].front() == '#') continue;
    const bool ok = words[0] == "char" ? parser.Header(words) : parser.Stroke(words);
    if (!ok) return false;
  }
  // No header follows the last character, so its advance is settled here.
  parser.FinishCharacter();
  return true;
}

std::vector<std::uint8_t> EncodeLetterSet(const LetterSetGlyphs& glyphs) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kLetterSetBytes), 0);
  const auto put = [&](std::size_t record, int value) {  // record from 1
    // A negative value keeps its two's complement bits: -2 becomes 0xFFFE and is stored as FE FF.
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    bytes[(record - 1) * 2] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[(record - 1) * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  for (int c = 1; c <= kLetterSetCodes; ++c) {
    const std::vector<LetterPoint>& points = glyphs.points[static_cast<std::size_t>(c)];
    // Character 1 starts at record 1, character 2 at 109. The count and 35 triples fill 106 of the
    // 108 records; unused ones stay 0.
    const auto first = static_cast<std::size_t>(c * kLetterRecords - kLetterRecords + 1);
    const int n = std::min(static_cast<int>(points.size()), kMaxLetterPoints);
    put(first, n);
    for (int k = 0; k < n; ++k) {
      const LetterPoint& p = points[static_cast<std::size_t>(k)];
      put(first + 1 + 3 * static_cast<std::size_t>(k), p.pen);
      put(first + 2 + 3 * static_cast<std::size_t>(k), p.x);
      put(first + 3 + 3 * static_cast<std::size_t>(k), p.y);
    }
  }
  return bytes;
}

LetterSetGlyphs DecodeLetterSet(const std::vector<std::uint8_t>& bytes) {
  LetterSetGlyphs glyphs;
  const auto get = [&](std::size_t record, int& value) {  // record from 1
    const std::size_t at = (record - 1) * 2;
    if (at + 1 >= bytes.size()) return false;
    // The step through 16 signed bits restores the sign, so FE FF reads as -2 and not 65534.
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
    return true;
  };
  for (int c = 1; c <= kLetterSetCodes; ++c) {
    const auto first = static_cast<std::size_t>(c * kLetterRecords - kLetterRecords + 1);
    int n = 0;
    if (!get(first, n) || n < 0 || n > kMaxLetterPoints) continue;
    std::vector<LetterPoint> points;
    for (int k = 0; k < n; ++k) {
      LetterPoint p;
      const std::size_t r = first + 1 + 3 * static_cast<std::size_t>(k);
      if (!get(r, p.pen) || !get(r + 1, p.x) || !get(r + 2, p.y)) {
        // A character cut off by the end of the bytes is dropped whole, not kept with part of its
        // strokes.
        points.clear();
        break;
      }
      points.push_back(p);
    }
    glyphs.points[static_cast<std::size_t>(c)] = std::move(points);
  }
  return glyphs;
}

}  // namespace krv::plot
