/*
 * Turns typed set-up values into usable ones and derives the source depth, source layer and
 * seismogram lengths from them. The functions keep no state and work on the structures passed in.
 */
#include "setup/setup_rules.h"

#include <algorithm>

#include "platform/numfmt.h"
#include "setup/station_tables.h"

namespace krv {

void SetSourceTop(Crust& crust) {
  crust.SourceTopDepth =
      crust.LayerCount > 1 ? crust.WaterDepth + crust.LayerTop(2) : crust.WaterDepth;
  // Only ever raises the ray depth: with a top at 9, a depth of 5 becomes 9.1 and 12 stays.
  crust.RayDepth = std::max(crust.RayDepth, crust.SourceTopDepth + 0.1f);
}

void TakeSourceLayer(Crust& crust) {
  const int lowest = std::clamp(crust.LayerCount, 1, 2);
  crust.SourceVp = crust.LayerVp(lowest);
  crust.SourceVs = crust.LayerVs(lowest);
  crust.SourceRho = crust.LayerRho(lowest);
}

bool LayersAreComplete(const Crust& crust) {
  for (int layer = 1; layer <= std::clamp(crust.LayerCount, 1, 2); ++layer) {
    if (!(crust.LayerVp(layer) > 0 && crust.LayerVs(layer) > 0 && crust.LayerRho(layer) > 0)) {
      return false;
    }
  }
  return true;
}

float WaterDepthOf(float typed) {
  const float depth = std::max(typed, 0.0f);
  // 3500 becomes 3.5, while exactly 20 stays 20 km.
  return depth > 20 ? depth / 1000 : depth;
}

Rupture RuptureOf(float velocity, float azimuth, float plunge) {
  Rupture r;
  r.Velocity = std::max(velocity, 0.0f);
  r.Azimuth = std::clamp(azimuth, -360.0f, 360.0f);
  // -90 becomes 270; 360 itself is left as 360.
  if (r.Azimuth < 0) r.Azimuth += 360;
  r.Plunge = std::clamp(plunge, -90.0f, 90.0f);
  return r;
}

int PointsOf(float seconds, float dt) {
  return dt > 0 ? RoundHalfEven(static_cast<double>(seconds) / dt) : 0;
}

void ApplySeismogramLengths(const Array1<PhaseDataKind, kMaxPdt>& pdt, int stationCount,
                            Array1<Seismogram, kMaxSeismograms>& seis) {
  for (int i = 1; i <= std::min(stationCount, kMaxSeismograms); ++i) {
    Seismogram& s = seis(i);
    const int code = std::clamp(Code(s.StationTypeCode), 1, kMaxPdt);
    // SynthPoints must be set first, because ClampStationWindow limits the window by it.
    s.SynthPoints = std::min(PointsOf(pdt(code).PdtSeisLength, s.SampleInterval), s.DataPoints);
    ClampStationWindow(s);
  }
}

}  // namespace krv
