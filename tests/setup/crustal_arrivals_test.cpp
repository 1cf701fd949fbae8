#include "setup/crustal_arrivals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace krv {
namespace {

const Medium kAir{0.335f, 0.001f, 0.001f};
const Medium kWater{1.5f, 0.001f, 1.03f};
const Medium kSlowLayer{5.0f, 2.9f, 2.5f};
const Medium kCrust{6.5f, 3.7f, 2.8f};

// The sums over every sequence of 2m legs, walked one sequence at a time:
// code n of 4^m, read by LegCodeString, "0" a P leg and "1" an S leg.
ReverberationSums WalkSums(const LayerLegs& g, int m) {
  ReverberationSums out;
  for (auto& column : out.Column) column.assign(static_cast<std::size_t>(2 * m + 1), 0.0);
  const long long sequences = 1LL << (2 * m);
  for (long long code = 0; code < sequences; ++code) {
    const std::string legs = LegCodeString(code, 2 * m);
    int k = 0;
    double product = 1;
    for (int leg = 0; leg < 2 * m; ++leg) {
      const int a = legs[static_cast<std::size_t>(leg)] - '0';
      k += a;
      if (leg + 1 < 2 * m) {
        const int b = legs[static_cast<std::size_t>(leg + 1)] - '0';
        product *= leg % 2 == 0 ? g.Rt[a][b] : g.Rb[a][b];
      }
    }
    const int first = legs[0] - '0';
    const int last = legs.back() - '0';
    for (int s = 0; s <= 1; ++s) {
      out.Column[s][static_cast<std::size_t>(k)] += g.Tu[s][first] * g.Td[last] * product;
    }
  }
  return out;
}

CrustModel TwoLayers(float waterDepth, int reverberations) {
  CrustModel crust;
  crust.LayerCount = 2;
  crust.Source = kCrust;
  crust.Layer1 = kSlowLayer;
  crust.Layer1Thickness = 5;
  crust.WaterDepth = waterDepth;
  crust.Water = kWater;
  crust.Air = kAir;
  crust.Reverberations = reverberations;
  return crust;
}

TEST(LegCodeString, Cases) {
  EXPECT_EQ(LegCodeString(5, 4), "0101");
  EXPECT_EQ(LegCodeString(5, 2), "01");  // the last characters of a longer string
  EXPECT_EQ(LegCodeString(0, 3), "000");
  EXPECT_EQ(LegCodeString(6, 3), "110");
  EXPECT_EQ(LegCodeString(255, 8), "11111111");
}

TEST(LayerReverberations, RecurrenceEqualsWalk) {
  for (const Medium& top : {kAir, kWater}) {
    for (float p : {0.0f, 0.05f, 0.09f}) {
      const LayerLegs g = LayerLegCoefficients(PsvInterfaceCoefficients(p, top, kSlowLayer),
                                               PsvInterfaceCoefficients(p, kSlowLayer, kCrust));
      for (int m = 1; m <= 7; ++m) {
        const ReverberationSums fast = LayerReverberationSums(g, m);
        const ReverberationSums walk = WalkSums(g, m);
        for (int s = 0; s <= 1; ++s) {
          for (int k = 0; k <= 2 * m; ++k) {
            const double w = walk.Column[s][static_cast<std::size_t>(k)];
            EXPECT_NEAR(fast.Column[s][static_cast<std::size_t>(k)], w,
                        1e-12 + 1e-10 * std::fabs(w))
                << "p " << p << " m " << m << " column " << s << " k " << k;
          }
        }
      }
    }
  }
}

TEST(LayerReverberations, TableLayoutAndCapacity) {
  ArrivalTable table(200);
  table.Append(0, 1, 1);
  const float p = 0.06f;
  LayerReverberations(5, p, kSlowLayer, kAir, kCrust, 4, table);
  // m = 2, 3, 4 give 5 + 7 + 9 entries after the first.
  ASSERT_EQ(table.Count(), 1 + 5 + 7 + 9);
  const double tP = 5 * std::sqrt(1 - p * p * 25.0) / 5.0;
  const double tS = 5 * std::sqrt(1 - p * p * 2.9 * 2.9) / 2.9;
  const LayerLegs g = LayerLegCoefficients(PsvInterfaceCoefficients(p, kAir, kSlowLayer),
                                           PsvInterfaceCoefficients(p, kSlowLayer, kCrust));
  int entry = 2;
  for (int m = 2; m <= 4; ++m) {
    const ReverberationSums walk = WalkSums(g, m);
    for (int k = 0; k <= 2 * m; ++k, ++entry) {
      EXPECT_NEAR(table.Delay(entry), k * tS + (2 * m - k) * tP, 1e-5);
      EXPECT_NEAR(table.Amplitude(entry, 1), walk.Column[0][static_cast<std::size_t>(k)], 1e-6);
      EXPECT_NEAR(table.Amplitude(entry, 2), walk.Column[1][static_cast<std::size_t>(k)], 1e-6);
    }
  }
  // A table too small for the next m stops there.
  ArrivalTable small(12);
  small.Append(0, 1, 1);
  LayerReverberations(5, p, kSlowLayer, kAir, kCrust, 4, small);
  EXPECT_EQ(small.Count(), 6);
}

TEST(ArrivalTable, FullTableReplacesItsLastEntry) {
  ArrivalTable table(2);
  table.Append(0, 1, 1);
  table.Append(1, 2, 2);
  table.Append(5, 3, 3);
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(table.Delay(2), 5);
  EXPECT_EQ(table.Amplitude(2, 1), 3);
}

TEST(PArrivalTable, HalfSpaceUnderAirHasOneArrival) {
  CrustModel crust;
  crust.Source = kCrust;
  crust.Air = kAir;
  crust.Water = kWater;
  const ArrivalTable t = PArrivalTable(crust, 0.06f, 100);
  ASSERT_EQ(t.Count(), 1);
  const PsvCoefficients c = PsvInterfaceCoefficients(0.06f, kAir, kCrust);
  EXPECT_EQ(t.Delay(1), 0);
  EXPECT_EQ(t.Amplitude(1, 1), c.C(3, 3));
  EXPECT_EQ(t.Amplitude(1, 2), c.C(4, 3));
}

// A layer much thinner than a wavelength is invisible: at zero frequency the
// arrivals add up to the reflection at the free surface of the half-space.
// This holds the sums over all leg sequences against the interface alone.
TEST(PArrivalTable, ZeroFrequencyLimitIsTheBareHalfSpace) {
  for (float p : {0.0f, 0.04f, 0.075f}) {
    CrustModel crust = TwoLayers(0, 12);
    const double tP = crust.Layer1Thickness * VerticalCosine(p, kSlowLayer.Vp) / kSlowLayer.Vp;
    // Twelve simple reverberations fit in the limit, so all twelve are complete.
    const ArrivalTable t = PArrivalTable(crust, p, static_cast<float>(23 * tP));
    double sum1 = 0, sum2 = 0;
    for (int a = 1; a <= t.Count(); ++a) {
      sum1 += t.Amplitude(a, 1);
      sum2 += t.Amplitude(a, 2);
    }
    const PsvCoefficients bare = PsvInterfaceCoefficients(p, kAir, kCrust);
    EXPECT_NEAR(sum1, bare.C(3, 3), 2e-5) << p;
    EXPECT_NEAR(sum2, bare.C(4, 3), 2e-5) << p;
  }
}

TEST(PArrivalTable, WaterMultiplesOfAHalfSpace) {
  CrustModel crust;
  crust.Source = kCrust;
  crust.Water = kWater;
  crust.Air = kAir;
  crust.WaterDepth = 3;
  const float p = 0.05f;
  const ArrivalTable t = PArrivalTable(crust, p, 1000);
  ASSERT_EQ(t.Capacity(), 25);
  // The multiples decay slowly: the table fills, and the 25th multiple
  // replaces the 24th in the last entry.
  ASSERT_EQ(t.Count(), 25);
  const double dw = 2 * 3 * std::sqrt(1 - p * p * 1.5 * 1.5) / 1.5;
  for (int a = 2; a < t.Count(); ++a) EXPECT_NEAR(t.Delay(a), (a - 1) * dw, 1e-4);
  EXPECT_NEAR(t.Delay(25), 25 * dw, 1e-4);
  // Zero frequency: the water adds nothing; what the table leaves out is
  // bounded by the geometric tail from the 24th multiple on.
  const PsvCoefficients c = PsvInterfaceCoefficients(p, kWater, kCrust);
  const double ratio = std::fabs(c.C(1, 1) * c.FreeSurface);
  const double tail = std::fabs(c.C(3, 1) * c.C(1, 3)) * std::pow(ratio, 23) / (1 - ratio);
  double sum = 0;
  for (int a = 1; a <= t.Count(); ++a) sum += t.Amplitude(a, 1);
  const PsvCoefficients bare = PsvInterfaceCoefficients(p, kAir, kCrust);
  EXPECT_NEAR(sum, bare.C(3, 3), tail + 1e-5);
  // A short time limit allows fewer multiples.
  EXPECT_EQ(PArrivalTable(crust, p, static_cast<float>(3.5 * dw)).Count(), 1 + 3);
}

TEST(PArrivalTable, Complete4And6LegReverberationsThenSimpleFromK4) {
  const float p = 0.06f;
  const CrustModel crust = TwoLayers(0, 3);
  const double tP = 5 * VerticalCosine(p, kSlowLayer.Vp) / kSlowLayer.Vp;
  const double tS = 5 * VerticalCosine(p, kSlowLayer.Vs) / kSlowLayer.Vs;
  const ArrivalTable t = PArrivalTable(crust, p, 60);
  auto count = [&](double delay) {
    int n = 0;
    for (int a = 1; a <= t.Count(); ++a) n += std::fabs(t.Delay(a) - delay) < 1e-4;
    return n;
  };
  EXPECT_EQ(count(2 * tP), 1);           // k = 1, simple
  EXPECT_EQ(count(4 * tP), 1);           // m = 2 complete only; no simple k = 2
  EXPECT_EQ(count(3 * tP + 3 * tS), 1);  // m = 3, k = 3 S legs
  EXPECT_EQ(count(8 * tP), 1);           // simple k = 4
  EXPECT_EQ(count(4 * (tP + tS)), 1);
  EXPECT_EQ(count(8 * tS), 1);
  // Reverberations 1 keeps only the simple sequences, each k while within
  // the limit 4 tS: k = 1 and 2 all three, k = 3 only 6 tP.
  const ArrivalTable simple = PArrivalTable(TwoLayers(0, 1), p, static_cast<float>(4 * tS + 1e-3));
  EXPECT_EQ(simple.Count(), 1 + 3 + 3 + 1);
}

TEST(ShArrivalTable, ZeroFrequencyLimitAndSize) {
  CrustModel crust = TwoLayers(0, 1);
  const float p = 0.1f;
  const ArrivalTable t = ShArrivalTable(crust, p, 1000, 150);
  double sum = 0;
  for (int a = 1; a <= t.Count(); ++a) {
    sum += t.Amplitude(a, 1);
    EXPECT_EQ(t.Amplitude(a, 2), 0);
  }
  EXPECT_NEAR(sum, 1.0, 1e-5);  // SH reflects with 1 at the free surface
  const double dS = 2 * 5 * VerticalCosine(p, kSlowLayer.Vs) / kSlowLayer.Vs;
  EXPECT_NEAR(t.Delay(3), 2 * dS, 1e-4);
  EXPECT_EQ(ShArrivalTable(crust, p, static_cast<float>(2.5 * dS), 150).Count(), 3);
  EXPECT_EQ(ShArrivalTable(crust, p, 1000, 4).Count(), 5);
}

}  // namespace
}  // namespace krv
