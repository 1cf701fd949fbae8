// Where the focal spheres of the parameter program stand on the graphics
// screen, and what they show of each source: three spheres a row, a circle
// of radius xMax / 8 pixels, the mechanism as text above it. The picture
// itself comes from focal_sphere.h in unit-circle coordinates; here it is
// turned into pixels, with north up and y stretched by the aspect ratio.
// No I/O.
#pragma once

#include <string>
#include <vector>

#include "common/chain_common.h"
#include "common/config.h"
#include "mainmenu/plot_geometry.h"
#include "parameters/focal_sphere.h"

namespace krv {

// Which patterns the spheres show: the double couple of each source, its
// moment tensor, or both (the second question in moment-tensor mode).
enum class SpherePatterns { DoubleCouple = 1, MomentTensor = 2, Both = 3 };

struct SpherePlacement {
  double cx = 0;  // centre, pixels
  double cy = 0;
  int radius = 0;  // pixels
  double aspect = 1;
};
// Sphere of column c (1-3).
SpherePlacement SphereOnScreen(const DisplayConfig& screen, int column);
PixelPoint ToPixel(const SpherePlacement& at, const UnitPoint& p);
Polyline ToPixels(const SpherePlacement& at, const UnitPolyline& line);
// The north mark: from the top of the circle 10 units of the screen-y
// function down.
PixelSegment NorthMark(const SpherePlacement& at);

// A station symbol: a box for a P seismogram, a cross for SH.
struct StationSymbol {
  bool box = false;
  PixelSegment a;  // the box's corners, or the horizontal stroke
  PixelSegment b;  // the vertical stroke of a cross
};
std::vector<StationSymbol> StationSymbols(const ChainCommon& c, const SpherePlacement& at);

// The text column of the sphere of column c.
int SphereTextColumn(const DisplayConfig& screen, int column);

// Rows 2 to 8 above a sphere: "Source n", the strike, dip and rake of the
// double couple (unless only the tensor is shown) and, for P, the strike and
// dip of the second plane. Empty strings are rows left blank.
std::vector<std::string> SphereLabels(const Source& source, int s, SphereWave wave,
                                      SpherePatterns patterns);

// What one sphere shows, in unit-circle coordinates: solid double-couple
// lines, dashed tensor curves and the dots of each.
struct SpherePicture {
  std::vector<UnitPolyline> doubleCoupleLines;
  std::vector<UnitPolyline> tensorCurves;
  std::vector<UnitPoint> doubleCoupleDots;
  std::vector<UnitPoint> tensorDots;
};
SpherePicture PictureOfSource(const Source& source, SphereWave wave, SpherePatterns patterns);

// The time span and pixels per second of the time functions drawn under
// the spheres of sources 1..s.
struct StfScale {
  float span = 0;
  int pixelsPerSecond = 0;
};
StfScale StfScaleOfSources(const ChainCommon& c, int s);

// A source with a double couple: its strike is above -998.
bool HasDoubleCouple(const Source& source);
TensorElements TensorOfSource(const Source& source);

}  // namespace krv
