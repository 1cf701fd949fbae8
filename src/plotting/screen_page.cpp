/*
 * Draws page calls directly on the screen model, turning millimetres into pixels with a fixed
 * scale and a movable row position. The current point lives in the screen object as whole pixels,
 * so each draw starts where the last move or draw left it, even outside the clip rectangle. Lines,
 * chords and letter strokes are cut by ClippedLine, single pixels are tested with Inside. Row
 * position and clip affect only what is drawn after they are set.
 */
#include "plotting/screen_page.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "platform/numfmt.h"
#include "shared/ui.h"

namespace krv::plot {

ScreenScale PageScreenScale(int xMax, int yMax, double aspectRatio) {
  const double aspect = (std::isfinite(aspectRatio) && aspectRatio > 0) ? aspectRatio : 1.0;
  ScreenScale s;
  s.yMax = yMax;
  // The product is the page's height in pixels when its width fills the screen; if that exceeds
  // yMax, the height sets the scale instead. In both branches vertical over horizontal scale
  // equals the aspect, so 0.5 gives half as many pixels per millimetre down as across.
  if (yMax - xMax * kPageHeight * aspect / kPageWidth < 0) {
    // The screen is wider than the page: the height decides.
    s.pixelsPerMmX = yMax / (kPageHeight * aspect);
    s.pixelsPerMmY = yMax / kPageHeight;
  } else {
    s.pixelsPerMmX = xMax / kPageWidth;
    s.pixelsPerMmY = xMax * aspect / kPageWidth;
  }
  return s;
}

ScreenPage::ScreenPage(Screen& screen, const LetterSet* letters, ScreenScale scale,
                       std::array<int, 4> graphColours)
    : screen_(screen),
      letters_(letters),
      scale_(scale),
      colours_(graphColours),
      clipX1_(0),
      clipY1_(0),
      clipX2_(screen.PixelWidth() - 1),
      clipY2_(screen.PixelHeight() - 1) {}

// Corners may come in either order. A rectangle wholly off the screen leaves a lower bound above
// its upper one, and then nothing passes the clip.
void ScreenPage::SetClip(int x1, int y1, int x2, int y2) {
  clipX1_ = std::max(0, std::min(x1, x2));
  clipX2_ = std::min(screen_.PixelWidth() - 1, std::max(x1, x2));
  clipY1_ = std::max(0, std::min(y1, y2));
  clipY2_ = std::min(screen_.PixelHeight() - 1, std::max(y1, y2));
}

int ScreenPage::XPixel(double x) const { return RoundHalfEven(x * scale_.pixelsPerMmX); }
int ScreenPage::YPixel(double y) const {
  // Page y grows upwards, pixel rows downwards. With yMax 479, 2 pixels per mm and row position
  // 100, y = 150 lands on row 379.
  return RoundHalfEven(scale_.yMax - (y - rowPosition_) * scale_.pixelsPerMmY);
}

int ScreenPage::Colour(int pen) const {
  // Pens below 1 take colour 1 and pens above 3 take colour 3; entry 0 is not used.
  return colours_[static_cast<std::size_t>(std::clamp(pen, 1, 3))];
}

bool ScreenPage::Inside(int x, int y) const {
  return x >= clipX1_ && x <= clipX2_ && y >= clipY1_ && y <= clipY2_;
}

// Liang-Barsky: the part of the line inside the clip rectangle, in pixels.
void ScreenPage::ClippedLine(double x1, double y1, double x2, double y2, int colour) {
  // t0 and t1 are the fractions of the line where it enters and leaves the rectangle. From x = -10
  // to 30 with the left edge at 0, p is -40 and q is -10, so t0 becomes 0.25 and the line starts
  // at x = 0.
  double t0 = 0;
  double t1 = 1;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - clipX1_, clipX2_ - x1, y1 - clipY1_, clipY2_ - y1};
  for (int k = 0; k < 4; ++k) {
    // A line parallel to this edge has no crossing to divide for: it is either outside altogether
    // or not limited by it.
    if (p[k] == 0) {
      if (q[k] < 0) return;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return;
  }
  screen_.Line(RoundHalfEven(x1 + t0 * dx), RoundHalfEven(y1 + t0 * dy),
               RoundHalfEven(x1 + t1 * dx), RoundHalfEven(y1 + t1 * dy), colour);
}

// Even a bare move marks its pixel.
void ScreenPage::DoMoveTo(double x, double y, int pen) {
  const int px = XPixel(x);
  const int py = YPixel(y);
  if (Inside(px, py)) screen_.SetPixel(px, py, Colour(pen));
  screen_.MoveTo(px, py);
}

void ScreenPage::DoDrawTo(double x, double y, int pen) {
  const int px = XPixel(x);
  const int py = YPixel(y);
  ClippedLine(screen_.LastX(), screen_.LastY(), px, py, Colour(pen));
  // The unclipped end is kept, so the next segment has its true direction even when this one was
  // cut or dropped.
  screen_.MoveTo(px, py);
}

void ScreenPage::DoDot(double x, double y, int pen) {
  const int px = XPixel(x);
  const int py = YPixel(y);
  if (Inside(px, py)) screen_.SetPixel(px, py, Colour(pen));
  screen_.MoveTo(px, py);
}

void ScreenPage::DoCircle(double x, double y, double radius, double stepDegrees, int pen) {
  const double cx = x * scale_.pixelsPerMmX;
  const double cy = YPixel(y);
  const double step = std::fabs(stepDegrees);
  const auto at = [&](double a) {
    return std::pair{cx + radius * std::cos(FnRad(a)) * scale_.pixelsPerMmX,
                     cy - radius * std::sin(FnRad(a)) * scale_.pixelsPerMmY};
  };
  auto [px, py] = at(0);
  // With a step of 100 the angles are 100, 200, 300 and 400, the last capped to 360 to close the
  // circle. The step must not be zero, or the loop would not end; its sign is ignored.
  for (double a = step; a < 360 + step - 1e-9; a += step) {
    const auto [qx, qy] = at(std::min(a, 360.0));
    ClippedLine(px, py, qx, qy, Colour(pen));
    px = qx;
    py = qy;
  }
}

// Symbols are marks of the plot files; the screen's marks are drawn by
// the figures themselves.
void ScreenPage::DoSymbol(bool, double, double, int, double, double) {}

void ScreenPage::DoScreenCircle(double x, double y, int pixels, int pen) {
  const int px = XPixel(x);
  const int py = YPixel(y);
  // The centre alone decides: outside the clip, the whole circle is dropped. The radius is already
  // in pixels and does not follow the page scale.
  if (!Inside(px, py)) return;
  DrawAspectCircle(screen_, px, py, pixels, Colour(pen), scale_.pixelsPerMmY / scale_.pixelsPerMmX);
}

void ScreenPage::DoText(int, double x, double y, std::string_view text, double angle, double size) {
  if (letters_ == nullptr) return;
  const double aspect = scale_.pixelsPerMmY / scale_.pixelsPerMmX;
  // XPixel has no offset, so it converts a length as well as a position; the aspect passed along
  // carries the vertical scale.
  const int sizePixels = XPixel(size);
  const std::vector<LetterStroke> strokes = LayOutLetterSetText(
      *letters_, XPixel(x), YPixel(y), text, RoundHalfEven(angle), sizePixels, aspect);
  for (const LetterStroke& k : strokes) {
    // Drawn strokes are clipped lines in one pen colour whatever the font; a move only sets its
    // end pixel to the background colour.
    if (!k.move) {
      ClippedLine(k.x1, k.y1, k.x2, k.y2, Colour(kPenOther));
    } else if (Inside(k.x2, k.y2)) {
      screen_.SetPixel(k.x2, k.y2, kLetterBackground);
    }
  }
}

}  // namespace krv::plot
