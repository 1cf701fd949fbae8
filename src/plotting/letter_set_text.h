// The letter set as text (data/krletset.txt) and as records (krletset.raf).
//
// The text holds one block per character:
//
//   char 65 A advance 74
//     6 0 37 100 68 0
//     18 36 56 36
//
// "char", the code, the character itself (for the reader; a blank is
// written as "blank"), "advance" and the distance in letter units to the
// next character. Each line below it is one stroke of points x y: a move to
// the first, lines to the others. 100 letter units are the height of a
// capital, x grows along the text line and y upwards; lines that start with
// "#" are comments.
//
// The records are signed 16-bit little-endian integers numbered from 1.
// Character c (1..122) owns 108 of them from record 108 c - 107: the number
// of points n (at most 35), then n triples pen, x, y, where pen 1 moves and
// any other pen draws. The advance is e = 3 + the largest x of the points,
// so the converter ends a character with a move to (advance - 3, 0) when
// its strokes end short of that.
//
// This file uses nothing but the standard library: the build's converter
// is made of it alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krv::plot {

inline constexpr int kLetterSetCodes = 122;
inline constexpr int kLetterRecords = 108;  // per character
inline constexpr int kMaxLetterPoints = 35;
inline constexpr int kLetterSetBytes = kLetterSetCodes * kLetterRecords * 2;

struct LetterPoint {
  int pen = 1;  // 1 moves, anything else draws
  int x = 0;
  int y = 0;
};

struct LetterSetGlyphs {
  // By code, index 0 unused.
  std::array<std::vector<LetterPoint>, kLetterSetCodes + 1> points;
};

// Reads the text; on an error `error` names the line and what is wrong.
bool ParseLetterSetText(std::string_view text, LetterSetGlyphs& glyphs, std::string& error);
// The records of the letter set, kLetterSetBytes bytes.
std::vector<std::uint8_t> EncodeLetterSet(const LetterSetGlyphs& glyphs);
// The records back: a count outside 0..35 is taken as a character without
// strokes, and a file cut short gives the codes beyond its end none.
LetterSetGlyphs DecodeLetterSet(const std::vector<std::uint8_t>& bytes);

}  // namespace krv::plot
