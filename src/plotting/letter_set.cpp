/*
 * Loads a set of stroke letters, measures text in letter units and draws it on the screen model.
 * LayOutLetterSetText scales, turns and rounds the points of each glyph into strokes, and
 * DrawLetterSetText plots those strokes in order. Glyphs must be loaded or set first, or every
 * character is only a gap.
 */
#include "plotting/letter_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/files.h"
#include "platform/numfmt.h"

namespace krv::plot {
namespace {

constexpr double kBlankWidth = 50;  // letter units, before the 3 of spacing
constexpr double kGapWidth = 25;    // a code without strokes
constexpr double kSpacing = 3;
constexpr double kDegreesToRadians = 0.0174533;

}  // namespace

// A failed read leaves the glyphs held before in place.
Status LetterSet::Load(std::string_view fileName) {
  std::vector<std::uint8_t> bytes;
  Status status = files::ReadBytes(fileName, 0, static_cast<std::size_t>(kLetterSetBytes), bytes);
  if (!status) return status;
  glyphs_ = DecodeLetterSet(bytes);
  return Status::Ok();
}

void LetterSet::SetGlyphs(LetterSetGlyphs glyphs) { glyphs_ = std::move(glyphs); }

// The reference is into the current glyph set, so it must not be kept across Load or SetGlyphs.
const std::vector<LetterPoint>& LetterSet::Glyph(int code) const {
  if (code < 1 || code > kLetterSetCodes) return none_;
  return glyphs_.points[static_cast<std::size_t>(code)];
}

// A glyph whose largest x is 40 advances 43 units, a space 53 and a code without strokes 28.
double LetterSet::Advance(unsigned char code) const {
  if (code == ' ') return kBlankWidth + kSpacing;
  const std::vector<LetterPoint>& points = Glyph(code);
  if (points.empty()) return kGapWidth + kSpacing;
  int widest = 0;
  for (const LetterPoint& p : points) widest = std::max(widest, p.x);
  return widest + kSpacing;
}

double LetterSet::TextAdvance(std::string_view text) const {
  double total = 0;
  for (char c : text) total += Advance(static_cast<unsigned char>(c));
  return total;
}

std::vector<LetterStroke> LayOutLetterSetText(const LetterSet& letters, int x, int y,
                                              std::string_view text, int angle, double size,
                                              double aspect) {
  std::vector<LetterStroke> strokes;
  const double u = size / 100;
  const double theta = -angle * kDegreesToRadians;
  const double c = std::cos(theta);
  // The angle is negated, so positive angles turn the text counterclockwise: at 90 degrees and
  // size 100 a space moves the next letter up by 53 pixels times aspect.
  const double s = std::sin(theta);
  double ox = 0;
  double oy = 0;
  int cursorX = x;
  int cursorY = y;
  for (char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    if (code != ' ') {
      for (const LetterPoint& p : letters.Glyph(code)) {
        const double px = p.x * u;
        const double py = p.y * u;
        const double rx = px * c + py * s + ox;
        const double ry = (-px * s + py * c) * aspect + oy;
        // Only the end points are rounded; ox and oy stay fractional, so rounding errors do not
        // add up along the text.
        const int sx = RoundHalfEven(x + rx);
        const int sy = RoundHalfEven(y - ry);
        strokes.push_back({cursorX, cursorY, sx, sy, p.pen == 1});
        cursorX = sx;
        cursorY = sy;
      }
    }
    const double e = letters.Advance(code) * u;
    ox += e * c;
    oy -= e * s * aspect;
  }
  return strokes;
}

void DrawLetterSetText(Screen& screen, const LetterSet& letters, int x, int y,
                       std::string_view text, int angle, double size, int colour, double aspect) {
  if (colour < 0) return;
  for (const LetterStroke& k : LayOutLetterSetText(letters, x, y, text, angle, size, aspect)) {
    if (k.move) {
      // A move still overwrites the pixel at its end point; a line starting there covers it again.
      screen.SetPixel(k.x2, k.y2, kLetterBackground);
    } else {
      screen.Line(k.x1, k.y1, k.x2, k.y2, colour);
    }
    screen.MoveTo(k.x2, k.y2);
  }
}

}  // namespace krv::plot
