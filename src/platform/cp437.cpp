// Code page 437 as Unicode: the glyphs that a PC shows for each byte,
// control codes included, so that no byte ever reaches a display as a
// control character.
#include <array>

#include "platform/screen.h"

namespace krv {
namespace {

// 0-31 are the glyphs of the PC's character generator; 0 shows as a blank.
constexpr char32_t kLow[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char32_t kHigh[] =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(std::size(kLow) == 33 && std::size(kHigh) == 129);

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t c) {
  if (c < 32) return kLow[c];
  if (c == 127) return U'⌂';
  if (c > 127) return kHigh[c - 128];
  return c;
}

int UnicodeToCp437(char32_t u) {
  if (u >= 32 && u < 127) return static_cast<int>(u);
  // Codes below 32 and 127 are keys (Ctrl-C is 3), so their glyphs never map back.
  for (int c = 128; c < 256; ++c) {
    if (Cp437ToUnicode(static_cast<std::uint8_t>(c)) == u) return c;
  }
  return -1;
}

}  // namespace krv

namespace krv {

void AppendUtf8(std::string& out, char32_t u) {
  auto byte = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (u < 0x80) {
    byte(u);
  } else if (u < 0x800) {
    byte(0xC0 | (u >> 6));
    byte(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    byte(0xE0 | (u >> 12));
    byte(0x80 | ((u >> 6) & 0x3F));
    byte(0x80 | (u & 0x3F));
  } else {
    byte(0xF0 | (u >> 18));
    byte(0x80 | ((u >> 12) & 0x3F));
    byte(0x80 | ((u >> 6) & 0x3F));
    byte(0x80 | (u & 0x3F));
  }
}

}  // namespace krv
