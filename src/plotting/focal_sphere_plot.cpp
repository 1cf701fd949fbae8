/*
 * Draws the focal sphere on the plot file and the screen. DrawSphereLines walks the sources, gets
 * their nodal lines as polylines on a unit sphere, and scales them by the frame's centre and
 * radius. Lines go to both pages through one call, while axis marks and the centre cross are drawn
 * separately for each page. The line style follows the source number, and the pen tells
 * double-couple lines from tensor curves.
 */
#include "plotting/focal_sphere_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mainmenu/source_geometry.h"

namespace krv::plot {
namespace {

constexpr int kPlanePieces = 60;  // 3 degrees along a plane

// The clamp keeps the loop over sources within 1 to kMaxSources, whatever count the common block
// holds; a negative count draws nothing.
int SourceCountOf(const ChainCommon& c) {
  return std::clamp(c.inversion.SourceCount, 0, kMaxSources);
}

// A first parameter of -998 or less means that the source gets neither double-couple lines nor
// axes.
bool HasDoubleCouple(const Source& s) { return s.SourceParams(1) > -998; }

DoubleCoupleAngles AnglesOf(const Source& s) {
  return {s.SourceParams(1), s.SourceParams(2), s.SourceParams(3)};
}

TensorElements TensorOf(const Source& s) {
  return {s.SourceParams(8),  s.SourceParams(9),  s.SourceParams(10),
          s.SourceParams(11), s.SourceParams(12), s.SourceParams(13)};
}

void DrawUnitLines(Page& page, const SphereFrame& frame, const std::vector<UnitPolyline>& lines,
                   int s, int pen) {
  const SourceLine style = SourceLineOf(s);
  for (const UnitPolyline& line : lines) {
    std::vector<float> x;
    std::vector<float> y;
    x.reserve(line.size());
    y.reserve(line.size());
    for (const UnitPoint& p : line) {
      x.push_back(static_cast<float>(frame.cx + frame.radius * p.x));
      y.push_back(static_cast<float>(frame.cy + frame.radius * p.y));
    }
    // A polyline without points is skipped rather than passed to the page.
    if (!x.empty()) page.Polyline(x, y, style.type, style.increment, pen);
  }
}

struct AxisPair {
  AxisDirection t, p;
};

// The principal axes of the tensor (T largest, P smallest eigenvalue), or
// the P and T axes of the double couple.
AxisPair AxesOf(const Source& s, bool tensorMode) {
  if (!tensorMode) {
    const PtbAxesResult axes = PtbAxes(s.SourceParams(1), s.SourceParams(2), s.SourceParams(3));
    return {axes.T, axes.P};
  }
  // Turns a north, east, down vector into azimuth and plunge in radians: (0, 1, 1) gives pi/2 and
  // pi/4. The vector's length does not matter, and a vertical axis (0, 0, 1) gives azimuth 0 and
  // plunge pi/2. A negative d gives a negative plunge, which AxisPoint receives as it is.
  const auto direction = [&](int a) {
    const double n = s.PrincipalAxes(a, 1);
    const double e = s.PrincipalAxes(a, 2);
    const double d = s.PrincipalAxes(a, 3);
    return AxisDirection{static_cast<float>(std::atan2(e, n)),
                         static_cast<float>(std::atan2(d, std::hypot(n, e)))};
  };
  // Row 1 of PrincipalAxes is taken as T and row 2 as P, so this depends on the order in which the
  // axes were stored.
  return {direction(1), direction(2)};
}

constexpr int kAxisPixels = 3;      // radius of an axis on the screen
constexpr int kPAxisPixels = 1;     // the inner circle of the P axis
constexpr double kCentreCross = 1;  // mm each way, on the screen

void DrawAxes(PlotCanvas& canvas, const SphereFrame& frame, const Source& s, bool tensorMode,
              bool letters) {
  const AxisPair axes = AxesOf(s, tensorMode);
  // In mm on paper, so a radius of 30 gives symbols of 3.75. The screen circles have fixed pixel
  // radii and do not grow with the frame.
  const double size = frame.radius / 8;
  // Applies to the screen circles only; the symbols in the file are given no pen.
  const int pen = tensorMode ? kPenData : kPenOther;
  const auto at = [&](const AxisDirection& axis) {
    const UnitPoint u = AxisPoint(axis.Azimuth, axis.Plunge);
    return std::pair{frame.cx + frame.radius * u.x, frame.cy + frame.radius * u.y};
  };
  Page& file = canvas.File();
  Page& screen = canvas.Screen();
  const auto [tx, ty] = at(axes.t);
  file.Symbol(false, tx, ty, kSymbolCircle, 0, size);
  if (!letters) file.Symbol(false, tx, ty, kSymbolCross, 0, size);
  screen.ScreenCircle(tx, ty, kAxisPixels, pen);
  const auto [px, py] = at(axes.p);
  file.Symbol(true, px, py, kSymbolCircle, 0, size);
  screen.ScreenCircle(px, py, kAxisPixels, pen);
  screen.ScreenCircle(px, py, kPAxisPixels, pen);
}

}  // namespace

SourceLine SourceLineOf(int s) {
  switch (s) {
    case 2: return {LineType::Dashed, 1.3};
    case 3: return {LineType::Dotted, 1.3};
    case 4: return {LineType::Dashed, 2.6};
    case 5: return {LineType::Dotted, 2.6};
    case 6: return {LineType::Dashed, 3.9};
    // Source 1, and any number outside 2 to 6, gets the default solid line.
    default: return {};
  }
}

// A horizontal ray, take-off pi/2, lands on the rim, since sqrt 2 sin(pi/4) is 1.
void ProjectToSphere(const SphereFrame& frame, double takeOff, double azimuth, double& x,
                     double& y) {
  const UnitPoint u = ProjectEqualArea(takeOff, azimuth);
  x = frame.cx + frame.radius * u.x;
  y = frame.cy + frame.radius * u.y;
}

void DrawSphereOutline(PlotCanvas& canvas, const SphereFrame& frame) {
  const double cx = frame.cx;
  const double cy = frame.cy;
  const double r = frame.radius;
  Page& page = canvas.Both();
  page.Line(cx, cy + r - 1, cx, cy + r, kPenOther);
  page.Circle(cx, cy, r, 3, kPenOther);
  canvas.File().Symbol(false, cx, cy, kSymbolPlus, 0, 3);
  canvas.Screen().Line(cx - kCentreCross, cy, cx + kCentreCross, cy, kPenOther);
  canvas.Screen().Line(cx, cy - kCentreCross, cx, cy + kCentreCross, kPenOther);
}

void DrawSphereLines(PlotCanvas& canvas, const ChainCommon& common, const SphereFrame& frame,
                     SphereWave wave) {
  Page& page = canvas.Both();
  const bool tensorMode = common.inversion.MomentTensorMode;
  for (int s = 1; s <= SourceCountOf(common); ++s) {
    const Source& source = common.sources(s);
    if (HasDoubleCouple(source)) {
      DrawUnitLines(page, frame, DoubleCoupleNodalLines(wave, AnglesOf(source), kPlanePieces), s,
                    kPenOther);
      // The axes depend on the double couple even in tensor mode: a source without one still gets
      // its tensor curves, but no axes.
      if (wave == SphereWave::P)
        DrawAxes(canvas, frame, source, tensorMode, common.plot.SphereLetters);
    }
    if (tensorMode) {
      DrawUnitLines(page, frame, TensorNodalCurves(wave, TensorOf(source)), s, kPenData);
    }
  }
}

}  // namespace krv::plot
