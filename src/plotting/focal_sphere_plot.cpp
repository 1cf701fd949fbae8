#include "plotting/focal_sphere_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mainmenu/source_geometry.h"
#include "parameters/focal_sphere.h"

namespace krv::plot {
namespace {

constexpr int kPlanePieces = 60;  // 3 degrees along a plane

int SourceCountOf(const ChainCommon& c) {
  return std::clamp(c.inversion.SourceCount, 0, kMaxSources);
}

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
  const auto direction = [&](int a) {
    const double n = s.PrincipalAxes(a, 1);
    const double e = s.PrincipalAxes(a, 2);
    const double d = s.PrincipalAxes(a, 3);
    return AxisDirection{static_cast<float>(std::atan2(e, n)),
                         static_cast<float>(std::atan2(d, std::hypot(n, e)))};
  };
  return {direction(1), direction(2)};
}

void DrawAxes(Page& page, const SphereFrame& frame, const Source& s, bool tensorMode,
              bool letters) {
  const AxisPair axes = AxesOf(s, tensorMode);
  const double size = frame.radius / 8;
  const auto at = [&](const AxisDirection& axis) {
    const UnitPoint u = AxisPoint(axis.Azimuth, axis.Plunge);
    return std::pair{frame.cx + frame.radius * u.x, frame.cy + frame.radius * u.y};
  };
  const auto [tx, ty] = at(axes.t);
  page.Symbol(false, tx, ty, kSymbolCircle, 0, size);
  if (!letters) page.Symbol(false, tx, ty, kSymbolCross, 0, size);
  const auto [px, py] = at(axes.p);
  page.Symbol(true, px, py, kSymbolCircle, 0, size);
}

}  // namespace

SourceLine SourceLineOf(int s) {
  switch (s) {
    case 2: return {LineType::Dashed, 1.3};
    case 3: return {LineType::Dotted, 1.3};
    case 4: return {LineType::Dashed, 2.6};
    case 5: return {LineType::Dotted, 2.6};
    case 6: return {LineType::Dashed, 3.9};
    default: return {};
  }
}

void ProjectToSphere(const SphereFrame& frame, double takeOff, double azimuth, double& x,
                     double& y) {
  const UnitPoint u = ProjectEqualArea(takeOff, azimuth);
  x = frame.cx + frame.radius * u.x;
  y = frame.cy + frame.radius * u.y;
}

void DrawSphereOutline(Page& page, const SphereFrame& frame) {
  const double cx = frame.cx;
  const double cy = frame.cy;
  const double r = frame.radius;
  page.Line(cx, cy + r - 1, cx, cy + r, kPenOther);
  page.Circle(cx, cy, r, 3, kPenOther);
  page.Symbol(false, cx, cy, kSymbolPlus, 0, 3);
}

void DrawPSphereLines(Page& page, const ChainCommon& common, const SphereFrame& frame) {
  const bool tensorMode = common.inversion.MomentTensorMode;
  for (int s = 1; s <= SourceCountOf(common); ++s) {
    const Source& source = common.sources(s);
    if (HasDoubleCouple(source)) {
      DrawUnitLines(page, frame,
                    DoubleCoupleNodalLines(SphereWave::P, AnglesOf(source), kPlanePieces), s,
                    kPenOther);
      DrawAxes(page, frame, source, tensorMode, common.plot.SphereLetters);
    }
    if (tensorMode) {
      DrawUnitLines(page, frame, TensorNodalCurves(SphereWave::P, TensorOf(source)), s, kPenData);
    }
  }
}

void DrawShSphereLines(Page& page, const ChainCommon& common, const SphereFrame& frame) {
  const bool tensorMode = common.inversion.MomentTensorMode;
  for (int s = 1; s <= SourceCountOf(common); ++s) {
    const Source& source = common.sources(s);
    if (HasDoubleCouple(source)) {
      DrawUnitLines(page, frame,
                    DoubleCoupleNodalLines(SphereWave::SH, AnglesOf(source), kPlanePieces), s,
                    kPenOther);
    }
    if (tensorMode) {
      DrawUnitLines(page, frame, TensorNodalCurves(SphereWave::SH, TensorOf(source)), s, kPenData);
    }
  }
}

}  // namespace krv::plot
