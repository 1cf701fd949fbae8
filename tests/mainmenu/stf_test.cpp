/*
 * Checks how a source time function is normalised and how it is drawn. NormaliseStf works on the
 * source in place: it divides the amplitudes by their sum, moves that sum into the moment when its
 * first argument is true, and turns the mechanism when the overall sign is negative. The drawing
 * tests then use amplitudes that already sum to one, built by the same helper.
 */
#include "mainmenu/stf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace krv {
namespace {

constexpr double kDeg = kPi / 180;

Source WithAmplitudes(std::initializer_list<float> amplitudes, float moment = 1e18f) {
  Source s;
  s.NTau = static_cast<int>(amplitudes.size());
  int k = 0;
  // Atau counts from 1, so k is raised before it is used.
  for (float a : amplitudes) s.Atau(++k) = a;
  s.Moment = moment;
  s.SourceParams(1) = static_cast<float>(40 * kDeg);
  s.SourceParams(2) = static_cast<float>(55 * kDeg);
  s.SourceParams(3) = static_cast<float>(70 * kDeg);
  s.SourceParams(11) = 1;  // Mne
  return s;
}

TEST(NormaliseStf, ScalesToUnitSumAndMeasuresCentroidAndDuration) {
  Source s = WithAmplitudes({2, 2}, 1);
  s.Atau(3) = 7;  // beyond NTau: cleared
  const StfMeasure m = NormaliseStf(true, 1.5f, s);
  EXPECT_FLOAT_EQ(s.Atau(1), 0.5f);
  EXPECT_FLOAT_EQ(s.Atau(2), 0.5f);
  EXPECT_EQ(s.Atau(3), 0);
  EXPECT_FLOAT_EQ(s.Moment, 4);
  EXPECT_FALSE(m.reset);
  // Equal weights on elements 1 and 2 give a mean index of 1.5, times the 1.5 s step.
  EXPECT_NEAR(m.centroid, 1.5 * 1.5, 1e-6);
  // The mean squared index is (1 + 4) / 2 = 2.5, and 1/6 is the variance of a triangle whose
  // half-width is one step. Less 1.5 squared this leaves 0.4167, so the duration is 4 * 1.5 *
  // 0.6455 = 3.87 s.
  EXPECT_NEAR(m.duration, 4 * 1.5 * std::sqrt(2.5 + 1.0 / 6 - 2.25), 1e-5);

  // With false the amplitudes are still divided by their sum of 4, but the moment stays as it was.
  Source kept = WithAmplitudes({1, 2, 1});
  NormaliseStf(false, 1, kept);
  EXPECT_FLOAT_EQ(kept.Moment, 1e18f);
  EXPECT_FLOAT_EQ(kept.Atau(2), 0.5f);
}

TEST(NormaliseStf, ResetsAFunctionThatSumsToNothing) {
  Source zero = WithAmplitudes({0, 0, 0});
  StfMeasure m = NormaliseStf(true, 1, zero);
  EXPECT_TRUE(m.reset);
  EXPECT_EQ(zero.Atau(1), 1);
  EXPECT_FLOAT_EQ(zero.Moment, 1e18f);  // not rescaled after a reset
  EXPECT_EQ(StfResetNote(2), "    NOTE: STF=0; resetting ATAU(1,2)");

  // The others sum to -1, so the reset alone would still leave nothing.
  Source cancelling = WithAmplitudes({1, -1});
  m = NormaliseStf(false, 1, cancelling);
  EXPECT_TRUE(m.reset);
  EXPECT_EQ(cancelling.Atau(1), 1);
  EXPECT_EQ(cancelling.Atau(2), 0);

  Source none;
  none.NTau = 0;
  none.Atau(1) = 3;
  NormaliseStf(false, 1, none);
  EXPECT_EQ(none.NTau, 1);
  EXPECT_EQ(none.Atau(1), 1);
}

// A negative time function, or a negative moment, is the reversed source:
// the sign goes into the mechanism and the moment stays positive.
TEST(NormaliseStf, PutsTheSignOfAReversedSourceIntoTheMechanism) {
  Source negativeSum = WithAmplitudes({-1, -2, -1}, 1);
  NormaliseStf(true, 1, negativeSum);
  EXPECT_FLOAT_EQ(negativeSum.Atau(2), 0.5f);
  EXPECT_FLOAT_EQ(negativeSum.Moment, 4);
  // Reversal adds 180 degrees to the rake of 70.
  EXPECT_NEAR(negativeSum.SourceParams(3) / kDeg, 250, 1e-4);
  EXPECT_EQ(negativeSum.SourceParams(11), -1);

  Source negativeMoment = WithAmplitudes({1}, -3e18f);
  NormaliseStf(false, 1, negativeMoment);
  EXPECT_FLOAT_EQ(negativeMoment.Moment, 3e18f);
  EXPECT_NEAR(negativeMoment.SourceParams(3) / kDeg, 250, 1e-4);

  Source both = WithAmplitudes({-2}, -1);  // two reversals cancel
  NormaliseStf(true, 1, both);
  EXPECT_FLOAT_EQ(both.Moment, 2);
  EXPECT_NEAR(both.SourceParams(3) / kDeg, 70, 1e-4);
}

TEST(SourceTimeFunctionGeometry, DrawsTrianglePeaksOverTheBaseLine) {
  Array1<Source, kMaxSources> sources;
  sources(1) = WithAmplitudes({0.25f, 0.5f, 0.25f}, 1);
  sources(2) = WithAmplitudes({1}, 0.25f);
  sources(2).SourceParams(5) = 2;  // 2 s later
  DisplayConfig screen;
  screen.XMax = 639;
  screen.YMax = 479;
  screen.TextRows = 30;
  const StfPlotGeometry g = SourceTimeFunctionGeometry(sources, 2, 1, screen, 10, 60, false);
  ASSERT_EQ(g.curves.size(), 2u);
  // Element k peaks k steps after the start, at 10 pixels a second from x = 10. Heights follow
  // amplitude times moment on one scale for both sources: 0.5 * 1 rises 60 pixels, 0.25 * 1 rises
  // 30.
  EXPECT_EQ(g.curves[0], (Polyline{{10, 455}, {20, 425}, {30, 395}, {40, 425}, {50, 455}}));
  // The 2 s delay moves the start to x = 30, and 1 * 0.25 again rises 30 pixels.
  EXPECT_EQ(g.curves[1], (Polyline{{30, 455}, {40, 425}, {50, 455}}));
  ASSERT_EQ(g.ticks.size(), 13u);  // 0, 5, ... 60 s
  EXPECT_EQ(g.ticks.back().from, (PixelPoint{610, 479}));
  EXPECT_EQ(g.baseLine, (Polyline{{10, 455}, {610, 455}}));
  EXPECT_EQ(g.label, "Tics: 5s   ");
  EXPECT_EQ(g.labelRow, 29);
  // The label and the quit hint together must end by column 80.
  EXPECT_LE(g.labelCol + static_cast<int>(g.label.size() + std::string(kStfQuitHint).size()) - 1,
            80);

  EXPECT_EQ(SourceTimeFunctionGeometry(sources, 2, 1, screen, 10, 60, true).label,
            "Tics: 5s-LP 1s-SP   ");
  sources(1).Moment = sources(2).Moment = 0;  // nothing to scale: the axis alone
  EXPECT_TRUE(SourceTimeFunctionGeometry(sources, 2, 1, screen, 10, 60, false).curves.empty());
}

}  // namespace
}  // namespace krv
