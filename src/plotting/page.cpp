/*
 * Checks and limits the arguments of each drawing call before the writer's Do function sees them.
 * It also tracks whether a current point exists: moves, draws and dots set it, while polylines,
 * circles, symbols and texts clear it, so that a draw after one of these starts with a move. The
 * default polyline breaks a line down into moves, draws and dots. A pair passes each call to the
 * public functions of its two pages, so each page applies its own checks and keeps its own current
 * point.
 */
#include "plotting/page.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace krv::plot {
namespace {

// Far outside any page, yet small enough for every number form of the files.
constexpr double kLimit = 10000;  // mm

// More pieces than this in one segment cannot be seen as dashes on any page
// (a 250 mm line at 0.01 mm): such a segment is drawn solid.
constexpr double kMaxPieces = 100000;

constexpr int kPathBreakEvery = 500;

bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }
double Held(double v) { return std::clamp(v, -kLimit, kLimit); }

// Symbol code 1..14 to shape number.
constexpr int kSymbolMap[14] = {1, 12, 5, 11, 3, 10, 4, 6, 8, 2, 14, 9, 7, 13};

struct Outline {
  double start, end, step;
};
// By k = (m - 1) / 2 + 1: 12-gon, diamond, square, hexagon, octagon,
// triangle, triangle turned over.
constexpr Outline kOutlines[7] = {{0, 360, 30}, {0, 360, 90},  {45, 405, 90}, {0, 360, 60},
                                  {0, 360, 45}, {0, 360, 120}, {60, 420, 120}};

}  // namespace

LineType LineTypeOf(int code) {
  if (code == 0) return LineType::Dashed;
  if (code == 1) return LineType::Dotted;
  return LineType::Solid;
}

// Code 39 becomes 7, the map turns that into shape 4, and (4 - 1) / 2 picks outline 1, the diamond
// with vertices every 90 degrees from 0. As 4 is even, spokes are drawn, which makes a plus.
SymbolShape SymbolShapeOf(int code) {
  int c = code >= 32 ? code - 32 : code;
  c = std::clamp(c, 1, 14);
  SymbolShape s;
  s.shape = kSymbolMap[c - 1];
  const Outline& o = kOutlines[(s.shape - 1) / 2];
  s.start = o.start;
  s.end = o.end;
  s.step = o.step;
  s.spokes = s.shape % 2 == 0;
  return s;
}

std::string WithoutControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Without the unsigned type, characters above 127 could be negative, count as below 32 and be
    // lost.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c != 127) out.push_back(ch);
  }
  return out;
}

void Page::SetOrientation(bool landscape, double plotScale) {
  landscape_ = landscape;
  // A scale that is 0, negative or not finite becomes 1.0. Both values are stored before
  // DoOrientation, where a writer can read them through Landscape and PlotScale.
  plotScale_ = (std::isfinite(plotScale) && plotScale > 0) ? plotScale : 1.0;
  DoOrientation();
}

void Page::Translate(double dx, double dy) {
  if (!Finite(dx, dy)) return;
  DoTranslate(Held(dx), Held(dy));
}

void Page::MoveTo(double x, double y, int pen) {
  if (!Finite(x, y)) return;
  DoMoveTo(Held(x), Held(y), pen);
  hasPoint_ = true;
}

void Page::DrawTo(double x, double y, int pen) {
  if (!Finite(x, y)) return;
  if (hasPoint_) {
    DoDrawTo(Held(x), Held(y), pen);
  } else {
    // PostScript has no current point after a stroke, and the plotters would
    // draw from wherever the pen stands: every language starts here instead.
    DoMoveTo(Held(x), Held(y), pen);
    hasPoint_ = true;
  }
}

void Page::Line(double x1, double y1, double x2, double y2, int pen) {
  MoveTo(x1, y1, pen);
  DrawTo(x2, y2, pen);
}

void Page::Dot(double x, double y, int pen) {
  if (!Finite(x, y)) return;
  DoDot(Held(x), Held(y), pen);
  hasPoint_ = true;
}

void Page::Polyline(std::span<const float> x, std::span<const float> y, LineType type,
                    double increment, int pen) {
  // If the two spans differ in length, the surplus values of the longer one are ignored.
  const std::size_t n = std::min(x.size(), y.size());
  std::vector<float> xs;
  std::vector<float> ys;
  xs.reserve(n);
  ys.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    // A dropped point leaves no gap: its neighbours are joined directly.
    if (!Finite(x[k], y[k])) continue;
    xs.push_back(static_cast<float>(Held(x[k])));
    ys.push_back(static_cast<float>(Held(y[k])));
  }
  // DoPolyline reads the first point unasked, so an empty line must not reach it.
  if (xs.empty()) return;
  // The walk in DoPolyline divides by the increment and advances by it, so dashes and dots need a
  // positive one.
  if (type != LineType::Solid && !(std::isfinite(increment) && increment > 0)) {
    type = LineType::Solid;
  }
  DoPolyline(xs, ys, type, increment, pen);
  hasPoint_ = false;
}

void Page::Circle(double x, double y, double radius, double stepDegrees, int pen) {
  if (!Finite(x, y) || !std::isfinite(radius) || radius == 0) return;
  if (!std::isfinite(stepDegrees) || stepDegrees == 0) stepDegrees = 3;
  const double sign = stepDegrees < 0 ? -1 : 1;
  // Only the size is limited and the sense of rotation stays: -45 becomes -30, and 0.2 becomes 1.
  stepDegrees = sign * std::clamp(std::fabs(stepDegrees), 1.0, 30.0);
  DoCircle(Held(x), Held(y), std::min(std::fabs(radius), kLimit), stepDegrees, pen);
  hasPoint_ = false;
}

void Page::Symbol(bool filled, double x, double y, int code, double angle, double size) {
  if (!Finite(x, y) || !std::isfinite(size) || size == 0) return;
  if (!std::isfinite(angle)) angle = 0;
  // The remainder keeps its sign, so -450 arrives as -90 and a writer must accept angles between
  // -360 and 360. A negative size counts by its magnitude.
  DoSymbol(filled, Held(x), Held(y), code, std::fmod(angle, 360.0),
           std::min(std::fabs(size), kLimit));
  hasPoint_ = false;
}

void Page::ScreenCircle(double x, double y, int pixels, int pen) {
  if (!Finite(x, y)) return;
  DoScreenCircle(Held(x), Held(y), pixels, pen);
  hasPoint_ = false;
}

void Page::Text(int font, double x, double y, std::string_view text, double angle, double size) {
  // Unlike a symbol, a text of negative size is not drawn.
  if (!Finite(x, y) || !std::isfinite(size) || size <= 0) return;
  if (!std::isfinite(angle)) angle = 0;
  const std::string clean = WithoutControls(text);
  // A text with nothing left to draw returns before the current point is cleared.
  if (clean.empty()) return;
  DoText(font, Held(x), Held(y), clean, std::fmod(angle, 360.0), std::min(size, kLimit));
  hasPoint_ = false;
}

// Dashes and dots: the remaining length of the piece under way is walked
// along the line from point to point, so that the pattern runs on across
// corners.
void Page::DoPolyline(std::span<const float> x, std::span<const float> y, LineType type,
                      double increment, int pen) {
  const std::size_t n = x.size();
  double px = x[0];
  double py = y[0];
  DoMoveTo(px, py, pen);
  if (type == LineType::Solid) {
    for (std::size_t k = 1; k < n; ++k) {
      DoDrawTo(x[k], y[k], pen);
      // The first point was the opening move, so k + 1 counts the points and the first break comes
      // at k = 499. After a break the line resumes from the same point.
      if ((k + 1) % kPathBreakEvery == 0 && DoBreakPath()) DoMoveTo(x[k], y[k], pen);
    }
    DoEndPolyline();
    return;
  }
  const bool dotted = type == LineType::Dotted;
  // A dashed line starts with a dash. For dots the pen stays up throughout, and the first dot lies
  // one increment from the start.
  bool penDown = !dotted;
  double remaining = increment;
  long pieces = 0;
  for (std::size_t k = 1; k < n; ++k) {
    const double qx = x[k];
    const double qy = y[k];
    double d = std::hypot(qx - px, qy - py);
    if (d / increment > kMaxPieces) {
      if (penDown) DoDrawTo(qx, qy, pen);
      px = qx;
      py = qy;
      continue;
    }
    // With an increment of 2 and a 5 mm segment, a dash runs to 2, a gap of 1.4 to 3.4 and the
    // next dash to the corner at 5. That dash has 0.4 left, which the next segment completes.
    while (d >= remaining) {
      const double f = remaining / d;
      px += (qx - px) * f;
      py += (qy - py) * f;
      d -= remaining;
      if (dotted) {
        DoDot(px, py, pen);
      } else {
        if (penDown) {
          DoDrawTo(px, py, pen);
        } else {
          DoMoveTo(px, py, pen);
        }
        penDown = !penDown;
      }
      // The pen has already been switched, so this is the length of the piece that comes next.
      remaining = (dotted || penDown) ? increment : 0.7 * increment;
      // Dots are not drawn from a current point, so only dashes need the move after a break.
      if (++pieces % kPathBreakEvery == 0 && DoBreakPath() && !dotted) DoMoveTo(px, py, pen);
    }
    remaining -= d;
    // An unfinished dash is drawn as far as the corner, so that it bends there and does not cut
    // across.
    if (penDown && !dotted) DoDrawTo(qx, qy, pen);
    px = qx;
    py = qy;
  }
  DoEndPolyline();
}

// Each page keeps its own orientation and scale, so both are handed on for the pages to use
// themselves.
void PagePair::DoOrientation() {
  first_.SetOrientation(Landscape(), PlotScale());
  second_.SetOrientation(Landscape(), PlotScale());
}
void PagePair::DoTranslate(double dx, double dy) {
  first_.Translate(dx, dy);
  second_.Translate(dx, dy);
}
void PagePair::DoMoveTo(double x, double y, int pen) {
  first_.MoveTo(x, y, pen);
  second_.MoveTo(x, y, pen);
}
void PagePair::DoDrawTo(double x, double y, int pen) {
  first_.DrawTo(x, y, pen);
  second_.DrawTo(x, y, pen);
}
void PagePair::DoDot(double x, double y, int pen) {
  first_.Dot(x, y, pen);
  second_.Dot(x, y, pen);
}
// Each page gets the whole line and not the pieces of the default walk, so it can draw it in its
// own way and break its path where it needs to.
void PagePair::DoPolyline(std::span<const float> x, std::span<const float> y, LineType type,
                          double increment, int pen) {
  first_.Polyline(x, y, type, increment, pen);
  second_.Polyline(x, y, type, increment, pen);
}
void PagePair::DoCircle(double x, double y, double radius, double stepDegrees, int pen) {
  first_.Circle(x, y, radius, stepDegrees, pen);
  second_.Circle(x, y, radius, stepDegrees, pen);
}
void PagePair::DoSymbol(bool filled, double x, double y, int code, double angle, double size) {
  first_.Symbol(filled, x, y, code, angle, size);
  second_.Symbol(filled, x, y, code, angle, size);
}
void PagePair::DoScreenCircle(double x, double y, int pixels, int pen) {
  first_.ScreenCircle(x, y, pixels, pen);
  second_.ScreenCircle(x, y, pixels, pen);
}
void PagePair::DoText(int font, double x, double y, std::string_view text, double angle,
                      double size) {
  first_.Text(font, x, y, text, angle, size);
  second_.Text(font, x, y, text, angle, size);
}
void PagePair::DoStroke() {
  first_.Stroke();
  second_.Stroke();
}

}  // namespace krv::plot
