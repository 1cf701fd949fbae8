#include "mainmenu/realign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "shared/sample_store.h"

namespace krv {
namespace {

// A smooth one-sided pulse of n samples.
std::vector<float> Pulse(int n, int width) {
  std::vector<float> x(static_cast<std::size_t>(n), 0.0f);
  for (int k = 0; k < width && k < n; ++k) {
    x[static_cast<std::size_t>(k)] = static_cast<float>(std::sin(kPi * (k + 0.5) / width));
  }
  return x;
}

// One seismogram of `points` data samples in memory whose synthetic is a
// pulse and whose data is the same pulse starting at sample `arrival`,
// `dataScale` times as large.
struct OneSeismogram {
  OneSeismogram(int points, int synthPoints, int arrival, float dataScale) {
    common = std::make_unique<ChainCommon>();
    ChainCommon& c = *common;
    c.data.StationCount = 1;
    c.stores.TracesInMemory = 1;
    c.stores.SampleStore.Resize(2 * points);
    Seismogram& s = c.seis(1);
    s.DataPoints = points;
    s.SynthPoints = synthPoints;
    s.Magnification = 1;
    s.Polarity = 1;
    s.SampleInterval = 1;
    s.StationTypeCode = Pdt::WWLP;
    s.InUse = true;
    s.SeismogramWeight = 1;
    s.Po1 = s.Po2 = 40;
    s.WindowLength = 20;
    s.AmplitudeFactor = 1;
    c.pdt(1).PdtPresent = true;

    std::vector<float> synthetic = Pulse(synthPoints, 12);
    std::vector<float> observed(static_cast<std::size_t>(points), 0.0f);
    for (int k = 0; k < synthPoints && arrival - 1 + k < points; ++k) {
      observed[static_cast<std::size_t>(arrival - 1 + k)] =
          dataScale * synthetic[static_cast<std::size_t>(k)];
    }
    EXPECT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 0, 1, observed).ok());
    EXPECT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 1, 1, synthetic).ok());
  }
  Seismogram& seis() { return common->seis(1); }
  std::unique_ptr<ChainCommon> common;
};

PdtWindowSettings Asking(float window, float tolerance) {
  PdtWindowSettings settings;
  settings.TimeWindow(1) = window;
  settings.Tolerance(1) = tolerance;
  return settings;
}

TEST(RealignAutomatically, FindsAShiftedPulse) {
  for (int arrival : {36, 40, 43, 45}) {
    OneSeismogram one(120, 30, arrival, 1);
    ASSERT_TRUE(RealignAutomatically(*one.common, Asking(20, 5)).ok());
    EXPECT_EQ(one.seis().Po2, arrival);
  }
  OneSeismogram far(120, 30, 50, 1);  // beyond the tolerance: the nearest lag that overlaps best
  ASSERT_TRUE(RealignAutomatically(*far.common, Asking(20, 5)).ok());
  EXPECT_EQ(far.seis().Po2, 45);
}

// After a run that scaled the synthetic to half the data, the residual
// variance of the aligned window is that of the data times the amplitude
// factor against the synthetic: zero here. Left unscaled, the data would be
// twice the synthetic and the t-test would compare it with variances that
// were scaled.
TEST(RealignAutomatically, ResidualVarianceUsesTheAmplitudeFactor) {
  OneSeismogram one(120, 30, 43, 2);
  one.seis().AmplitudeFactor = 0.5f;
  one.seis().ResidualVariance = 99;
  one.common->inversion.TTestOn = true;
  one.common->inversion.AmplitudeMatching = true;
  ASSERT_TRUE(RealignAutomatically(*one.common, Asking(20, 5)).ok());
  EXPECT_EQ(one.seis().Po2, 43);
  EXPECT_NEAR(one.seis().ResidualVariance, 0, 1e-12);

  TracePair traces;
  ASSERT_TRUE(FetchTracePair(*one.common, 1, traces).ok());
  one.seis().AmplitudeFactor = 1;  // what the scaled data gives by hand with a factor of 1
  EXPECT_GT(WindowResidualVariance(one.seis(), traces.observed, traces.synthetic, true), 0.1);
}

TEST(RealignAutomatically, LeavesWhatItIsNotAskedToMove) {
  OneSeismogram notInUse(120, 30, 43, 1);
  notInUse.seis().InUse = false;
  ASSERT_TRUE(RealignAutomatically(*notInUse.common, Asking(20, 5)).ok());
  EXPECT_EQ(notInUse.seis().Po2, 40);

  OneSeismogram noTolerance(120, 30, 43, 1);
  EXPECT_FALSE(AnyRealignmentAsked(Asking(20, 0), noTolerance.common->pdt));
  ASSERT_TRUE(RealignAutomatically(*noTolerance.common, Asking(20, 0)).ok());
  EXPECT_EQ(noTolerance.seis().Po2, 40);

  OneSeismogram reversed(120, 30, 43, -1);  // only negative correlations: Po2 stays
  ASSERT_TRUE(RealignAutomatically(*reversed.common, Asking(20, 5)).ok());
  EXPECT_EQ(reversed.seis().Po2, 40);
}

TEST(BestAlignment, EqualCorrelationsKeepTheLowerLag) {
  Seismogram s;
  s.DataPoints = 20;
  s.SampleInterval = 1;
  s.Po1 = s.Po2 = 10;
  const std::vector<float> synthetic{1};
  std::vector<float> observed(20, 0.0f);
  observed[8] = observed[10] = 1;  // samples 9 and 11
  EXPECT_EQ(BestAlignment(s, observed, synthetic, 1, 2), 9);
  EXPECT_EQ(CrossCorrelationAtLag(0, 5, 20, observed, synthetic), 0);   // before the data
  EXPECT_EQ(CrossCorrelationAtLag(21, 5, 20, observed, synthetic), 0);  // after it
}

TEST(WindowResidualVariance, ShapeMatchingComparesEachTraceByItsRms) {
  Seismogram s;
  s.Po2 = 3;
  s.WindowLength = 2;
  s.DataRms = 2;
  s.SynthRms = 4;
  s.AmplitudeFactor = 10;  // cancels in shape matching
  const std::vector<float> observed{0, 0, 2, 4, 9};
  const std::vector<float> synthetic{4, 4};
  // (1 - 1)^2 + (2 - 1)^2 over 2.
  EXPECT_FLOAT_EQ(WindowResidualVariance(s, observed, synthetic, false), 0.5f);
  s.SynthRms = 0;  // a trace without rms adds nothing
  EXPECT_FLOAT_EQ(WindowResidualVariance(s, observed, synthetic, false), 2.5f);
  s.WindowLength = 0;
  EXPECT_EQ(WindowResidualVariance(s, observed, synthetic, false), 0);
}

TEST(Windows, ClampAndAutomaticWindows) {
  Seismogram s;
  s.DataPoints = 100;
  s.SynthPoints = 30;
  s.Po1 = 0;
  s.Po2 = 150;
  s.WindowLength = 10;
  ClampStationWindow(s);
  EXPECT_EQ(s.Po1, 1);
  EXPECT_EQ(s.Po2, 100);
  EXPECT_EQ(s.WindowLength, 0);
  s.Po2 = 50;
  s.WindowLength = 80;
  ClampStationWindow(s);
  EXPECT_EQ(s.WindowLength, 30);

  Array1<Seismogram, kMaxSeismograms> seis;
  for (int i = 1; i <= 4; ++i) {
    seis(i).DataPoints = 200;
    seis(i).SynthPoints = 100;
    seis(i).Po2 = 10;
    seis(i).SampleInterval = 0.5f;
    seis(i).SeismogramWeight = 1;
    seis(i).WindowLength = 20;
  }
  seis(2).StationTypeCode = Pdt::WWLS;
  seis(3).StationTypeCode = Pdt::WWSP;
  seis(4).WindowLength = 0;  // a seismogram without a window is never given one
  seis(1).StationTypeCode = seis(4).StationTypeCode = Pdt::WWLP;
  Array1<float, kMaxPdt> time;
  time(1) = 30;
  time(2) = -1;
  time(3) = 0;
  ApplyPdtWindows(seis, 4, time);
  EXPECT_EQ(seis(1).WindowLength, 60);
  EXPECT_EQ(seis(2).WindowLength, 0);
  EXPECT_EQ(seis(3).WindowLength, 20);
  EXPECT_EQ(seis(4).WindowLength, 0);
  time(1) = 100;  // 200 samples: cut to the synthetic
  ApplyPdtWindows(seis, 1, time);
  EXPECT_EQ(seis(1).WindowLength, 100);
}

}  // namespace
}  // namespace krv
