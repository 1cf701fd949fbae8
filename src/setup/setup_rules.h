// The rules behind the keys of the set-up menu: what a typed value becomes
// and what follows from it. Depths in km below sea level unless a name says
// otherwise, velocities in km/s, angles in degrees.
#pragma once

#include "common/chain_common.h"
#include "setup/elementary_seismograms.h"

namespace krv {

// After every key of the menu: the top of the source half-space (the water
// and, with two layers, the first layer above it), and a ray-parameter
// depth at least 0.1 km below that top.
void SetSourceTop(Crust& crust);

// The source layer is the lowest one.
void TakeSourceLayer(Crust& crust);

// Every layer in use has velocities and a density above 0. A second layer
// starts with none, and a half-space without them gives elementary
// seismograms of nothing.
bool LayersAreComplete(const Crust& crust);

// A water depth typed: not below 0; a depth above 20 is taken as metres.
float WaterDepthOf(float typed);

// Rupture values typed: a velocity not below 0, an azimuth within -360..360
// and then 0..360, a plunge within -90..90.
Rupture RuptureOf(float velocity, float azimuth, float plunge);

// The seismogram length of each seismogram's phase-data type, in points on
// its interval, and its window within them (key S).
void ApplySeismogramLengths(const Array1<PhaseDataKind, kMaxPdt>& pdt, int stationCount,
                            Array1<Seismogram, kMaxSeismograms>& seis);

// The points of a seismogram of `seconds` on the interval dt.
int PointsOf(float seconds, float dt);

}  // namespace krv
