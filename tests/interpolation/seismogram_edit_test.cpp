#include "interpolation/seismogram_edit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/helpers.h"

namespace krv {
namespace {

EditedSeismogram Trace(int n, float dt, float t0 = 0) {
  EditedSeismogram s;
  s.X = Vector1<float>(n);
  s.Dt = dt;
  s.T0 = t0;
  s.T1 = t0 + static_cast<float>(n - 1) * dt;
  return s;
}

TEST(SetCutWindow, PickAndWindowAroundThePrediction) {
  const PdtDefaults d = InitialPdtDefaults();
  EditedSeismogram s = Trace(400, 0.5f, 500);
  s.Predicted = 600;  // 100 s after T0
  SetCutWindow(s, d(1));
  EXPECT_EQ(WindowLengthsOf(d(1), 0.5f).Length, 119);
  EXPECT_EQ(WindowLengthsOf(d(1), 0.5f).Lead, 19);
  EXPECT_EQ(s.Pick, 201);
  EXPECT_EQ(s.First, 182);
  EXPECT_EQ(s.Last, 301);
  // No prediction: the pick falls outside the trace and becomes 1.
  s.Predicted = 0;
  SetCutWindow(s, d(1));
  EXPECT_EQ(s.Pick, 1);
  EXPECT_EQ(s.First, 1);
  EXPECT_EQ(s.Last, 120);
  // A lead and a length of 0 s still keep the pick in a window of 2 samples.
  PdtDefault none = d(1);
  none.Lead = 0;
  none.Length = 0;
  s.Predicted = 600;
  SetCutWindow(s, none);
  EXPECT_EQ(s.First, 201);
  EXPECT_EQ(s.Last, 202);
  // Near the end the window stops at the last sample.
  s.Predicted = 690;
  SetCutWindow(s, d(1));
  EXPECT_EQ(s.Pick, 381);
  EXPECT_EQ(s.Last, 400);
  // A lead of 30 s before a length of 15 s (GDSP, 0.05 s): the window of
  // 300 samples ends at the pick, which it would otherwise miss.
  PdtDefault early = d(6);
  early.Lead = 30;
  early.Length = 15;
  EditedSeismogram sp = Trace(3000, 0.05f, 500);
  sp.Predicted = 600;
  SetCutWindow(sp, early);
  EXPECT_EQ(sp.Pick, 2001);
  EXPECT_EQ(sp.First, 1702);
  EXPECT_EQ(sp.Last, 2001);
}

TEST(CutAndPick, RefusedOnTheWrongSideAndKeepingTheLength) {
  const PdtDefaults d = InitialPdtDefaults();
  EditedSeismogram s = Trace(400, 0.5f, 500);
  s.Predicted = 600;
  SetCutWindow(s, d(1));  // pick 201, window 182..301
  s.Cursor = 210;
  EXPECT_EQ(CutWindow(s, d(1)), CutOutcome::IllegalLeft);  // after the pick
  s.Cursor = 50;  // further before the pick than the length: the window reaches it
  EXPECT_EQ(CutWindow(s, d(1)), CutOutcome::Cut);
  EXPECT_EQ(s.First, 50);
  EXPECT_EQ(s.Last, 201);
  s.Cursor = 150;
  EXPECT_EQ(CutWindow(s, d(1)), CutOutcome::Cut);  // the length goes along
  EXPECT_EQ(s.First, 150);
  EXPECT_EQ(s.Last, 269);
  s.RightCutMode = true;
  s.Cursor = 190;
  EXPECT_EQ(CutWindow(s, d(1)), CutOutcome::IllegalRight);  // before the pick
  s.Cursor = 250;
  EXPECT_EQ(CutWindow(s, d(1)), CutOutcome::Cut);
  EXPECT_EQ(s.Last, 250);
  EXPECT_FALSE(s.KeepLength);
  s.RightCutMode = false;
  s.Cursor = 160;
  EXPECT_EQ(CutWindow(s, d(1)), CutOutcome::Cut);  // a left cut now keeps the end
  EXPECT_EQ(s.First, 160);
  EXPECT_EQ(s.Last, 250);

  s.Cursor = 155;
  EXPECT_EQ(PickPhase(s), PickOutcome::BeforeStart);
  s.Cursor = 251;
  EXPECT_EQ(PickPhase(s), PickOutcome::BeyondEnd);
  s.Cursor = 170;
  EXPECT_EQ(PickPhase(s), PickOutcome::Picked);
  EXPECT_EQ(s.Pick, 170);
  MoveCursor(s, -500);
  EXPECT_EQ(s.Cursor, 1);
  MoveCursor(s, 1000);
  EXPECT_EQ(s.Cursor, 400);
}

TEST(FilterTrace, LengthsAndDecimation) {
  for (const auto& [n, k] :
       {std::pair{300, 512}, {257, 512}, {256, 256}, {1025, 2048}, {2049, 4096}, {3072, 4096}}) {
    EXPECT_EQ(FilterLength(n), k) << n;
  }
  EXPECT_EQ(DecimationFactor(12.5f, 1.0f), 1);  // 1 s is not twice 1 s
  EXPECT_EQ(DecimationFactor(12.5f, 0.5f), 2);
  EXPECT_EQ(DecimationFactor(5, 0.05f), 8);
  EXPECT_EQ(DecimationFactor(0, 0.05f), 1);
  EXPECT_EQ(DecimationFactor(10, 0.2f), 4);  // GDBP: 0.8 s
}

// The amplitude of the sine of period `period` that fits x(first..last) best.
double FittedAmplitude(const Vector1<float>& x, float dt, double period, int first, int last) {
  double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
  for (int j = first; j <= last; ++j) {
    const double w = 2 * kPi * (j - 1) * static_cast<double>(dt) / period;
    const double s = std::sin(w), c = std::cos(w);
    ss += s * s;
    sc += s * c;
    cc += c * c;
    xs += x(j) * s;
    xc += x(j) * c;
  }
  const double det = ss * cc - sc * sc;
  const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
  return std::hypot(a, b);
}

// |H| of a three-pole Butterworth section at frequency f with corner fc.
double LowPassGain(double f, double fc) { return 1 / std::sqrt(1 + std::pow(f / fc, 6)); }
double HighPassGain(double f, double fc) { return 1 / std::sqrt(1 + std::pow(fc / f, 6)); }

// A sine in the pass band comes out with the amplitude the filter's
// response gives it, at the sample interval after decimation, in the units
// it went in with.
TEST(FilterTrace, SineInThePassBandKeepsItsAmplitude) {
  const PdtDefaults d = InitialPdtDefaults();
  const struct {
    int pdt, n;
    double period;
    float decimatedDt;
  } cases[] = {{1, 2400, 30, 1.0f}, {4, 1200, 30, 1.0f}, {6, 3072, 10, 0.4f}, {7, 3000, 25, 0.8f}};
  for (const auto& c : cases) {
    const PdtDefault& pd = d(c.pdt);
    for (const FilterKind kind :
         {FilterKind::HighPass, FilterKind::LowPass, FilterKind::BandPass}) {
      SCOPED_TRACE(::testing::Message() << "PDT " << c.pdt << " filter " << static_cast<int>(kind));
      EditedSeismogram s = Trace(c.n, pd.Dt);
      for (int j = 1; j <= c.n; ++j) {
        s.X(j) = static_cast<float>(250 * std::sin(2 * kPi * (j - 1) * pd.Dt / c.period + 0.3));
      }
      const FilteredTrace f = FilterTrace(s, kind, pd);
      const double frequency = 1 / c.period;
      double expected = 250;
      if (kind != FilterKind::LowPass) expected *= HighPassGain(frequency, 1 / pd.HighPass);
      if (kind != FilterKind::HighPass) expected *= LowPassGain(frequency, 1 / pd.LowPass);
      const bool decimated = kind != FilterKind::HighPass;
      EXPECT_FLOAT_EQ(f.Dt, decimated ? c.decimatedDt : pd.Dt);
      EXPECT_EQ(f.X.size(), (c.n - 1) / f.Decimation + 1);
      const int n = f.X.size();
      EXPECT_NEAR(FittedAmplitude(f.X, f.Dt, c.period, n / 4, 3 * n / 4), expected,
                  0.002 * expected);
    }
  }
}

TEST(FilterTrace, EachFilterOnceAndAcceptingResetsThePick) {
  const PdtDefaults d = InitialPdtDefaults();
  EditedSeismogram s = Trace(1000, 0.5f, 100);
  s.Predicted = 300;
  for (int j = 1; j <= s.N(); ++j) s.X(j) = static_cast<float>(std::sin(j * 0.1));
  SetCutWindow(s, d(1));
  EXPECT_EQ(s.Pick, 401);
  FilteredTrace low = FilterTrace(s, FilterKind::LowPass, d(1));
  EXPECT_EQ(low.HighPass, 0);
  EXPECT_EQ(low.LowPass, 12.5f);
  AcceptFilter(s, low, d(1));
  EXPECT_FLOAT_EQ(s.Dt, 1.0f);
  EXPECT_EQ(s.N(), 500);
  EXPECT_EQ(s.Pick, 201);  // set again at the new interval
  EXPECT_EQ(s.LowPassUsed, 12.5f);
  // A band-pass now applies only the high-pass that is left.
  FilteredTrace band = FilterTrace(s, FilterKind::BandPass, d(1));
  EXPECT_EQ(band.HighPass, 70);
  EXPECT_EQ(band.LowPass, 0);
  EXPECT_EQ(band.Decimation, 1);
  AcceptFilter(s, band, d(1));
  EXPECT_TRUE(FilterTrace(s, FilterKind::HighPass, d(1)).AlreadyFiltered);
}

TEST(FilterTrace, AStopLeavesNothingDone) {
  const PdtDefaults d = InitialPdtDefaults();
  EditedSeismogram s = Trace(100, 1);
  const FilteredTrace f = FilterTrace(s, FilterKind::BandPass, d(4), [] { return true; });
  EXPECT_TRUE(f.Stopped);
  EXPECT_EQ(f.X.size(), 0);
}

TEST(RotateToSh, ShiftsAddUpAndTheLastSampleRepeats) {
  Vector1<float> w(5);
  for (int j = 1; j <= 5; ++j) w(j) = static_cast<float>(j);
  ShiftComponentLeft(w);
  ShiftComponentLeft(w);
  const float expected[] = {3, 4, 5, 5, 5};
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(w(j), expected[j - 1]) << j;
  // Back-azimuth 90: the event lies east, the wave travels west, and its
  // right is north.
  const float north[] = {1, 0}, east[] = {0, 1};
  const Vector1<float> sh = RotateToSh(north, east, 90);
  EXPECT_NEAR(sh(1), 1, 1e-6);
  EXPECT_NEAR(sh(2), 0, 1e-6);
}

TEST(ShiftTraceLevel, AddsToEverySample) {
  EditedSeismogram s = Trace(3, 1);
  s.X(2) = 5;
  ShiftTraceLevel(s, -2);
  EXPECT_EQ(s.X(1), -2);
  EXPECT_EQ(s.X(2), 3);
  EXPECT_EQ(PeakAmplitude(s.X, 1, 3), 3);
}

}  // namespace
}  // namespace krv
