/*
 * Computes delays and amplitudes of plane-wave arrivals above the source from a crust model and a
 * horizontal slowness. PArrivalTable and ShArrivalTable put the reflection at the top of the
 * source half-space in entry 1 with delay 0 and append later arrivals behind it. With layer 1
 * present, the P table takes the complete reverberations first and then the simple ones, adding
 * water multiples to the shortest paths. Amplitudes are products of interface coefficients along a
 * path, and appending to a full table overwrites its last entry.
 */
#include "setup/crustal_arrivals.h"

#include <algorithm>
#include <cmath>

namespace krv {

namespace {

constexpr int kP = 0;
constexpr int kS = 1;
constexpr int kMaxSimpleReverberations = 20;

// The delay of a leg against a plane wavefront, not its path time: h / (v cos i) less p h tan i
// leaves h cos i / v. A 6 km layer at 6 km/s crossed vertically, with cosine 1, gives 1 s.
double OneWayDelay(double h, double p, double v) { return h * VerticalCosine(p, v) / v; }

const Medium& UpperMedium(const CrustModel& crust) {
  return crust.WaterDepth > 0 ? crust.Water : crust.Air;
}

// Appends an arrival whose top reflection is replaced by its multiples in
// the water: each multiple k adds k dw to the delay and multiplies by Aw(k).
void AppendWaterMultiples(ArrivalTable& table, const WaterMultiples& water, double delay,
                          double amplitude1, double amplitude2) {
  for (int k = 1; k <= water.Amplitudes.size(); ++k) {
    const double aw = water.Amplitudes(k);
    table.Append(static_cast<float>(delay + k * static_cast<double>(water.TwoWayDelay)),
                 static_cast<float>(aw * amplitude1), static_cast<float>(aw * amplitude2));
  }
}

// An exponent of 0 gives 1 even for x = 0, so k = 1 in the series below carries no bottom
// reflection whatever Rb is.
double Power(double x, int n) {
  double r = 1.0;
  for (int k = 0; k < n; ++k) r *= x;
  return r;
}

// The simple reverberations in layer 1: all legs P, P and S alternating, all
// legs S, for k = 1 and for k = n + 1 .. kMax, each while within the limit.
void AddSimpleReverberations(ArrivalTable& table, const LayerLegs& g, const PsvCoefficients& top,
                             const WaterMultiples* water, double tP, double tS, int n, int kMax,
                             double timeLimit) {
  for (int k = 1; k <= kMax; ++k) {
    // k = 2 .. n belong to the complete sums of LayerReverberations and would count twice here.
    // With n = 3 and kMax = 5 the loop handles k = 1, 4 and 5.
    if (k > 1 && k <= n) continue;
    const double dPP = 2 * k * tP;
    // With S slower than P the all-P delay is the shortest of the three, so passing the limit ends
    // the loop, while the longer kinds below skip to the next k. For tP = 1, tS = 1.7 and a limit
    // of 5, k = 1 gives 2, 2.7 and 3.4, k = 2 gives 4 alone, and k = 3 stops at 6.
    if (dPP > timeLimit) break;
    const double a = Power(g.Rt[kP][kP], k) * Power(g.Rb[kP][kP], k - 1);
    table.Append(static_cast<float>(dPP), static_cast<float>(g.Tu[kP][kP] * a * g.Td[kP]),
                 static_cast<float>(g.Tu[kS][kP] * a * g.Td[kP]));
    // Under water the top reflection of the first of each becomes a pass
    // through the top of layer 1 into the water and back.
    const bool multiples = water != nullptr && k == 1;
    if (multiples) {
      const double through = static_cast<double>(top.C(3, 1)) * top.C(1, 3);
      AppendWaterMultiples(table, *water, dPP, g.Tu[kP][kP] * through * g.Td[kP],
                           g.Tu[kS][kP] * through * g.Td[kP]);
    }
    const double dPS = k * (tP + tS);
    if (dPS > timeLimit) continue;
    // a1 goes up as P and down as S, a2 up as S and down as P. Both have the same delay, so they
    // share one entry, each weighted by the Tu of its first leg and the Td of its last.
    const double a1 = Power(g.Rt[kP][kS], k) * Power(g.Rb[kS][kP], k - 1);
    const double a2 = Power(g.Rt[kS][kP], k) * Power(g.Rb[kP][kS], k - 1);
    table.Append(static_cast<float>(dPS),
                 static_cast<float>(g.Tu[kP][kP] * a1 * g.Td[kS] + g.Tu[kP][kS] * a2 * g.Td[kP]),
                 static_cast<float>(g.Tu[kS][kS] * a2 * g.Td[kP] + g.Tu[kS][kP] * a1 * g.Td[kS]));
    if (multiples) {
      const double upPdownS = static_cast<double>(top.C(3, 1)) * top.C(1, 4);
      const double upSdownP = static_cast<double>(top.C(4, 1)) * top.C(1, 3);
      AppendWaterMultiples(table, *water, dPS,
                           g.Tu[kP][kP] * upPdownS * g.Td[kS] + g.Tu[kP][kS] * upSdownP * g.Td[kP],
                           g.Tu[kS][kS] * upSdownP * g.Td[kP] + g.Tu[kS][kP] * upPdownS * g.Td[kS]);
    }
    const double dSS = 2 * k * tS;
    if (dSS > timeLimit) continue;
    const double as = Power(g.Rt[kS][kS], k) * Power(g.Rb[kS][kS], k - 1);
    table.Append(static_cast<float>(dSS), static_cast<float>(g.Tu[kP][kS] * as * g.Td[kS]),
                 static_cast<float>(g.Tu[kS][kS] * as * g.Td[kS]));
    if (multiples) {
      // An S leg up and an S leg down: S to P into the water, P to S back.
      const double through = static_cast<double>(top.C(4, 1)) * top.C(1, 4);
      AppendWaterMultiples(table, *water, dSS, g.Tu[kP][kS] * through * g.Td[kS],
                           g.Tu[kS][kS] * through * g.Td[kS]);
    }
  }
}

}  // namespace

// At least one entry exists even for a capacity of 0 or less, so the clamped index in Append stays
// valid.
ArrivalTable::ArrivalTable(int capacity)
    : delays_(std::max(capacity, 1)), amp1_(std::max(capacity, 1)), amp2_(std::max(capacity, 1)) {}

void ArrivalTable::Append(float delay, float amplitude1, float amplitude2) {
  count_ = std::min(count_ + 1, Capacity());
  delays_(count_) = delay;
  amp1_(count_) = amplitude1;
  amp2_(count_) = amplitude2;
}

void ArrivalTable::AddAt(int a, float delay, double amplitude1, double amplitude2) {
  delays_(a) = delay;
  amp1_(a) = static_cast<float>(amp1_(a) + amplitude1);
  amp2_(a) = static_cast<float>(amp2_(a) + amplitude2);
  count_ = std::max(count_, a);
}

WaterMultiples WaterReverberations(float p, float waterVp, float h, float rf, float rs,
                                   float timeLimit, int capacity) {
  WaterMultiples out;
  if (h <= 0) return out;
  // 2 h / (Vw cos i) - 2 p h tan i = 2 h cos i / Vw
  const double dw = 2.0 * OneWayDelay(h, p, waterVp);
  if (dw <= 0) return out;
  out.TwoWayDelay = static_cast<float>(dw);
  const double allowed = std::min<double>(std::floor(timeLimit / dw), capacity);
  std::vector<float> amplitudes;
  double amplitude = 1.0;
  int k = 0;
  // The test sees the amplitude of the previous multiple, so the first one at or below 0.00001 is
  // still stored. With rs = -1, rf = 0.01 and time to spare the values are -1, 0.01, -0.0001 and
  // 0.000001, then the loop ends.
  while (std::fabs(amplitude) > 0.00001 && k < allowed) {
    ++k;
    amplitude = Power(rs, k) * Power(rf, k - 1);
    amplitudes.push_back(static_cast<float>(amplitude));
  }
  out.Amplitudes = Vector1<float>(k);
  for (int j = 1; j <= k; ++j) out.Amplitudes(j) = amplitudes[static_cast<std::size_t>(j - 1)];
  return out;
}

// Fills from the right and drops high digits that do not fit: code 5 gives 0101 in length 4 and 01
// in length 2. A code of 0 or less leaves all zeros, a negative length an empty string.
std::string LegCodeString(long long code, int length) {
  std::string legs(static_cast<std::size_t>(std::max(length, 0)), '0');
  for (int i = length - 1; i >= 0 && code > 0; --i, code >>= 1) {
    legs[static_cast<std::size_t>(i)] = (code & 1) ? '1' : '0';
  }
  return legs;
}

// The first index of C is the arriving wave and the second the leaving one: 1 and 2 are P and S
// above the interface, 3 and 4 are P and S below it. So Tu, from the source medium up into layer
// 1, goes from 3 or 4 to 1 or 2 at the bottom interface.
LayerLegs LayerLegCoefficients(const PsvCoefficients& top, const PsvCoefficients& bottom) {
  LayerLegs g;
  for (int a = 0; a <= 1; ++a) {
    for (int b = 0; b <= 1; ++b) {
      g.Rt[a][b] = top.C(3 + a, 3 + b);
      g.Rb[a][b] = bottom.C(1 + a, 1 + b);
      g.Tu[a][b] = bottom.C(3 + a, 1 + b);
    }
    g.Td[a] = bottom.C(1 + a, 3);
  }
  return g;
}

// m must be at least 1, since the first leg already writes index 1. For m = 1, entry 1 is Tu[s][P]
// Rt[P][S] Td[S] + Tu[s][S] Rt[S][P] Td[P], the pair of paths that AddSimpleReverberations sums
// for k = 1.
ReverberationSums LayerReverberationSums(const LayerLegs& g, int m) {
  ReverberationSums out;
  const int legs = 2 * m;
  for (int s = 0; s <= 1; ++s) {
    // v[a][k]: sum over the sequences so far whose last leg is a, with k S legs.
    std::vector<double> v[2] = {std::vector<double>(legs + 1), std::vector<double>(legs + 1)};
    v[kP][0] = g.Tu[s][kP];
    v[kS][1] = g.Tu[s][kS];
    for (int leg = 2; leg <= legs; ++leg) {
      const auto& r = (leg % 2 == 0) ? g.Rt : g.Rb;  // turning at the top after an upgoing leg
      std::vector<double> next[2] = {std::vector<double>(legs + 1), std::vector<double>(legs + 1)};
      // After leg - 1 legs the S count is at most leg - 1, so k + 1 stays within the legs + 1
      // entries.
      for (int k = 0; k < leg; ++k) {
        for (int a = 0; a <= 1; ++a) {
          if (v[a][k] == 0.0) continue;
          next[kP][k] += v[a][k] * r[a][kP];
          next[kS][k + 1] += v[a][k] * r[a][kS];
        }
      }
      v[0].swap(next[0]);
      v[1].swap(next[1]);
    }
    out.Column[s].assign(legs + 1, 0.0);
    for (int k = 0; k <= legs; ++k) out.Column[s][k] = v[kP][k] * g.Td[kP] + v[kS][k] * g.Td[kS];
  }
  return out;
}

void LayerReverberations(float h1, float p, const Medium& layer1, const Medium& upper,
                         const Medium& source, int n, ArrivalTable& table) {
  const double tP = OneWayDelay(h1, p, layer1.Vp);
  const double tS = OneWayDelay(h1, p, layer1.Vs);
  if (h1 <= 0 || tP <= 0 || tS <= 0) return;
  const LayerLegs g = LayerLegCoefficients(PsvInterfaceCoefficients(p, upper, layer1),
                                           PsvInterfaceCoefficients(p, layer1, source));
  int count = table.Count();
  for (int m = 2; m <= n; ++m) {
    const int first = std::min(count + 1, table.Capacity());
    // A group enters whole or not at all. From a count of 1, m = 2 fills entries 2 to 6 and m = 3
    // entries 7 to 13.
    if (first + 2 * m > table.Capacity()) return;
    const ReverberationSums sums = LayerReverberationSums(g, m);
    for (int k = 0; k <= 2 * m; ++k) {
      table.AddAt(first + k, static_cast<float>(k * tS + (2 * m - k) * tP),
                  sums.Column[0][static_cast<std::size_t>(k)],
                  sums.Column[1][static_cast<std::size_t>(k)]);
    }
    count = first + 2 * m;
  }
}

int ArrivalCapacity(const CrustModel& crust) {
  if (crust.LayerCount > 1) return 200;
  return crust.WaterDepth > 0 ? 25 : 2;
}

ArrivalTable PArrivalTable(const CrustModel& crust, float p, float timeLimit) {
  ArrivalTable table(ArrivalCapacity(crust));
  const Medium& upper = crust.LayerCount > 1 ? crust.Layer1 : UpperMedium(crust);
  const PsvCoefficients c1 = PsvInterfaceCoefficients(p, upper, crust.Source);
  table.Append(0.0f, c1.C(3, 3), c1.C(4, 3));
  if (crust.LayerCount <= 1) {
    if (crust.WaterDepth <= 0) return table;
    const WaterMultiples water =
        WaterReverberations(p, crust.Water.Vp, crust.WaterDepth, c1.C(1, 1), c1.FreeSurface,
                            timeLimit, table.Capacity());
    for (int k = 1; k <= water.Amplitudes.size(); ++k) {
      const double aw = water.Amplitudes(k);
      table.Append(static_cast<float>(k * static_cast<double>(water.TwoWayDelay)),
                   static_cast<float>(aw * c1.C(3, 1) * c1.C(1, 3)),
                   static_cast<float>(aw * c1.C(4, 1) * c1.C(1, 3)));
    }
    return table;
  }

  const Medium& top = UpperMedium(crust);
  const PsvCoefficients c2 = PsvInterfaceCoefficients(p, top, crust.Layer1);
  WaterMultiples water;
  if (crust.WaterDepth > 0) {
    water = WaterReverberations(p, crust.Water.Vp, crust.WaterDepth, c2.C(1, 1), c2.FreeSurface,
                                timeLimit, table.Capacity());
  }
  const double h1 = crust.Layer1Thickness;
  const double tP = OneWayDelay(h1, p, crust.Layer1.Vp);
  const double tS = OneWayDelay(h1, p, crust.Layer1.Vs);
  if (h1 <= 0 || tP <= 0 || tS <= 0) return table;  // no travel time across layer 1
  // One more than the number of all-P delays within the limit; the loop's own test drops the
  // excess. A limit of 10 with tP = 0.8 gives 6 + 1 = 7, and k = 7 stops at 11.2 s. The cap
  // applies before the cast, so a huge quotient cannot overflow int.
  const int kMax = static_cast<int>(
      std::min<double>(std::floor(timeLimit / (2 * tP)) + 1, kMaxSimpleReverberations));
  const int n = std::min(kMax, crust.Reverberations);
  if (n > 1) {
    // Runs before the simple series so that its groups get the entries right after the first.
    LayerReverberations(crust.Layer1Thickness, p, crust.Layer1, top, crust.Source, n, table);
  }
  AddSimpleReverberations(table, LayerLegCoefficients(c2, c1), c2,
                          crust.WaterDepth > 0 ? &water : nullptr, tP, tS, n, kMax, timeLimit);
  return table;
}

ArrivalTable ShArrivalTable(const CrustModel& crust, float p, float timeLimit, int dataPoints) {
  ArrivalTable table(ArrivalCapacity(crust));
  const Medium& upper = crust.LayerCount > 1 ? crust.Layer1 : UpperMedium(crust);
  const ShCoefficients cs = ShInterfaceCoefficients(p, upper, crust.Source);
  table.Append(0.0f, cs.C(2, 2), 0.0f);
  // A fluid carries no shear wave, so water adds no SH multiples and the reflection stands alone.
  if (crust.LayerCount <= 1) return table;
  // Two-way delay 2 H1 / (Vs cos j) - 2 p H1 tan j = 2 H1 cos j / Vs.
  const double dS = 2.0 * OneWayDelay(crust.Layer1Thickness, p, crust.Layer1.Vs);
  if (crust.Layer1Thickness <= 0 || dS <= 0) return table;
  // The top of layer 1 reflects SH with 1: k reflections there, k - 1 at the bottom.
  double amplitude = static_cast<double>(cs.C(2, 1)) * cs.C(1, 2);
  for (int k = 1; k <= dataPoints && k * dS <= timeLimit; ++k) {
    table.Append(static_cast<float>(k * dS), static_cast<float>(amplitude), 0.0f);
    // Each further multiple adds one bottom reflection: with a first amplitude of 0.8 and C(1, 1)
    // = 0.5 the entries are 0.8, 0.4 and 0.2.
    amplitude *= cs.C(1, 1);
  }
  return table;
}

}  // namespace krv
