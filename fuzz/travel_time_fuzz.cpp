// A travel-time table: an accepted table must predict finite times over the
// whole range in which the programs ask it.
#include "fuzz_support.h"
#include "interpolation/travel_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  krv::TravelTimeTable table;
  if (!krv::ReadTravelTimeTable(krv::fuzz::Text(data, size), "KRIASP91.DAT", table)) return 0;
  for (krv::WavePhase phase : {krv::WavePhase::P, krv::WavePhase::S}) {
    for (float distance : {0.0f, 5.0f, 30.0f, 64.5f, 90.0f, 180.0f}) {
      for (float depth : {0.0f, 15.0f, 33.0f, 100.0f, 700.0f}) {
        const krv::TravelTimeValue v = krv::TravelTime(table, phase, distance, depth);
        krv::fuzz::RequireFinite(v.Time, "time");
        krv::fuzz::RequireFinite(v.Slowness, "slowness");
        krv::fuzz::RequireFinite(v.DepthDerivative, "depth derivative");
      }
    }
  }
  return 0;
}
