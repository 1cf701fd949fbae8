// The command notation of the tablet profile: texts sent to the tablet, and
// the answer it gives, typed with escapes for the characters that cannot be
// typed and with pauses between pieces.
//
//   \.          carriage return           \\    one backslash
//   \NNN        the character of code NNN (one to three digits; \32 is a
//               blank, useful at either end of a text)
//   \ + other   the character 0; the other character stays
//   \dNN, \DNN  in a command: a pause of NN tenths of a second (0 to 2 digits)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace krv {

// One pass from left to right; characters produced are not examined again.
std::string DecodeEscapes(std::string_view text);

struct CommandPiece {
  std::string Bytes;    // decoded, sent without a line end
  int PauseTenths = 1;  // the wait after sending, in tenths of a second
};
// The pieces of a command: the text before each pause marker, then the rest
// with a pause of one tenth. A backslash escaped by another is no marker.
std::vector<CommandPiece> SplitCommand(std::string_view text);

// Bytes written back in the notation, for showing what a tablet answered:
// 33-126 as themselves (the backslash doubled), a carriage return "\.", a
// blank as itself inside and "\32" at either end, anything else "\" and its
// code.
std::string ToCommandNotation(std::string_view bytes);

}  // namespace krv
