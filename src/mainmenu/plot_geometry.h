// Pixel geometry of the seismogram and source-time-function pictures,
// computed apart from the drawing so that it can be checked and drawn by
// whoever needs it. Pixels count from (0, 0) at the top left. No I/O.
#pragma once

#include <span>
#include <vector>

namespace krv {

struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};
using Polyline = std::vector<PixelPoint>;

struct PixelSegment {
  PixelPoint from, to;
};

// How a trace is laid on the screen. Sample k (from 1) lies at
//   x = round(x0 + (k + shift) pixelsPerSample),
//   y = round(y0 - yMax v gain / (4 norm)) + yOffset,
// so that a trace of peak `norm` reaches a quarter of the screen height
// times `gain`. A norm of 0 is taken as 1.
struct TraceLayout {
  double x0 = 0;
  double pixelsPerSample = 1;
  int shift = 0;
  double y0 = 0;
  double yMax = 0;
  double gain = 1;
  double norm = 1;
  int yOffset = 0;

  int X(int k) const;
  int Y(double v) const;
};
// One point per sample.
Polyline TracePolyline(std::span<const float> samples, const TraceLayout& layout);

// The points of a trace that get a circle when data and synthetics share one
// pen: those at least 4 pixels across or 2 up or down from the last circle.
// `last` is the last circle's centre, kept from one trace to the next.
Polyline SpacedCircles(const Polyline& line, PixelPoint& last);

}  // namespace krv
