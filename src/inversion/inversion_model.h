// What the inversion reads and writes of the common block, and the routines
// of other folders that it calls.
#pragma once

#include <functional>

#include "common/chain_common.h"

namespace krv {

// The groups of the common block that an inversion run works on.
struct InversionModel {
  Array1<Source, kMaxSources>& sources;
  InversionSettings& inv;
  Array1<Seismogram, kMaxSeismograms>& seis;
  SampleStores& stores;
  Array1<PhaseDataKind, kMaxPdt>& pdt;
  DataSet& data;
  const Crust& crust;
};
inline InversionModel ModelOf(ChainCommon& c) {
  return {c.sources, c.inversion, c.seis, c.stores, c.pdt, c.data, c.crust};
}

struct RayAtSource {
  float Slowness = 0;      // s/km
  float TakeOffAngle = 0;  // radians
};

// The set-up's ray parameter and the main menu's normalisation of a source
// time function, which the inversion shares with them. NormaliseStf scales
// the amplitudes of one source to unit sum (moving the sum into its moment
// when asked) and answers true when they summed to nothing and the first
// element was reset to 1.
struct InversionRoutines {
  std::function<RayAtSource(float depthKm, float distanceDeg, Phase phase, float vp, float vs)>
      RayParameter;
  std::function<bool(bool scaleMoment, float tau, Source& source)> NormaliseStf;
};

// The moment times this scales the excitation (1.0E-13, held as a single).
inline constexpr float kMomentScale = 1.0E-13f;

}  // namespace krv
