/*
 * Translates between the typed command notation and raw bytes. SplitCommand looks for pause
 * markers in the undecoded text and passes the stretches between them to DecodeEscapes, because
 * after decoding a marker could no longer be told from data. ToCommandNotation goes the other way,
 * for display.
 */
#include "digitizing/command_text.h"

#include <cctype>

namespace krv {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string DecodeEscapes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    // A backslash at the very end sees character 0 here and falls through to the last branch,
    // which emits a character 0.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (next == '.') {
      out += '\r';
      i += 2;
    } else if (next == '\\') {
      out += '\\';
      i += 2;
    } else if (IsDigit(next)) {
      int code = 0;
      std::size_t j = i + 1;
      for (; j < text.size() && j < i + 4 && IsDigit(text[j]); ++j)
        code = 10 * code + (text[j] - '0');
      // Only the low eight bits are kept: \300 gives 300 - 256 = 44, a comma. A fourth digit is
      // plain text, so \0655 is "A5".
      out += static_cast<char>(code & 0xFF);
      i = j;
    } else {
      out += '\0';
      ++i;
    }
  }
  return out;
}

std::vector<CommandPiece> SplitCommand(std::string_view text) {
  std::vector<CommandPiece> pieces;
  while (!text.empty()) {
    std::size_t marker = std::string_view::npos;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] != '\\') continue;
      if (text[i + 1] == '\\') {
        ++i;  // an escaped backslash
      } else if (text[i + 1] == 'd' || text[i + 1] == 'D') {
        marker = i;
        break;
      }
    }
    if (marker == std::string_view::npos) {
      pieces.push_back({DecodeEscapes(text), 1});
      break;
    }
    // For \32\d2\0\.\d5 the first piece is a blank with a pause of 2 tenths, the second a
    // character 0 and a return with 5. Nothing is left after the last marker, so no third piece
    // follows. A marker without digits pauses 0.
    CommandPiece piece{DecodeEscapes(text.substr(0, marker)), 0};
    std::size_t at = marker + 2;
    for (int digits = 0; digits < 2 && at < text.size() && IsDigit(text[at]); ++digits, ++at) {
      piece.PauseTenths = 10 * piece.PauseTenths + (text[at] - '0');
    }
    pieces.push_back(std::move(piece));
    text.remove_prefix(at);
  }
  return pieces;
}

std::string ToCommandNotation(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\r') {
      out += "\\.";
    } else if (c == ' ') {
      out += (i == 0 || i + 1 == bytes.size()) ? "\\32" : " ";
    } else if (c >= 33 && c <= 126) {
      out += static_cast<char>(c);
    } else {
      out += "\\" + std::to_string(c);
    }
  }
  return out;
}

}  // namespace krv
