#include "mainmenu/main_menu.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/helpers.h"
#include "mainmenu/chain_fixture.h"
#include "mainmenu/main_menu_text.h"

namespace krv {
namespace {

using testing::ChainFixture;
using testing::ChainRun;

constexpr double kDeg = kPi / 180;

// Straight to the menu, as after the inversion parameter menu has been shown.
ChainFixture AtTheMenu() {
  ChainFixture f;
  f.common->protocol.ParamsChanged = true;
  return f;
}

TEST(MainMenu, EachKeyHandsOverToItsProgramWithTheKeyRecorded) {
  struct Case {
    const char* keys;
    ChainProgram next;
    int lastKey;
  };
  const Case cases[] = {
      {"a", ChainProgram::KrvMen2, 'a'},      {"b", ChainProgram::KrvMen2, 'b'},
      {"c", ChainProgram::KrvMen2, 'c'},      {"d", ChainProgram::KrvMen2, 'd'},
      {"f", ChainProgram::KrvMen2, 'f'},      {"l", ChainProgram::KrvMen2, 'l'},
      {"v", ChainProgram::KrvMen2, 'v'},      {"i", ChainProgram::KrvIt, 'i'},
      {"p", ChainProgram::KrvPlot, 'p'},      {"z", ChainProgram::KrvMain, 'z'},
      {"Z", ChainProgram::KrvMain, 'z'},       // keys are taken in lower case
      {"qnp", ChainProgram::KrvPlot, 'p'},     // a quit answered N stays
      {"o\x1bz", ChainProgram::KrvMain, 'z'},  // Esc leaves the options screen
      {"oi", ChainProgram::KrvIt, 'i'},        // which takes the same keys
      {"ky#z", ChainProgram::KrvMain, 'z'},    // keys not offered are refused
  };
  for (const Case& c : cases) {
    ChainFixture f = AtTheMenu();
    const ChainRun run = f.Run(RunKrvMen1, c.keys);
    ASSERT_TRUE(run.next.has_value()) << c.keys << " ended with " << run.exitStatus.value_or(-1);
    EXPECT_EQ(*run.next, c.next) << c.keys;
    EXPECT_EQ(f.common->protocol.LastMenuKey, c.lastKey) << c.keys;
  }
}

TEST(MainMenu, QuitAfterConfirmationEndsTheChain) {
  ChainFixture f = AtTheMenu();
  const ChainRun run = f.Run(RunKrvMen1, "qy");
  EXPECT_FALSE(run.next.has_value());
  EXPECT_EQ(run.exitStatus, 0);

  for (const char* keys : {"\x03y", "o\x03y"}) {  // Ctrl-C counts as q, on both screens
    ChainFixture ctrlC = AtTheMenu();
    EXPECT_EQ(ctrlC.Run(RunKrvMen1, keys).exitStatus, 0) << keys;
  }
}

TEST(MainMenu, RefusesToRunWithoutTheLauncher) {
  ChainFixture f = AtTheMenu();
  f.common->protocol.LauncherRan = false;
  const ChainRun run = f.Run(RunKrvMen1, "z");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(f.Row(1).find("This program cannot run alone; start with KRV."), std::string::npos);
}

TEST(MainMenu, FirstArrivalWithoutParameterFileGoesThroughTheModelMenu) {
  ChainFixture f;  // nothing shown yet, no parameter file
  f.common->inversion.SourceCount = 2;
  f.common->inversion.CurrentSource = 2;
  const ChainRun run = f.Run(RunKrvMen1, "\x1b");  // leaves the model menu
  EXPECT_EQ(run.next, ChainProgram::KrvMen2);
  EXPECT_EQ(f.common->protocol.LastMenuKey, 'c');
  EXPECT_EQ(f.common->inversion.CurrentSource, 1);
  EXPECT_NE(f.Row(1).find("DOUBLE COUPLE MODEL MENU"), std::string::npos);

  ChainFixture read;  // with a parameter file read the menu comes at once, with source 1
  read.common->protocol.PrmRead = true;
  read.common->inversion.SourceCount = 2;
  read.common->inversion.CurrentSource = 2;
  EXPECT_EQ(read.Run(RunKrvMen1, "z").next, ChainProgram::KrvMain);
  EXPECT_EQ(read.common->inversion.CurrentSource, 1);
}

TEST(MainMenu, ShowsTheModelOfTheCurrentSource) {
  ChainFixture f = AtTheMenu();
  f.common->data.IoPrefix = "EVENT1";
  ASSERT_EQ(f.Run(RunKrvMen1, "z").next, ChainProgram::KrvMain);
  EXPECT_NE(f.Row(1).find("KRV   MAIN MENU FOR DOUBLE COUPLE MODEL \xCD\xCD\xBB"),
            std::string::npos);
  EXPECT_EQ(f.Text(3, 2, 25), "I/O file prefix  <EVENT1>");
  EXPECT_EQ(f.Text(4, 2, 35), "Source (subevent) number  1   of  1");
  EXPECT_EQ(f.Text(8, 2, 60), "      Strike   Dip  Rake Depth  Dur  dTo Dist   Az    Moment");
  // Strike, dip, rake, depth, the duration of one unit triangle (4 sqrt(1/6)), offsets, moment.
  EXPECT_EQ(f.Text(9, 2, 60), "Model   20.0  30.0  40.0  20.0  1.6  0.0  0.0  0.0 1.000E+18");
  EXPECT_EQ(f.Text(10, 2, 12), "Errors      ");  // no run yet: no errors
  EXPECT_EQ(f.Text(18, 2, 11), "T-test: OFF");
  EXPECT_EQ(f.Text(21, 10, 9), "I-iterate");
  EXPECT_EQ(f.Row(23).find("#-event"), std::string::npos);  // one source: no digits

  // Without a double couple: no angles and no iterating.
  ChainFixture none = AtTheMenu();
  none.common->sources(1).SourceParams(1) = -999;
  const ChainRun run = none.Run(RunKrvMen1, "iz");
  EXPECT_EQ(run.next, ChainProgram::KrvMain);
  EXPECT_EQ(none.Text(9, 8, 18), "  N/A   N/A   N/A ");
}

TEST(MainMenu, DigitKeysChooseTheSource) {
  ChainFixture f = AtTheMenu();
  f.common->inversion.SourceCount = 3;
  f.common->sources(2).SourceParams(4) = 33;
  ASSERT_EQ(f.Run(RunKrvMen1, "2z").next, ChainProgram::KrvMain);
  EXPECT_EQ(f.common->inversion.CurrentSource, 2);
  EXPECT_EQ(f.Text(9, 26, 6), "  33.0");
  EXPECT_EQ(f.Text(23, 55, 18), "#-event shown(1-3)");
}

TEST(MainMenu, ShowsResultsOnlyForTheModeOfTheLastRun) {
  ChainFixture f = AtTheMenu();
  ChainCommon& c = *f.common;
  c.protocol.RunCount = 1;
  c.inversion.LastRunSolved = true;
  c.inversion.DataVariance = 2e-8f;
  c.inversion.WeightedVariance = 1e-8f;
  c.inversion.UnweightedVariance = 3e-8f;
  c.pdt(1).PdtPresent = true;
  c.pdt(1).PdtDataVariance = 1e-9f;
  c.pdt(1).PdtResidualVariance = 5e-8f;  // 5000 %: shown capped
  c.sources(1).MechanismErrors(1) = 1.5f;
  c.sources(1).MechanismErrors(2) = 1234;
  c.sources(1).AdjustmentMultipliers(3) = 0;  // rake fixed: no error shown
  c.sources(1).LocationErrors(1) = 0.25f;
  c.sources(1).StfError = 5000;
  ASSERT_EQ(f.Run(RunKrvMen1, "z").next, ChainProgram::KrvMain);
  // Strike, dip (too wide: an exponent), rake fixed, depth, duration (too wide), the
  // fixed offsets, and the moment error always.
  const std::string errors = std::string("Errors") + "  1.50" + "1.E+03" + "      " + "   0.3" +
                             " >1e3" + std::string(15, ' ') + " 0.000E+00";
  EXPECT_EQ(f.Text(10, 2, static_cast<int>(errors.size())), errors);
  EXPECT_EQ(f.Text(14, 2, 24), "VARIANCES:Total     WWLP");
  EXPECT_EQ(f.Text(15, 2, 24), "Data   .200E+01 .100E+00");
  EXPECT_EQ(f.Text(16, 2, 24), "R/D %      50.0    999.0");

  // A run in the other mode, or one that solved nothing, shows nothing.
  for (const bool otherMode : {true, false}) {
    ChainFixture other = AtTheMenu();
    other.common->protocol.RunCount = 1;
    other.common->inversion.LastRunMode = otherMode;
    other.common->inversion.LastRunSolved = otherMode;
    other.common->inversion.DataVariance = 2e-8f;
    other.common->sources(1).MechanismErrors(1) = 1.5f;
    ASSERT_EQ(other.Run(RunKrvMen1, "z").next, ChainProgram::KrvMain);
    EXPECT_EQ(other.Text(15, 2, 20), "Data                ") << otherMode;
    EXPECT_EQ(other.Text(10, 2, 12), "Errors      ") << otherMode;
  }
}

TEST(FormatShortNumber, FitsItsWidth) {
  EXPECT_EQ(FormatShortNumber(12.345, 6, 2), " 12.35");
  EXPECT_EQ(FormatShortNumber(1000, 6, 2), "1.E+03");
  EXPECT_EQ(FormatShortNumber(999.9, 5, 1), "999.9");
  EXPECT_EQ(FormatShortNumber(1000, 5, 1), " >1e3");
}

TEST(ToggleSourceModel, TurnsADoubleCoupleIntoItsTensorAndBack) {
  ChainFixture f;
  ChainCommon& c = *f.common;
  Source& s = c.sources(1);
  s.SourceParams(1) = 0;
  s.SourceParams(2) = static_cast<float>(90 * kDeg);
  s.SourceParams(3) = 0;
  s.Moment = 2e18f;
  s.IsotropicMoment = 1e18f;  // half the moment
  EXPECT_TRUE(ToggleSourceModel(c).empty());
  ASSERT_TRUE(c.inversion.MomentTensorMode);
  // Mne = 1 with 0.5 on the diagonal, rescaled to unit scalar moment.
  const double size = std::sqrt(0.5 * 3 * 0.25 + 1);
  EXPECT_NEAR(s.SourceParams(11), 1 / size, 1e-6);
  EXPECT_NEAR(s.SourceParams(8), 0.5 / size, 1e-6);
  EXPECT_NEAR(s.SourceParams(12), 0, 1e-6);
  EXPECT_NEAR(s.Moment, 2e18 * size, 2e12);

  EXPECT_TRUE(ToggleSourceModel(c).empty());  // and back: the same double couple
  EXPECT_FALSE(c.inversion.MomentTensorMode);
  EXPECT_NEAR(s.Moment, 2e18, 2e12);
  EXPECT_NEAR(s.IsotropicMoment, 1e18, 1e12);
  EXPECT_NEAR(s.SourceParams(2), 90 * kDeg, 1e-5);
  EXPECT_NEAR(std::sin(s.SourceParams(3)), 0, 1e-5);

  // A purely isotropic tensor has no double couple.
  for (int k = 8; k <= 10; ++k) s.SourceParams(k) = 1;
  for (int k = 11; k <= 13; ++k) s.SourceParams(k) = 0;
  c.inversion.MomentTensorMode = true;
  EXPECT_EQ(ToggleSourceModel(c), std::vector<int>{1});
}

}  // namespace
}  // namespace krv
