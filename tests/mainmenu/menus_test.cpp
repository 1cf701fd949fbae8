// The model menu and the realign/window dialogue, driven by keys.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/helpers.h"
#include "mainmenu/chain_fixture.h"
#include "mainmenu/model_menu.h"
#include "mainmenu/realign_screen.h"
#include "shared/sample_store.h"
#include "shared/ui.h"

namespace krv {
namespace {

using testing::ChainFixture;

constexpr double kDeg = kPi / 180;

ChainProgram RunModelMenu(Console& console, ChainCommon& common) {
  Ui ui(console, common.config);
  ui.SetScreenMode(0);
  ModelMenu(ui, common);
  return ChainProgram::End;
}

TEST(ModelMenu, KeysChangeTheModelOfTheCurrentSource) {
  ChainFixture f;
  ChainCommon& c = *f.common;
  c.crust.SourceTopDepth = 10;
  ASSERT_EQ(f.Run(RunModelMenu,
                  "h5\r"  // above the top of the half-space: 0.1 below it
                  "m0\r"
                  "m-3\r"  // a moment must be above 0
                  "n26\r"  // refused
                  "n3\r"
                  "t1\r2\r1\r"
                  "s45\r"
                  "y-30\r"
                  "\x1b")
                .next,
            ChainProgram::End);
  const Source& s = c.sources(1);
  EXPECT_FLOAT_EQ(s.SourceParams(4), 0.1f);
  EXPECT_FLOAT_EQ(s.Moment, 1e18f);
  EXPECT_EQ(s.NTau, 3);
  EXPECT_FLOAT_EQ(s.Atau(1), 0.25f);
  EXPECT_FLOAT_EQ(s.Atau(2), 0.5f);
  EXPECT_NEAR(s.SourceParams(1), 45 * kDeg, 1e-6);
  EXPECT_NEAR(s.SourceParams(7), -30 * kDeg, 1e-6);
  EXPECT_EQ(f.Text(10, 43, 7), "  10.10");  // the depth shown below sea level
}

TEST(ModelMenu, VariableRangesInTheOrderTyped) {
  ChainFixture f;
  ChainCommon& c = *f.common;
  Source& s = c.sources(1);
  s.AdjustmentMultipliers(5) = -2;  // left over from an earlier grid
  ASSERT_EQ(f.Run(RunModelMenu,
                  "vxh\r"
                  "30\r10\r5\r"
                  "15\r25\r2\r"
                  "vy\r"
                  "10\r40\r10\r"
                  "\x1b")
                .next,
            ChainProgram::End);
  EXPECT_EQ(s.VaryList, "Y");  // the second dialogue starts the list afresh
  EXPECT_NEAR(s.VaryBegin(4), 10 * kDeg, 1e-6);
  EXPECT_NEAR(s.VaryStep(4), 10 * kDeg, 1e-6);
  EXPECT_EQ(f.Text(13, 62, 17), " 10.0  40.0  10.0");
  EXPECT_FALSE(s.AdjustmentMultipliers(7) > 0);  // on the grid, not free
  EXPECT_GT(s.AdjustmentMultipliers(4), 0);      // H is no longer on a grid

  ChainFixture g;
  Source& t = g.common->sources(1);
  t.AdjustmentMultipliers(5) = -2;
  ASSERT_EQ(g.Run(RunModelMenu,
                  "vxh\r"
                  "30\r10\r5\r"
                  "15\r25\r2\r"
                  "\x1b")
                .next,
            ChainProgram::End);
  EXPECT_EQ(t.VaryList, "XH");
  EXPECT_FLOAT_EQ(t.VaryStep(3), -5);  // from 30 down to 10
  EXPECT_FLOAT_EQ(t.VaryBegin(1), 15);
  EXPECT_FALSE(t.AdjustmentMultipliers(6) > 0);
  EXPECT_LT(t.AdjustmentMultipliers(4), 0);
  EXPECT_FLOAT_EQ(t.AdjustmentMultipliers(5), 2);
}

TEST(ModelMenu, TensorElementsAreRescaledHoldingTheOneChanged) {
  ChainFixture f;
  ChainCommon& c = *f.common;
  c.inversion.MomentTensorMode = true;
  Source& s = c.sources(1);
  s.SourceParams(11) = 1;  // Mne
  ASSERT_EQ(f.Run(RunModelMenu,
                  "a1"
                  "0.6\r"
                  "\x1b"
                  "\x1b")
                .next,
            ChainProgram::End);
  EXPECT_FLOAT_EQ(s.SourceParams(8), 0.6f);
  EXPECT_NEAR(s.SourceParams(11), std::sqrt(1 - 0.5 * 0.36), 1e-6);
  EXPECT_FLOAT_EQ(s.Moment, 1e18f);
}

// One seismogram whose synthetic is a pulse and whose data is the pulse
// from sample 52, two samples after the alignment, after a run.
ChainFixture WithOneSeismogram() {
  ChainFixture f;
  ChainCommon& c = *f.common;
  c.protocol.RunCount = 1;
  c.data.StationCount = 1;
  c.pdt(1).PdtPresent = true;
  c.stores.TracesInMemory = 1;
  c.stores.SampleStore.Resize(400);
  Seismogram& s = c.seis(1);
  s.StationName = "ANMO";
  s.StationTypeCode = Pdt::WWLP;
  s.DataPoints = 200;
  s.SynthPoints = 60;
  s.SampleInterval = 1;
  s.Magnification = 1;
  s.Polarity = 1;
  s.InUse = true;
  s.SeismogramWeight = 1;
  s.AmplitudeFactor = 1;
  s.Po1 = s.Po2 = 50;
  s.WindowLength = 30;
  std::vector<float> syn(60, 0.0f), obs(200, 0.0f);
  for (int k = 0; k < 10; ++k)
    syn[static_cast<std::size_t>(k)] = static_cast<float>(std::sin(kPi * k / 10));
  for (int k = 0; k < 60; ++k)
    obs[static_cast<std::size_t>(51 + k)] = syn[static_cast<std::size_t>(k)];
  EXPECT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 0, 1, obs).ok());
  EXPECT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 1, 1, syn).ok());
  return f;
}

ChainProgram RunRealign(Console& console, ChainCommon& common) {
  Ui ui(console, common.config);
  ui.SetScreenMode(0);
  PdtWindowSettings windows;
  RealignWindowMenu(ui, common, windows);
  return ChainProgram::End;
}

TEST(RealignByHand, MovesTheSyntheticAndTheWindowByTheStep) {
  struct Case {
    const char* keys;
    int po2, window;
  };
  const char* start = "0\r1\r1\rn\r";  // realign, by hand, from seismogram 1, not normalised
  const Case cases[] = {
      {"lll\x1b", 47, 30},
      {"fffffffffl\x1b", 40, 30},       // nine steps up: 10
      {"ffffffffffcr\x1b", 50, 50},     // 20 in windowing
      {"ffffffffffcrrrr\x1b", 50, 60},  // no longer than the synthetic
      {"pl\x1b", 49, 30},               // back from the first seismogram stays on it
  };
  for (const Case& c : cases) {
    ChainFixture f = WithOneSeismogram();
    ASSERT_EQ(f.Run(RunRealign, std::string(start) + c.keys).next, ChainProgram::End) << c.keys;
    EXPECT_EQ(f.common->seis(1).Po2, c.po2) << c.keys;
    EXPECT_EQ(f.common->seis(1).WindowLength, c.window) << c.keys;
  }
}

TEST(RealignByHand, ShowsTheResidualOfTheWindow) {
  ChainFixture f = WithOneSeismogram();
  ASSERT_EQ(f.Run(RunRealign, "0\r1\r1\rn\rrr\x1b").next, ChainProgram::End);
  // Po2 = 52 puts the synthetic onto the data: nothing left over.
  EXPECT_EQ(f.common->seis(1).Po2, 52);
  EXPECT_NEAR(f.common->seis(1).ResidualVariance, 0, 1e-12);
}

TEST(RealignByHand, ClockOfTheAlignedSample) {
  ChainFixture f = WithOneSeismogram();
  f.common->data.InvHeader = "900614080000";  // origin 8:00:00.0
  f.common->seis(1).ArrivalOffset = -44.57f;  // sample 50 at 8 h 0 min 4.43 s
  f.Run(RunRealign, "0\r1\r1\rn\r");          // the keys run out on the screen
  EXPECT_NE(f.Row(2).find(" Time=8:0: 4.43"), std::string::npos) << f.Row(2);
}

// The dialogue three times over one set of typed seconds, as the main menu
// keeps them.
ChainProgram RunRealignThrice(Console& console, ChainCommon& common) {
  Ui ui(console, common.config);
  ui.SetScreenMode(0);
  PdtWindowSettings windows;
  for (int k = 0; k < 3; ++k) RealignWindowMenu(ui, common, windows);
  return ChainProgram::End;
}

TEST(RealignWindowMenu, OnlyRealignmentByHandNeedsARun) {
  for (const char* keys : {"0\r1\r ", "1\r1\r "}) {
    ChainFixture f = WithOneSeismogram();
    f.common->protocol.RunCount = 0;
    ASSERT_EQ(f.Run(RunRealign, keys).next, ChainProgram::End) << keys;
    EXPECT_EQ(f.Text(3, 1, 29), "Synthetics not yet calculated") << keys;
    EXPECT_EQ(f.common->seis(1).Po2, 50);
  }
  ChainFixture reset = WithOneSeismogram();  // the reset of the automatic dialogue
  reset.common->protocol.RunCount = 0;
  reset.common->seis(1).Po2 = 44;
  ASSERT_EQ(reset.Run(RunRealign, "0\r0\r\r\ry\r").next, ChainProgram::End);
  EXPECT_EQ(reset.common->seis(1).Po2, 50);
}

TEST(RealignWindowMenu, AnEmptyEntryPassesTheTypeOver) {
  // Realigned to 52, moved by hand to 49; a second automatic dialogue
  // answered with Enter alone moves nothing and asks about the reset.
  ChainFixture f = WithOneSeismogram();
  ASSERT_EQ(f.Run(RunRealignThrice,
                  "0\r0\r20\r5\r"
                  "0\r1\r1\rn\rlll\x1b"
                  "0\r0\r\r\rn\r")
                .next,
            ChainProgram::End);
  EXPECT_EQ(f.common->seis(1).Po2, 49);

  struct Case {
    const char* keys;
    int window;
  };
  const Case windows[] = {
      {"1\r0\r-1\r", 0},     // below 0: no window
      {"1\r0\r\r", 30},      // empty: the type passed over
      {"1\r0\r12\x1b", 30},  // Esc leaves at once
      {"1\r0\r12\r", 12},
  };
  for (const Case& c : windows) {
    ChainFixture w = WithOneSeismogram();  // automatic windows need no synthetics
    w.common->protocol.RunCount = 0;
    ASSERT_EQ(w.Run(RunRealign, c.keys).next, ChainProgram::End) << c.keys;
    EXPECT_EQ(w.common->seis(1).WindowLength, c.window) << c.keys;
  }
}

TEST(RealignWindowMenu, AutomaticRealignmentByKeys) {
  ChainFixture f = WithOneSeismogram();
  ASSERT_EQ(f.Run(RunRealign,
                  "0\r0\r"
                  "20\r5\r")
                .next,
            ChainProgram::End);
  EXPECT_EQ(f.common->seis(1).Po2, 52);

  ChainFixture reset = WithOneSeismogram();  // nothing asked: the alignments may go back
  reset.common->seis(1).Po2 = 44;
  ASSERT_EQ(reset
                .Run(RunRealign,
                     "0\r0\r"
                     "0\r0\r"
                     "y\r")
                .next,
            ChainProgram::End);
  EXPECT_EQ(reset.common->seis(1).Po2, 50);
}

}  // namespace
}  // namespace krv
