/*
 * Checks four small helpers against hand-worked values: the cycle of step sizes, the split of
 * seconds into hours, minutes and seconds, screen coordinates and the thinning of circles along a
 * trace. Only the last carries state, a point the caller owns and passes from one trace to the
 * next.
 */
#include "mainmenu/small_routines.h"

#include <gtest/gtest.h>

#include "mainmenu/plot_geometry.h"

namespace krv {
namespace {

TEST(CycleStepSize, RunsRoundTheCycleBothWays) {
  std::vector<int> up{1}, down{1};
  // The argument is the step already moved by one: 11 gives 20, 61 wraps to 1, and downwards 0
  // gives 60 and 59 gives 30.
  for (int n = 0; n < 13; ++n) up.push_back(CycleStepSize(up.back() + 1));
  for (int n = 0; n < 13; ++n) down.push_back(CycleStepSize(down.back() - 1));
  EXPECT_EQ(up, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 60, 1}));
  EXPECT_EQ(down, (std::vector<int>{1, 60, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(CycleStepSize(5), 5);
}

TEST(SplitSeconds, Cases) {
  struct Case {
    double t;
    int hours, minutes;
    float seconds;
  };
  const Case cases[] = {
      {3600 + 120 + 5.5, 1, 2, 5.5f},
      {59.99, 0, 0, 59.99f},
      {86400, 24, 0, 0},
      {-30, -1, 59, 30},  // whole hours and minutes round down
  };
  for (const Case& c : cases) {
    const HoursMinutesSeconds s = SplitSeconds(c.t);
    EXPECT_EQ(s.hours, c.hours) << c.t;
    EXPECT_EQ(s.minutes, c.minutes) << c.t;
    EXPECT_NEAR(s.seconds, c.seconds, 1e-4) << c.t;
  }
}

TEST(ScreenCoordinates, RoundAndStretchByTheAspectRatio) {
  EXPECT_EQ(FnScreenY(100, 240, 0.75), 315);
  EXPECT_EQ(FnScreenY(-100, 240, 0.75), 165);
  EXPECT_EQ(FnScreenX(10.5, 320), 330);  // halves to even
  EXPECT_EQ(FnScreenX(11.5, 320), 332);
}

TEST(SpacedCircles, KeepTheLastCircleFromOneTraceToTheNext) {
  // Starts far off the screen so that the first point gets its circle.
  PixelPoint last{-1000, -1000};
  EXPECT_EQ(SpacedCircles({{10, 50}, {12, 51}, {14, 50}, {15, 52}}, last),
            (Polyline{{10, 50}, {14, 50}, {15, 52}}));
  // The next trace starts 3 across and 1 down from (15, 52): no circle there.
  EXPECT_EQ(SpacedCircles({{18, 53}, {19, 60}}, last), (Polyline{{19, 60}}));
  EXPECT_EQ(last, (PixelPoint{19, 60}));
}

}  // namespace
}  // namespace krv
