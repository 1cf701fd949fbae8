/*
 * Checks how a solved step is applied to the sources and how angles and moments are brought back
 * into their ranges. The update tests set the multipliers first, because NumberParameters decides
 * from them what is free, and then fill a solution in that numbering for UpdateModel. A negative
 * amplitude or moment must end up as a reversed mechanism with a positive moment. Angles are held
 * in radians but compared in degrees.
 */
#include "inversion/model_update.h"

#include <gtest/gtest.h>

#include <cmath>

#include "inversion/problem.h"

namespace krv {
namespace {

// All in degrees; the test converts to radians before the call.
struct Angles {
  double strike, dip, rake;
};

TEST(Angles, DoubleCoupleComesBackIntoItsRanges) {
  struct Case {
    Angles in, out;
  };
  // Each result describes the same plane and slip, apart from rounding. A dip of 95.4 becomes 95,
  // then 180 - 95 = 85 seen from the other side, so the strike turns by 180 to 190 and the rake
  // becomes 360 - 30 = 330. A dip of -200 equals 160, which folds in the same way to 20 with
  // strike 190 and rake 340.
  const Case cases[] = {
      {{10, 95.4, 30}, {190, 85, 330}},  // past vertical: the other side
      {{10, 0, 30}, {10, 0.1, 30}},      // never quite horizontal
      {{10, 0.4, 30}, {10, 0.1, 30}},    // rounds to 0 first
      {{10, 45.6, 0}, {10, 46, 0}},      // whole degrees
      {{10, 44.4, 0}, {10, 44, 0}},
      {{10, -30, 20}, {190, 30, 200}},  // a negative dip turns the plane over
      {{10, -200, 20}, {190, 20, 340}},
      {{10, 200, 30}, {10, 20, 150}},
      {{370.4, 45, -30}, {10, 45, 330}},  // beyond a turn: whole degrees
      {{-20, 45, 30}, {340, 45, 30}},
  };
  for (const Case& c : cases) {
    Array1<float, kSourceValues> sp;
    sp(1) = static_cast<float>(FnRad(c.in.strike));
    sp(2) = static_cast<float>(FnRad(c.in.dip));
    sp(3) = static_cast<float>(FnRad(c.in.rake));
    NormaliseDoubleCouple(sp);
    // A float near 330 degrees in radians has steps of about 3e-5 degrees, so a much tighter
    // tolerance would fail on storage alone.
    EXPECT_NEAR(FnDeg(sp(1)), c.out.strike, 1e-4)
        << c.in.strike << "/" << c.in.dip << "/" << c.in.rake;
    EXPECT_NEAR(FnDeg(sp(2)), c.out.dip, 1e-4)
        << c.in.strike << "/" << c.in.dip << "/" << c.in.rake;
    EXPECT_NEAR(FnDeg(sp(3)), c.out.rake, 1e-4)
        << c.in.strike << "/" << c.in.dip << "/" << c.in.rake;
  }
  EXPECT_NEAR(FnDeg(NormaliseAzimuthOffset(static_cast<float>(FnRad(-30)))), 330, 1e-4);
  EXPECT_NEAR(FnDeg(NormaliseAzimuthOffset(static_cast<float>(FnRad(400.2)))), 40, 1e-4);
  // An offset already within the turn keeps its fraction, whereas 400.2 above comes back as a
  // whole 40.
  EXPECT_NEAR(FnDeg(NormaliseAzimuthOffset(static_cast<float>(FnRad(359.6)))), 359.6, 1e-4);
}

TEST(Update, StepsTimesMultipliersWithTheDepthFloor) {
  auto c = testing::MakeProblem(testing::RingOfStations());
  Source& src = c->sources(1);
  src.AdjustmentMultipliers(1) = 0.5f;
  // Fixes the time function, so that the solution holds only the four entries filled below.
  src.StfMultiplier = 0;
  const ParameterNumbering numbering = NumberParameters(c->sources, 1, false);
  ASSERT_EQ(numbering.FreeCount(kJointCategory), 4);  // strike, dip, rake, depth
  NormalSystem x;
  x.Reset(4);
  // Entries follow the numbering. The strike moves by half its step, 40 + 0.5 * 10 = 45, and the
  // rake by its full step, 70 - 5 = 65. The depth would reach 15 - 50 = -35 and stops at the floor
  // of 0.1 km.
  x.rhs = {FnRad(10), 0, FnRad(-5), -50};
  InversionModel model = ModelOf(*c);
  UpdateModel(model, numbering, kJointCategory, x, StfBaseOf(c->sources, 1), {},
              testing::TestRoutines(), [](int) {});
  EXPECT_NEAR(FnDeg(src.SourceParams(1)), 45, 1e-4);
  EXPECT_NEAR(FnDeg(src.SourceParams(2)), 55, 1e-4);
  EXPECT_NEAR(FnDeg(src.SourceParams(3)), 65, 1e-4);
  EXPECT_FLOAT_EQ(src.SourceParams(4), 0.1f);
}

// A step that turns the time function negative reverses the source, whose
// rake stays in the range of an updated double couple; so does a negative
// moment, whatever rake it had.
TEST(Update, AReversedSourceKeepsItsRakeInRange) {
  auto c = testing::MakeProblem(testing::RingOfStations());
  Source& src = c->sources(1);
  src.SourceParams(3) = static_cast<float>(FnRad(93.4));
  // Clearing all multipliers and then freeing the rake leaves two unknowns, the rake and the
  // single amplitude.
  src.AdjustmentMultipliers.Fill(0);
  src.AdjustmentMultipliers(3) = 1;
  src.NTau = 1;
  src.Atau(1) = 1;
  src.StfMultiplier = 1;
  const ParameterNumbering numbering = NumberParameters(c->sources, 1, false);
  ASSERT_EQ(numbering.FreeCount(kJointCategory), 2);  // rake, element 1
  NormalSystem x;
  x.Reset(2);
  x.rhs = {0, -3};  // the amplitude goes to -2
  InversionModel model = ModelOf(*c);
  UpdateModel(model, numbering, kJointCategory, x, StfBaseOf(c->sources, 1), {},
              testing::TestRoutines(), [](int) {});
  // The amplitude of -2 is normalised back to 1, and its sign appears as half a turn of the rake:
  // 93.4 + 180 = 273.4.
  EXPECT_FLOAT_EQ(src.Atau(1), 1);
  EXPECT_NEAR(FnDeg(src.SourceParams(3)), 273.4, 1e-4);

  for (const double rake : {-86.6, 93.4, 273.4, 359.9}) {
    Array1<Source, kMaxSources> sources;
    sources(1).Moment = -1;
    sources(1).SourceParams(3) = static_cast<float>(FnRad(rake));
    ASSERT_TRUE(MakeMomentsPositive(sources, 1, false));
    const double turned = FnDeg(sources(1).SourceParams(3));
    EXPECT_GE(turned, 0) << rake;
    EXPECT_LT(turned, 360) << rake;
    // The remainder ignores whole turns: 273.4 may become 93.4, since 93.4 - 273.4 - 180 is -360.
    EXPECT_NEAR(std::remainder(turned - rake - 180, 360), 0, 1e-4) << rake;
  }
}

TEST(Update, ANegativeMomentMovesIntoTheMechanism) {
  Array1<Source, kMaxSources> sources;
  sources(1).Moment = -2;
  sources(1).SourceParams(3) = 1;
  sources(2).Moment = -3;
  // In radians, 4 + pi would pass a full turn, so pi is subtracted here, while source 1 can add
  // it.
  sources(2).SourceParams(3) = 4;
  sources(3).Moment = 5;
  sources(3).SourceParams(3) = 1;
  EXPECT_TRUE(MakeMomentsPositive(sources, 3, false));
  EXPECT_FLOAT_EQ(sources(1).SourceParams(3), static_cast<float>(1 + kPi));
  EXPECT_FLOAT_EQ(sources(2).SourceParams(3), static_cast<float>(4 - kPi));
  EXPECT_FLOAT_EQ(sources(3).SourceParams(3), 1);
  EXPECT_EQ(sources(1).Moment, 2);
  // All moments are positive by now, so a second call reports no change.
  EXPECT_FALSE(MakeMomentsPositive(sources, 3, false));

  sources(1).Moment = -1;
  sources(1).SourceParams(8) = 0.5f;
  sources(1).SourceParams(12) = -0.25f;
  // With the flag true the sign passes into values 8 and 12, which are negated.
  EXPECT_TRUE(MakeMomentsPositive(sources, 1, true));
  EXPECT_EQ(sources(1).SourceParams(8), -0.5f);
  EXPECT_EQ(sources(1).SourceParams(12), 0.25f);
}

}  // namespace
}  // namespace krv
