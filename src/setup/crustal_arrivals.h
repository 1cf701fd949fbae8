// Crustal arrivals above the source: the waves that an upgoing P, SV or SH
// from the source sends back down into the source half-space, as delays and
// amplitudes relative to the reflection at the top of the half-space.
//
// Structure: the source half-space, optionally under one layer (layer 1),
// with water or air on top. Rays are plane waves of horizontal slowness p
// (s/km); delays in s; amplitudes are products of the displacement
// coefficients of interface_coefficients.h along each path. In layer 1 the
// one-way delays are tP = H1 cos(i)/Vp and tS = H1 cos(j)/Vs.
//
// The complete reverberations with 2m legs in layer 1 sum, for each number k
// of S legs, the products over every sequence of P and S legs. They are
// summed by a recurrence over the legs that keeps, after each leg, the sums
// by the type of that leg and the number of S legs so far: O(m^2) work
// instead of the 4^m sequences of a walk over all of them.
#pragma once

#include <string>
#include <vector>

#include "common/array1.h"
#include "setup/interface_coefficients.h"

namespace krv {

// Column 1: an upgoing P from the source (P seismograms) or an upgoing SH
// (SH seismograms); column 2: an upgoing SV (P seismograms, else 0).
class ArrivalTable {
 public:
  explicit ArrivalTable(int capacity = 2);
  int Capacity() const { return delays_.size(); }
  int Count() const { return count_; }
  float Delay(int a) const { return delays_(a); }
  float Amplitude(int a, int column) const { return column == 1 ? amp1_(a) : amp2_(a); }
  // Appends at min(count + 1, capacity): a full table replaces its last entry.
  void Append(float delay, float amplitude1, float amplitude2);
  // Adds to entry a (1 .. capacity) and makes the count at least a.
  void AddAt(int a, float delay, double amplitude1, double amplitude2);

 private:
  Vector1<float> delays_;
  Vector1<float> amp1_;
  Vector1<float> amp2_;
  int count_ = 0;
};

struct WaterMultiples {
  float TwoWayDelay = 0;      // dw, s
  Vector1<float> Amplitudes;  // Aw(k) = Rs^k Rf^(k-1); multiple k is delayed k dw
};
// Multiples in water of depth h (km) over a floor that reflects with rf,
// under a surface that reflects with rs, within the time limit (s) and at
// most `capacity` of them. Nothing when h or the two-way delay is 0.
WaterMultiples WaterReverberations(float p, float waterVp, float h, float rf, float rs,
                                   float timeLimit, int capacity);

// The binary digits of code, most significant first, in exactly `length`
// characters ("0" a P leg, "1" an S leg).
std::string LegCodeString(long long code, int length);

// Reflection and transmission coefficients of the legs in layer 1, indexed
// by wave type 0 (P) or 1 (S): Rt(a, b) at the top (up a to down b), Rb(a, b)
// at the bottom (down a to up b), Tu(s, a) up from the source medium into
// layer 1, Td(a) down from layer 1 into the source medium as P.
struct LayerLegs {
  double Rt[2][2] = {};
  double Rb[2][2] = {};
  double Tu[2][2] = {};
  double Td[2] = {};
};
LayerLegs LayerLegCoefficients(const PsvCoefficients& top, const PsvCoefficients& bottom);

// Sums over all sequences of 2m legs (m top reflections, m - 1 bottom
// reflections): entry k (0 .. 2m) of column c (0 upgoing P, 1 upgoing SV)
// holds the sum for the sequences with k S legs.
struct ReverberationSums {
  std::vector<double> Column[2];
};
ReverberationSums LayerReverberationSums(const LayerLegs& legs, int m);

// Adds the complete reverberations with m = 2 .. n in layer 1 (thickness
// h1, km) to the table. Each m takes the 2m + 1 entries after the count;
// when they would pass the capacity the reverberations stop.
void LayerReverberations(float h1, float p, const Medium& layer1, const Medium& upper,
                         const Medium& source, int n, ArrivalTable& table);

struct CrustModel {
  int LayerCount = 1;         // 1: the source half-space alone; 2: layer 1 above it
  Medium Source;              // the half-space that holds the source
  Medium Layer1;              // used with two layers
  float Layer1Thickness = 0;  // H1, km
  float WaterDepth = 0;       // km; 0 means air on top
  Medium Water;
  Medium Air;
  int Reverberations = 1;  // complete reverberations in layer 1, at least 1
};
// Table size: 200 with two layers, 25 with one under water, 2 under air.
int ArrivalCapacity(const CrustModel& crust);

// Arrivals of a P seismogram and of an SH seismogram of slowness p within
// the time limit (s). The SH table has at most `dataPoints` layer multiples.
ArrivalTable PArrivalTable(const CrustModel& crust, float p, float timeLimit);
ArrivalTable ShArrivalTable(const CrustModel& crust, float p, float timeLimit, int dataPoints);

}  // namespace krv
