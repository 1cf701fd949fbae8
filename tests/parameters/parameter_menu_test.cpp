// The inversion parameter menu and the program's dispatch, by keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "parameters/men2_fixture.h"

namespace krv {
namespace {

using testing::ChainRun;
using testing::Men2Fixture;

// Runs the menu with the keys and expects the hand-back to the main menu.
Men2Fixture RunMenu(const std::string& keys, const std::function<void(ChainCommon&)>& setUp = {}) {
  // The fixture is returned whole, so that a test can look at both the common block and the last
  // screen.
  Men2Fixture f;
  // Runs after the fixture's own settings and before the first key, so a test can override either
  // the defaults or the fixture.
  if (setUp) setUp(*f.common);
  const ChainRun run = f.Key('c', keys);
  // The keys must close every prompt and end with the Esc that leaves the menu. If they run out
  // earlier there is no next program, and the exit status is printed instead.
  EXPECT_EQ(run.next, ChainProgram::KrvMen1)
      << "keys " << keys << " ended with status " << run.exitStatus.value_or(-1);
  return f;
}

TEST(ParameterMenu, LeavingAtOnceStillMarksTheMenuShown) {
  Men2Fixture f;
  // The fixture sets the flag, so it is cleared here to show that the menu itself sets it again.
  f.common->protocol.ParamsChanged = false;
  EXPECT_EQ(f.Key('c', "\x1b").next, ChainProgram::KrvMen1);
  EXPECT_TRUE(f.common->protocol.ParamsChanged);
  EXPECT_EQ(f.Text(1, 53, 28), "INVERSION PARAMETER MENU \xCD\xCD\xBB");  // ends in column 76
}

TEST(ParameterMenu, OtherKeysHandStraightBackAndAloneItRefuses) {
  Men2Fixture f;
  f.common->protocol.ParamsChanged = false;
  // No keys are supplied: a key without an action must return before anything is read, and must
  // leave the flag alone.
  EXPECT_EQ(f.Key('z', "").next, ChainProgram::KrvMen1);
  EXPECT_FALSE(f.common->protocol.ParamsChanged);
  Men2Fixture alone;
  alone.common->protocol.LauncherRan = false;
  const ChainRun run = alone.Key('c', "\x1b");
  EXPECT_FALSE(run.next.has_value());
  EXPECT_NE(alone.Row(1).find("This program cannot run alone; start with KRV."), std::string::npos);
}

TEST(ParameterMenu, SourcesAreChosenOnlyWithinTheirCount) {
  auto three = [](ChainCommon& c) { c.inversion.SourceCount = 3; };
  // A digit picks a source directly, while # asks for a number closed by Enter.
  EXPECT_EQ(RunMenu("3\x1b", three).common->inversion.CurrentSource, 3);
  EXPECT_EQ(RunMenu("4\x1b", three).common->inversion.CurrentSource, 1);  // 4 is refused
  // 0 and 9 lie on either side of the range 1 to 3. Both are refused without leaving the menu,
  // since the second # and the Esc still work.
  EXPECT_EQ(RunMenu("#0\r#9\r\x1b", three).common->inversion.CurrentSource, 1);
  EXPECT_EQ(RunMenu("#2\r\x1b", three).common->inversion.CurrentSource, 2);
}

TEST(ParameterMenu, MultipliersAndTheVariableRangeSteps) {
  auto varied = [](ChainCommon& c) {
    c.sources(1).VaryList = "HX";
    c.sources(1).AdjustmentMultipliers(6) = -1;  // varied over a range by the model menu
  };
  // The key h sets multiplier 4 and also strikes H from the list, leaving X with its -1 untouched.
  Men2Fixture f = RunMenu("h2\r\x1b", varied);
  EXPECT_EQ(f.common->sources(1).VaryList, "X");
  EXPECT_EQ(f.common->sources(1).AdjustmentMultipliers(4), 2.0f);
  // Row 19: strike, dip, rake, then depth, time, distance (shown as 0.0), azimuth.
  EXPECT_EQ(f.Text(19, 3, 70),
            "       1.0       1.0       1.0       2.0       0.0       0.0       0.0");
  // An Enter alone keeps the multiplier, but the key still takes its
  // parameter out of the steps.
  Men2Fixture enter = RunMenu("x\r\x1b", varied);
  // An empty answer differs from a typed 0: here the -1 survives, while s0 below stores 0.
  EXPECT_EQ(enter.common->sources(1).VaryList, "H");
  EXPECT_EQ(enter.common->sources(1).AdjustmentMultipliers(6), -1.0f);
  // Four prompts in one run, each closed by its own Enter, show that the menu comes back after
  // every value.
  Men2Fixture s = RunMenu("s0\rf0.5\rm3\rl0.2\r\x1b");
  const Source& src = s.common->sources(1);
  EXPECT_EQ(src.AdjustmentMultipliers(1), 0.0f);
  EXPECT_EQ(src.StfMultiplier, 0.5f);
  EXPECT_EQ(s.common->inversion.MinVarianceDecrease, 3.0f);
  EXPECT_EQ(s.common->inversion.LeastSquaresDamper, 0.2f);
}

TEST(ParameterMenu, TensorElementsInMomentTensorMode) {
  auto tensor = [](ChainCommon& c) { c.inversion.MomentTensorMode = true; };
  // After a, the first key picks the element and the rest is its value, so a32.5 means 2.5 for the
  // third element, Mdd, and not 32.5. Elements 1 to 6 are kept at indices 8 to 13, hence index 10.
  Men2Fixture one = RunMenu("a32.5\r\x1b", tensor);
  EXPECT_EQ(one.common->sources(1).AdjustmentMultipliers(10), 2.5f);
  EXPECT_EQ(one.common->sources(1).AdjustmentMultipliers(9), 1.0f);
  EXPECT_EQ(one.Text(18, 3, 30), "A-Mnn  Mee  Mdd  Mne  Mnd  Med");
  EXPECT_EQ(one.Text(19, 3, 30), "  1.0  1.0  2.5  1.0  1.0  1.0");
  // A second a in place of an element number gives the value to all six.
  Men2Fixture all = RunMenu("aa0\r\x1b", tensor);
  for (int k = 8; k <= 13; ++k) EXPECT_EQ(all.common->sources(1).AdjustmentMultipliers(k), 0.0f);
  // The first Esc leaves the choice of element and the second leaves the menu; no multiplier
  // changes.
  Men2Fixture esc = RunMenu("a\x1b\x1b", tensor);
  for (int k = 8; k <= 13; ++k) EXPECT_EQ(esc.common->sources(1).AdjustmentMultipliers(k), 1.0f);
  // s, d and r belong to the angles and are refused here.
  EXPECT_EQ(RunMenu("s\x1b", tensor).common->sources(1).AdjustmentMultipliers(1), 1.0f);
}

TEST(ParameterMenu, PositivityToleranceAndDamping) {
  // The answers 0 and 1 to the two number prompts leave the tolerance at -0.05 and the damping at
  // 100.
  Men2Fixture keep = RunMenu("py\ry\r0\r1\r\x1b");
  EXPECT_TRUE(keep.common->inversion.StfPositivity);
  EXPECT_EQ(keep.common->inversion.StfTolerance, -0.05f);
  EXPECT_EQ(keep.common->inversion.DampingIncrement, 100.0f);
  Men2Fixture change = RunMenu("py\ry\r-7\r20\r\x1b");
  // The tolerance is typed and shown in percent but stored as a fraction: -7 becomes -0.07 and
  // reads -7 on row 6.
  EXPECT_EQ(change.common->inversion.StfTolerance, -0.07f);
  EXPECT_EQ(change.common->inversion.DampingIncrement, 20.0f);
  EXPECT_EQ(change.Text(6, 7, 10), "%tolerance");
  EXPECT_EQ(change.Text(6, 43, 5), "   -7");
  Men2Fixture off = RunMenu("pn\r\x1b");
  EXPECT_FALSE(off.common->inversion.StfPositivity);
  EXPECT_EQ(off.Text(6, 7, 10), "          ");  // the labels go, the values stay
  EXPECT_EQ(off.Text(6, 43, 5), "   -5");
}

TEST(ParameterMenu, MatchingTTestAndSingleIteration) {
  auto shape = [](ChainCommon& c) {
    c.inversion.AmplitudeMatching = false;
    c.plot.AmplitudesNormalized = false;
  };
  // 3 is neither choice, so shape matching stays. The settings that go with it are still applied
  // again: the variance scale is 1 and the plot flag, cleared in the set-up, comes back on.
  Men2Fixture kept = RunMenu("i3\r\x1b", shape);
  EXPECT_FALSE(kept.common->inversion.AmplitudeMatching);
  EXPECT_EQ(kept.common->inversion.VarianceScale, 1.0f);
  EXPECT_TRUE(kept.common->plot.AmplitudesNormalized);
  Men2Fixture amplitude = RunMenu("i1\r\x1b", shape);
  EXPECT_TRUE(amplitude.common->inversion.AmplitudeMatching);
  EXPECT_EQ(amplitude.common->inversion.VarianceScale, 1e8f);

  // The residual variances 0.3 and 0.4 and the old reference 9 all differ, so each outcome of c
  // can be told apart: copied, set to zero or kept.
  auto variances = [](ChainCommon& c) {
    testing::SetSeismogram(c, 1, Pdt::WWLP, 10);
    testing::SetSeismogram(c, 2, Pdt::WWLS, 20);
    c.seis(1).ResidualVariance = 0.3f;
    c.seis(2).ResidualVariance = 0.4f;
    c.seis(2).ReferenceVariance = 9;
  };
  // While the t-test is off, c is not offered and row 10 is empty.
  Men2Fixture off = RunMenu("c\x1b", variances);
  EXPECT_EQ(off.common->seis(2).ReferenceVariance, 9.0f);
  EXPECT_EQ(off.Text(10, 3, 20), std::string(20, ' '));
  // The t-test has to be switched on first, because c is ignored while it is off.
  Men2Fixture copied = RunMenu("ty\rc1\r\x1b", variances);
  EXPECT_TRUE(copied.common->inversion.TTestOn);
  EXPECT_EQ(copied.common->seis(1).ReferenceVariance, 0.3f);
  EXPECT_EQ(copied.common->seis(2).ReferenceVariance, 0.4f);
  EXPECT_EQ(RunMenu("ty\rc2\r\x1b", variances).common->seis(2).ReferenceVariance, 0.0f);
  EXPECT_EQ(RunMenu("ty\rc\r\x1b", variances).common->seis(2).ReferenceVariance, 9.0f);

  // Enter alone counts as no here and clears the flag, whereas at the c prompt above it keeps the
  // old values.
  EXPECT_TRUE(RunMenu("ky\r\x1b").common->inversion.SingleIterationErrors);
  EXPECT_FALSE(RunMenu("k\r\x1b", [](ChainCommon& c) {
                 c.inversion.SingleIterationErrors = true;
               }).common->inversion.SingleIterationErrors);
}

TEST(ParameterMenu, TypedValuePromptsStandAsWritten) {
  const std::pair<const char*, std::string> cases[] = {
      {"#", "Source number"},
      {"i", "Inversion matching AMPLITUDE(1) or SHAPE(2)"},
      {"ty\rc", "Set reference model statistics to current model (1) or set to zero (2)"},
  };
  for (const auto& [keys, prompt] : cases) {
    // RunMenu does not fit here, because it expects a hand-back; these runs stop at the open
    // prompt so that it is still on the screen.
    Men2Fixture f;
    f.Key('c', keys);  // the keys run out at the prompt
    // One column more than the prompt is read, to check that a blank separates it from the answer.
    EXPECT_EQ(f.Text(23, 1, static_cast<int>(prompt.size()) + 1), prompt + " ") << keys;
  }
}

TEST(ParameterMenu, WeightsOpenTheWeightingMenu) {
  // The first Esc closes the weighting menu and the second the parameter menu. The weight starts
  // at 0, so the 1 can only come from the key pressed there.
  Men2Fixture f = RunMenu("w1\x1b\x1b", [](ChainCommon& c) {
    testing::SetSeismogram(c, 1, Pdt::WWLP, 10);
    c.seis(1).SeismogramWeight = 0;
  });
  EXPECT_EQ(f.common->seis(1).SeismogramWeight, 1.0f);
}

}  // namespace
}  // namespace krv
