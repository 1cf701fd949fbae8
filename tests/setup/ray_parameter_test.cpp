#include "setup/ray_parameter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace krv {
namespace {

constexpr double kFieldScale = 11111.9;

TEST(RayParameter, TableCases) {
  struct Case {
    float depth, distance;
    RayPhase phase;
    double slowness;  // s/km
  };
  const Case cases[] = {
      {0, 25.0f, RayPhase::P, 953 / kFieldScale},  // node 1
      {0, 99.5f, RayPhase::P, 451 / kFieldScale},  // node 150, x = 1
      {160, 25.0f, RayPhase::P, 935 / kFieldScale},
      {80, 25.0f, RayPhase::P, (953 + 935) / 2.0 / kFieldScale},  // depths weigh equally
      {0, 25.25f, RayPhase::P, (953 + 942) / 2.0 / kFieldScale},  // halfway between nodes
      {80, 25.25f, RayPhase::P, (953 + 942 + 935 + 928) / 4.0 / kFieldScale},
      {0, 20.0f, RayPhase::P, (953 - 10 * (942 - 953)) / kFieldScale},  // extrapolated, x = -10
      {0, 50.0f, RayPhase::S, 1387 / kFieldScale},    // node 51, in the second block
      {160, 74.5f, RayPhase::S, 1104 / kFieldScale},  // node 100, end of a literal pair
      {0, 75.0f, RayPhase::S, 1109 / kFieldScale},    // node 101, third block
  };
  for (const Case& c : cases) {
    const Ray ray = RayParameter(c.depth, c.distance, c.phase, 8.0f, 4.5f);
    EXPECT_NEAR(ray.Slowness, c.slowness, 2e-7) << c.distance << " " << c.depth;
  }
}

TEST(RayParameter, PhysicallySensible) {
  // P slowness falls with distance (up to the core shadow) and lies near
  // 8.3 s/degree at 40 degrees and 4.5 s/degree at 99 degrees at the
  // surface; S is slower than P.
  EXPECT_NEAR(RayParameter(0, 40, RayPhase::P, 6, 3.5f).Slowness * 111.19, 8.3, 0.1);
  EXPECT_NEAR(RayParameter(0, 99, RayPhase::P, 6, 3.5f).Slowness * 111.19, 4.5, 0.1);
  for (float d = 25.5f; d <= 90.0f; d += 0.5f) {
    for (RayPhase ph : {RayPhase::P, RayPhase::S}) {
      EXPECT_LE(RayParameter(33, d, ph, 6, 3.5f).Slowness,
                RayParameter(33, d - 0.5f, ph, 6, 3.5f).Slowness);
    }
    EXPECT_GT(RayParameter(33, d, RayPhase::S, 6, 3.5f).Slowness,
              1.7 * RayParameter(33, d, RayPhase::P, 6, 3.5f).Slowness);
  }
}

TEST(RayParameter, TakeOffAngle) {
  const Ray ray = RayParameter(20, 60, RayPhase::P, 6.5f, 3.7f);
  EXPECT_NEAR(std::sin(ray.TakeOffAngle), ray.Slowness * 6.5, 1e-6);
  const Ray s = RayParameter(20, 60, RayPhase::S, 6.5f, 3.7f);
  EXPECT_NEAR(std::sin(s.TakeOffAngle), s.Slowness * 3.7, 1e-6);
  // p v at or above 1 gives pi/2.
  EXPECT_NEAR(RayParameter(0, 25, RayPhase::P, 20.0f, 3.7f).TakeOffAngle, M_PI / 2, 1e-6);
}

}  // namespace
}  // namespace krv
