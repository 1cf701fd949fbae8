/*
 * Scales samples to pixel points through TraceLayout and thins finished traces to the points that
 * get a circle.
 */
#include "mainmenu/plot_geometry.h"

#include <cstdlib>

#include "platform/numfmt.h"

namespace krv {

int TraceLayout::X(int k) const { return RoundHalfEven(x0 + (k + shift) * pixelsPerSample); }

int TraceLayout::Y(double v) const {
  const double n = norm == 0 ? 1.0 : norm;
  // Pixels grow downwards, hence the minus: with yMax 480, gain 1 and norm 2, a value of 2 lies
  // 480 * 2 / 8 = 120 pixels above y0.
  return RoundHalfEven(y0 - yMax * v * gain / (4 * n)) + yOffset;
}

Polyline TracePolyline(std::span<const float> samples, const TraceLayout& layout) {
  Polyline line;
  line.reserve(samples.size());
  for (std::size_t j = 0; j < samples.size(); ++j) {
    const int k = static_cast<int>(j) + 1;
    line.push_back({layout.X(k), layout.Y(samples[j])});
  }
  return line;
}

Polyline SpacedCircles(const Polyline& line, PixelPoint& last) {
  Polyline centres;
  for (const PixelPoint& p : line) {
    if (std::abs(p.x - last.x) >= 4 || std::abs(p.y - last.y) >= 2) {
      centres.push_back(p);
      last = p;
    }
  }
  return centres;
}

}  // namespace krv
