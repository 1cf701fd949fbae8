#include "setup/elementary_seismograms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace krv {
namespace {

TEST(PlaceResponse, DelayedByOneSampleAndZeroBeyondTheComputedSamples) {
  std::vector<float> computed(256);
  for (int k = 0; k < 256; ++k) computed[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
  const Vector1<float> placed = PlaceResponse(computed, 2.0f, 640);
  ASSERT_EQ(placed.size(), 640);
  EXPECT_EQ(placed(1), 0);
  EXPECT_EQ(placed(2), 0.5f);
  EXPECT_EQ(placed(257), 128.0f);
  for (int k = 258; k <= 640; ++k) ASSERT_EQ(placed(k), 0) << k;
}

TEST(SumArrivals, DelayedCopiesOfTheResponse) {
  // A response that is a ramp: linear interpolation between samples is exact.
  std::vector<float> ramp(40);
  for (int k = 0; k < 40; ++k) ramp[static_cast<std::size_t>(k)] = static_cast<float>(k);
  ArrivalTable table(4);
  const float dt = 0.5f;
  table.Append(0.0f, 1.0f, 0.0f);
  table.Append(2.25f, -0.5f, 0.0f);  // 4.5 samples later
  table.Append(3.0f, 0.005f, 1.0f);  // below 1 % of the strongest of column 1
  table.Append(100.0f, 0.8f, 0.0f);  // beyond the seismogram
  const Vector1<float> e = SumArrivals(table, 1, ramp, 30, dt);
  ASSERT_EQ(e.size(), 30);
  auto r = [&](double k) {
    return k >= 1 && k <= 40 ? k - 1 : 0.0;
  };  // the ramp at a fractional sample
  for (int j = 1; j <= 29; ++j) {
    double expected = r(j);
    if (j - 4.5 >= 1) expected += -0.5 * r(j - 4.5);
    EXPECT_NEAR(e(j), expected, 1e-5) << j;
  }
  // Column 2: only the arrival of amplitude 1, 6 samples later.
  const Vector1<float> e2 = SumArrivals(table, 2, ramp, 30, dt);
  for (int j = 1; j <= 29; ++j) EXPECT_NEAR(e2(j), j > 6 ? r(j - 6) : 0.0, 1e-5) << j;
}

TEST(SumArrivals, ResponseShorterThanTheSeismogramEndsInZeros) {
  ArrivalTable table(1);
  table.Append(0.0f, 2.0f, 0.0f);
  const std::vector<float> response = {0, 1, 1, 1};
  const Vector1<float> e = SumArrivals(table, 1, response, 10, 1.0f);
  const float expected[] = {0, 2, 2, 2, 0, 0, 0, 0, 0, 0};
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(e(j), expected[j - 1]) << j;
}

TEST(StfTriangle, Cases) {
  const Vector1<float> t = StfTriangle(1.25f, 0.5f);  // tau' = 2.5 dt
  const float expected[] = {0, 0.16f, 0.32f, 0.32f, 0.16f, 0};
  ASSERT_EQ(t.size(), 6);
  for (int m = 1; m <= 6; ++m) EXPECT_NEAR(t(m), expected[m - 1], 1e-6);
  const Vector1<float> shift = StfTriangle(0.4f, 0.5f);  // at most dt: a shift by one sample
  ASSERT_EQ(shift.size(), 3);
  EXPECT_EQ(shift(1), 0);
  EXPECT_EQ(shift(2), 1);
  EXPECT_EQ(shift(3), 0);
  for (float tau : {1.0f, 3.3f, 7.9f}) {
    double sum = 0;
    for (float v : StfTriangle(tau, 0.25f)) sum += v;
    EXPECT_NEAR(sum, 1.0, 0.02) << tau;
  }
}

TEST(ConvolveWithTriangle, ImpulseGivesTheTriangleAndAreaIsKept) {
  const Vector1<float> tri = StfTriangle(2.0f, 0.5f);
  std::vector<float> trace(20, 0.0f);
  trace[3] = 2;
  const Vector1<float> out = ConvolveWithTriangle(trace, tri.Span(1, tri.size()), 20);
  for (int k = 1; k <= 20; ++k) {
    const int m = k - 3;
    EXPECT_FLOAT_EQ(out(k), m >= 1 && m <= tri.size() ? 2 * tri(m) : 0.0f) << k;
  }
  EXPECT_EQ(ConvolveWithTriangle(trace, tri.Span(1, tri.size()), 5).size(), 5);
}

// The directivity factor is 1 - (Vr/v) cos(psi), psi the angle between the
// rupture and the ray, both as unit vectors (north, east, down).
TEST(ApparentTau, DirectivityOfALineSource) {
  auto unit = [](double azimuthDeg, double plungeDeg) {
    const double a = azimuthDeg * M_PI / 180, p = plungeDeg * M_PI / 180;
    return std::vector<double>{std::cos(p) * std::cos(a), std::cos(p) * std::sin(a), std::sin(p)};
  };
  const Rupture rupture{2.5f, 30.0f, 20.0f};
  const SeismogramRay ray{true, 0.06f, 75.0f};
  const float vp = 6.5f, vs = 3.7f, tau = 2.0f;
  const Array1<float, 3> t = ApparentTau(ray, vp, vs, tau, rupture);
  const std::vector<double> r = unit(30, 20);
  struct Wave {
    int k;
    double v;
    bool up;
  } waves[] = {{1, vp, false}, {2, vp, true}, {3, vs, true}};
  for (const Wave& w : waves) {
    const double i = std::asin(0.06 * w.v);
    // A ray leaving at angle i from the downward vertical; upgoing rays point up.
    const double plunge = (w.up ? -1 : 1) * (90 - i * 180 / M_PI);
    const std::vector<double> n = unit(75, plunge);
    const double cosPsi = r[0] * n[0] + r[1] * n[1] + r[2] * n[2];
    EXPECT_NEAR(t(w.k), tau * (1 - 2.5 / w.v * cosPsi), 1e-5) << w.k;
  }
  // No rupture velocity: every wave sees tau.
  const Array1<float, 3> none = ApparentTau(ray, vp, vs, tau, Rupture{});
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(none(k), tau);
  // An SH seismogram has no third duration.
  EXPECT_EQ(ApparentTau(SeismogramRay{false, 0.1f, 10}, vp, vs, tau, rupture)(3), 0);
}

TEST(ApparentTau, RuptureTooFastIsFoundBeforeAnyConvolution) {
  // Straight down, faster than P: the direct P wave straight down has tau' < 0.
  const SeismogramRay rays[] = {{true, 0.05f, 10}, {true, 0.0f, 0}, {false, 0.1f, 200}};
  EXPECT_EQ(FirstRuptureTooFast(rays, 6.5f, 3.7f, 1.0f, Rupture{6.6f, 0, 90}), 2);
  EXPECT_EQ(FirstRuptureTooFast(rays, 6.5f, 3.7f, 1.0f, Rupture{2.0f, 0, 90}), 0);
}

TEST(IsSameInstrument, ResponseBlocksMustAgree) {
  ResponseBlock a;
  a.TypeCode = kRespPZ;
  a.Counts = {1, 1};
  a.RealsAfter = {2};
  a.Values = {0, 0, -1, 0};
  ResponseBlock b = a;
  InstrumentKey early;
  early.PhaseCode = 1;
  early.InstrumentCode = 1;  // a WWSSN code: the block still decides
  early.TStar = 1;
  early.SampleInterval = 0.5f;
  early.DataTypeFlags = 3;
  early.DataPoints = 200;
  early.Gain = 1500;
  early.Block = &a;
  InstrumentKey late = early;
  late.DataPoints = 150;
  late.Block = &b;
  EXPECT_TRUE(IsSameInstrument(late, early));
  b.Values[2] = -1.5f;  // another pole: another instrument
  EXPECT_FALSE(IsSameInstrument(late, early));
  b = a;
  late.DataPoints = 250;  // more points than the one that would lend
  EXPECT_FALSE(IsSameInstrument(late, early));
  late.DataPoints = 150;
  late.Gain = 3000;  // gains matter for codes up to 2
  EXPECT_FALSE(IsSameInstrument(late, early));
  late.InstrumentCode = early.InstrumentCode = 4;
  EXPECT_TRUE(IsSameInstrument(late, early));
  late.Block = nullptr;  // no block against a block
  EXPECT_FALSE(IsSameInstrument(late, early));
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

TEST(ElementarySeismogram, HalfSpaceUnderAirAndItsArrivalRecord) {
  CrustModel crust;
  crust.Source = {6.5f, 3.7f, 2.8f};
  crust.Air = {0.335f, 0.001f, 0.001f};
  std::vector<float> response(50, 0.0f);
  response[1] = 1;  // as placed: the impulse one sample late
  const ElementarySeismogram p =
      ComputeElementarySeismogram(crust, true, 0.06f, 40, 0.5f, response);
  ASSERT_EQ(p.Components.size(), 2u);
  EXPECT_FLOAT_EQ(p.Components[0](2),
                  p.Arrivals.Amplitude(1, 1));  // pP at the top of the half-space
  EXPECT_FLOAT_EQ(p.Components[1](2), p.Arrivals.Amplitude(1, 2));  // sP
  const ElementarySeismogram sh =
      ComputeElementarySeismogram(crust, false, 0.1f, 40, 0.5f, response);
  ASSERT_EQ(sh.Components.size(), 1u);
  EXPECT_NEAR(sh.Components[0](2), 1.0, 1e-5);  // SH reflects with 1 under air

  const std::string text = CrustalArrivalRecordText("ABCD ", 1, 4, p.Arrivals);
  const std::string first = text.substr(0, text.find('\n'));
  EXPECT_EQ(first, "Station ABCD   Phase  1 Inst  4");
  const std::size_t third = text.find('\n', first.size() + 1) + 1;
  const std::string arrival = text.substr(third, text.find('\n', third) - third);
  ASSERT_EQ(arrival.size(), 12u + 2 + 13 + 13);
  EXPECT_EQ(arrival.substr(0, 14), "       0.000  ");
  EXPECT_NEAR(std::stod(arrival.substr(14, 12)), p.Arrivals.Amplitude(1, 1), 1e-5);
  EXPECT_NEAR(std::stod(arrival.substr(27, 12)), p.Arrivals.Amplitude(1, 2), 1e-5);
}

}  // namespace
}  // namespace krv
