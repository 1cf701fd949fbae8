/*
 * Checks how numbers are cut to fixed columns and how the iteration screens lay out a model and
 * its errors. The fixture prepares a one-source problem with known errors and variances and builds
 * the screens. Each screen test then passes the model to Fill and compares slices of 80-column
 * rows. Rows count from 1, but the substr offsets count from 0.
 */
#include "inversion/iteration_screens.h"

#include <gtest/gtest.h>

#include "inversion/problem.h"

namespace krv {
namespace {

TEST(ScreenNumbers, CutNotRoundedAndNeverWider) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  };
  // Surplus digits are dropped toward zero, so 2.68 gives 2.6, and -0.04 loses its sign with its
  // digits. 12345.6 needs seven characters, so a field of six fills with asterisks.
  const Case fixed[] = {
      {85, 6, 1, "  85.0"},     {2.68, 6, 1, "   2.6"},    {-0.04, 6, 1, "   0.0"},
      {-12.34, 6, 2, "-12.34"}, {123.0, 5, 0, " 123."},    {1.5E-7, 5, 2, " 0.00"},
      {0.05, 5, 2, " 0.05"},    {12345.6, 6, 1, "******"}, {1E18, 5, 1, "*****"},
  };
  for (const Case& c : fixed) {
    EXPECT_EQ(FormatNumberFixed(c.value, c.width, c.decimals), c.text) << c.value;
  }
  // The width covers the mantissa only; the exponent is appended, so the text may be longer than
  // 5.
  EXPECT_EQ(FormatNumberWidth(3.0E18, 5, 2), " 3.00E18");
  EXPECT_EQ(FormatNumberWidth(1.234567E-5, 5, 3), "1.234E-5");
  EXPECT_EQ(FormatNumberWidth(0, 5, 2), " 0.00E0");
  // Rounding would give 10.0 and need another exponent; cutting keeps 9.99.
  EXPECT_EQ(FormatNumberWidth(9.99999E19, 5, 2), " 9.99E19");
  EXPECT_EQ(FormatIntegerRight(7, 2), " 7");
  EXPECT_EQ(FormatIntegerRight(-25, 4), " -25");
  EXPECT_EQ(FormatIntegerRight(12345, 4), "****");
}

class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    c = testing::MakeProblem(testing::RingOfStations());
    Source& s = c->sources(1);
    s.MechanismErrors(1) = 1.234f;
    s.LocationErrors(1) = 0.5f;
    // Shown in hundredths: 0.031 appears as 3, while 120 would be 12000 and appears as Big.
    s.AtauError(1) = 0.031f;
    s.AtauError(2) = 120.0f;
    s.MomentError = 2.5E17f;
    c->inversion.VarianceScale = 1;
    c->inversion.UnweightedVariance = 0.25f;
    c->inversion.WeightedVariance = 0.125f;
    c->inversion.DataVariance = 5;
    screens.Build(false, 8, 10, 1);
  }
  std::unique_ptr<ChainCommon> c;
  IterationScreens screens;
};

TEST_F(Screens, HoldTheModelAndItsErrorsOfEachIteration) {
  EXPECT_EQ(screens.count(), 2);
  EXPECT_EQ(screens.Row(1, 1).substr(56, 21), "- KRV    HELP SCREEN ");
  EXPECT_EQ(screens.Row(2, 1),
            "Source     8 iterations  10 parameters        ==== KRV   ITERATION SCREEN ==    ");
  screens.Fill(1, ModelOf(*c));
  // The last column is the weighted variance as a percentage of the data variance: 100 * 0.125 / 5
  // = 2.5.
  EXPECT_EQ(screens.Row(2, 3),
            " 1   40.0  55.0  70.0  15.0   0.0   0.0   0.0  3.00E18  2.500E-1 1.250E-1   2.5 ");
  // Errors under the free parameters only: strike, dip, rake and depth.
  EXPECT_EQ(screens.Row(2, 4).substr(0, 27), "Err   1.2   0.0   0.0   0.5");
  // Three fixed parameters of six columns each and one separating column stay blank.
  EXPECT_EQ(screens.Row(2, 4).substr(27, 19), std::string(19, ' '));
  EXPECT_EQ(screens.Row(2, 4).substr(46, 8), " 2.50E17");
  EXPECT_EQ(screens.Row(2, 13).substr(0, 16), " 1   25  50  25 ");
  EXPECT_EQ(screens.Row(2, 14).substr(0, 16), "Err   3 Big   0 ");
}

TEST_F(Screens, TheNinthIterationStartsAtTheTopAgain) {
  // Iteration 8 stands on row 3 + 7 = 10 with its errors below on row 11. Iteration 9 returns to
  // row 3 and leaves both standing.
  for (int i = 1; i <= 9; ++i) screens.Fill(i, ModelOf(*c));
  EXPECT_EQ(screens.Row(2, 3).substr(0, 3), " 9 ");
  EXPECT_EQ(screens.Row(2, 10).substr(0, 3), " 8 ");
  EXPECT_EQ(screens.Row(2, 11).substr(0, 3), "Err");
  EXPECT_EQ(screens.Row(2, 13).substr(0, 3), " 9 ");
  EXPECT_EQ(screens.Row(2, 14).substr(0, 3), "Err");
  EXPECT_EQ(screens.Row(2, 20).substr(0, 3), " 8 ");
}

TEST_F(Screens, AFixedStfHasNoErrorsAndAHugeRatioShowsAsOver999) {
  c->sources(1).StfMultiplier = 0;
  // 100 * 60 / 5 is 1200 percent, too large for the column.
  c->inversion.WeightedVariance = 60;
  screens.Fill(1, ModelOf(*c));
  EXPECT_EQ(screens.Row(2, 3).substr(74, 6), " >999 ");
  EXPECT_EQ(screens.Row(2, 14), std::string(80, ' '));
}

}  // namespace
}  // namespace krv
