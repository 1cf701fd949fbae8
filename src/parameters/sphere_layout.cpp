/*
 * Computes what the focal-sphere display needs: where a sphere sits, its station symbols, its
 * text, its nodal lines and dots, and the time scale of the source time functions. Sphere curves
 * and dots stay in unit coordinates, and ToPixel carries a point to the screen through a
 * SpherePlacement, so position, size and aspect are decided in one place. The angles of a source
 * are used for a double couple only after HasDoubleCouple has accepted them.
 */
#include "parameters/sphere_layout.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "mainmenu/main_menu_text.h"
#include "mainmenu/small_routines.h"
#include "mainmenu/source_geometry.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

// A first source element at or below this value means that the source has no double couple, and
// its angles must not be used as angles.
constexpr float kNoDoubleCouple = -998.0f;
constexpr int kScreenPlanePieces = 36;  // 5 degrees along the plane

std::string Degrees(float radians) { return IntegerText(RoundHalfEven(FnDeg(radians))); }

}  // namespace

bool HasDoubleCouple(const Source& source) { return source.SourceParams(1) > kNoDoubleCouple; }

// The order of elements 8-13 must match the order of the fields of TensorElements, as they are
// filled by position.
TensorElements TensorOfSource(const Source& source) {
  const auto& p = source.SourceParams;
  return {p(8), p(9), p(10), p(11), p(12), p(13)};
}

// The screen is split into three columns with a sphere in the middle of each. With XMax 640 the
// radius is 80 and the centres lie at about 107, 320 and 533, which leaves some 53 pixels between
// neighbours.
SpherePlacement SphereOnScreen(const DisplayConfig& screen, int column) {
  SpherePlacement at;
  at.radius = RoundHalfEven(screen.XMax / 8.0);
  at.cx = screen.XMax / 6.0 + (column - 1) * screen.XMax / 3.0;
  at.cy = screen.YMax / 2.0 + 20;
  at.aspect = screen.AspectRatio > 0 ? screen.AspectRatio : 1.0;
  return at;
}

// Unit y points up and pixel rows count down, hence the minus sign on y.
PixelPoint ToPixel(const SpherePlacement& at, const UnitPoint& p) {
  return {FnScreenX(at.radius * p.x, at.cx), FnScreenY(-at.radius * p.y, at.cy, at.aspect)};
}

Polyline ToPixels(const SpherePlacement& at, const UnitPolyline& line) {
  Polyline pixels;
  pixels.reserve(line.size());
  for (const UnitPoint& p : line) pixels.push_back(ToPixel(at, p));
  return pixels;
}

// Runs from the top of the rim 10 units inwards, before the aspect correction.
PixelSegment NorthMark(const SpherePlacement& at) {
  const int x = FnScreenX(0, at.cx);
  return {{x, FnScreenY(-at.radius, at.cy, at.aspect)},
          {x, FnScreenY(-at.radius + 10.0, at.cy, at.aspect)}};
}

std::vector<StationSymbol> StationSymbols(const ChainCommon& c, const SpherePlacement& at) {
  std::vector<StationSymbol> symbols;
  for (int i = 1; i <= std::min(c.data.StationCount, kMaxSeismograms); ++i) {
    const Seismogram& s = c.seis(i);
    // Stations not in use are skipped, so a symbol's place in the result is not its station
    // number.
    if (!s.InUse) continue;
    // The azimuth is converted to radians here; the take-off angle is passed as it is stored.
    const PixelPoint p = ToPixel(at, ProjectEqualArea(s.TakeOffAngle, FnRad(s.Azimuth)));
    StationSymbol symbol;
    symbol.box = FnIsP(s);
    // For a box, `a` holds two opposite corners and `b` stays unset; otherwise `a` and `b` are the
    // two strokes of a cross.
    if (symbol.box) {
      symbol.a = {{p.x - 4, p.y - 2}, {p.x + 4, p.y + 2}};
    } else {
      symbol.a = {{p.x - 4, p.y}, {p.x + 4, p.y}};
      symbol.b = {{p.x, p.y - 2}, {p.x, p.y + 2}};
    }
    symbols.push_back(symbol);
  }
  return symbols;
}

int SphereTextColumn(const DisplayConfig& screen, int column) {
  // With 80 text columns, the three spheres' texts start at columns 3, 30 and 56.
  const double col = (column - 1) * screen.TextCols / 3.0 + 3;
  return std::clamp(RoundHalfEven(col), 1, std::max(1, screen.TextCols));
}

std::vector<std::string> SphereLabels(const Source& source, int s, SphereWave wave,
                                      SpherePatterns patterns) {
  // Seven rows come back in every case, with unused ones empty, so a label keeps its row whatever
  // the source holds.
  std::vector<std::string> rows(7);
  rows[0] = "Source" + IntegerText(s);
  if (patterns == SpherePatterns::MomentTensor) return rows;
  const bool dc = HasDoubleCouple(source);
  const auto& p = source.SourceParams;
  rows[1] = "Str " + (dc ? Degrees(p(1)) : " N/A");
  rows[2] = "Dip " + (dc ? Degrees(p(2)) : " N/A");
  rows[3] = "Rake" + (dc ? Degrees(p(3)) : " N/A");
  if (dc && wave == SphereWave::P) {
    const FaultPlane second = AuxiliaryPlane(p(1), p(2), p(3));
    rows[4] = "NP 2";
    rows[5] = "Str " + Degrees(second.Strike);
    rows[6] = "Dip " + Degrees(second.Dip);
  }
  return rows;
}

// The two halves are independent: a pattern choice that is neither DoubleCouple nor MomentTensor
// fills both. Without a double couple its half stays empty and the tensor half is still computed.
SpherePicture PictureOfSource(const Source& source, SphereWave wave, SpherePatterns patterns) {
  SpherePicture picture;
  const auto& p = source.SourceParams;
  if (patterns != SpherePatterns::MomentTensor && HasDoubleCouple(source)) {
    const DoubleCoupleAngles dc{p(1), p(2), p(3)};
    // The screen shows no SV lines of a double couple; its dots lie closer.
    if (wave != SphereWave::SV) {
      picture.doubleCoupleLines = DoubleCoupleNodalLines(wave, dc, kScreenPlanePieces);
    }
    picture.doubleCoupleDots =
        RadiationDots([&](double i, double phi) { return DoubleCoupleRadiation(wave, dc, i, phi); },
                      1, DoubleCoupleDotGrid(wave));
  }
  if (patterns != SpherePatterns::DoubleCouple) {
    const TensorElements m = TensorOfSource(source);
    picture.tensorCurves = TensorNodalCurves(wave, m);
    picture.tensorDots =
        RadiationDots([&](double i, double phi) { return TensorRadiation(wave, m, i, phi); },
                      TensorScale(m), TensorDotGrid());
  }
  return picture;
}

StfScale StfScaleOfSources(const ChainCommon& c, int s) {
  StfScale scale;
  double span = 0;
  for (int k = 1; k <= std::min(s, kMaxSources); ++k) {
    const Source& source = c.sources(k);
    // The end of a source is its time offset plus NTau + 1 steps of Tau: offset 2 s, NTau 9 and
    // Tau 1 s end at 12 s. The latest end sets the span.
    span = std::max(span, source.SourceParams(5) + (source.NTau + 1.0) * c.inversion.Tau);
  }
  scale.span = static_cast<float>(span);
  const double xMax = c.config.XMax;
  // The scale is capped at 4% of the width per second, and spans above 9.5 s are shrunk to fit 38%
  // of it. With XMax 640, 12 s gives 243.2 / 12, rounded to 20 pixels a second, and 5 s gives the
  // cap, 25.6, rounded to 26.
  const double perSecond = span > 0 ? std::min(0.04 * xMax, 0.38 * xMax / span) : 0.04 * xMax;
  scale.pixelsPerSecond = RoundHalfEven(perSecond);
  return scale;
}

}  // namespace krv
