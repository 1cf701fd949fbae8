#include "setup/resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace krv {
namespace {

TEST(ResampleCurve, StraightLineIsExact) {
  const std::vector<float> x = {0, 0.7f, 1.5f, 3.2f, 4};
  std::vector<float> y;
  for (float v : x) y.push_back(2.5f * v - 1);
  const Vector1<float> out = ResampleCurve(0, 4, x, y, 0.25f, 100);
  ASSERT_EQ(out.size(), 17);
  for (int k = 1; k <= out.size(); ++k) EXPECT_NEAR(out(k), 2.5 * 0.25 * (k - 1) - 1, 1e-5) << k;
}

TEST(ResampleCurve, SmoothCurveAndKnots) {
  std::vector<float> x, y;
  for (int k = 0; k <= 40; ++k) {
    const float xi = static_cast<float>(k * 0.1 + 0.02 * std::sin(k));  // irregular spacing
    x.push_back(xi);
    y.push_back(static_cast<float>(std::sin(xi)));
  }
  const Vector1<float> out = ResampleCurve(x[0], x.back(), x, y, 0.05f, 1000);
  // Second order between knots 0.1 apart; the slope set to 0 at the peaks
  // costs most there.
  for (int k = 1; k <= out.size(); ++k) {
    EXPECT_NEAR(out(k), std::sin(x[0] + 0.05 * (k - 1)), 1e-3) << k;
  }
  // An abscissa on a knot returns its ordinate.
  const Vector1<float> knot = ResampleCurve(x[7], x[7], x, y, 1.0f, 10);
  ASSERT_EQ(knot.size(), 1);
  EXPECT_EQ(knot(1), y[7]);
}

TEST(ResampleCurve, NoOvershootAtExtremaAndFlats) {
  const std::vector<float> x = {0, 1, 2, 3, 4, 5, 6};
  const std::vector<float> y = {0, 1, 5, 1, 1, 1, 0};
  const Vector1<float> out = ResampleCurve(0, 6, x, y, 0.01f, 1000);
  for (int k = 1; k <= out.size(); ++k) {
    const double at = 0.01 * (k - 1);
    EXPECT_LE(out(k), 5.0 + 1e-5);
    EXPECT_GE(out(k), -1e-5);
    if (at >= 3 && at <= 5) {
      EXPECT_NEAR(out(k), 1.0, 1e-3) << at;  // a flat stays flat
    }
  }
  // The slope at the peak is 0: the values just beside it are lower.
  EXPECT_LT(out(200), 5.0f);
  EXPECT_LT(out(202), 5.0f);
  EXPECT_NEAR(out(200), out(202), 1e-3);
}

TEST(ResampleCurve, CountsAndDirection) {
  const std::vector<float> x = {0, 1, 2, 3};
  const std::vector<float> y = {0, 1, 4, 9};
  EXPECT_EQ(ResampleCurve(2, 1, x, y, 0.5f, 10).size(), 0);  // h > 0, x0 > x1
  EXPECT_EQ(ResampleCurve(0, 3, x, y, 0.5f, 4).size(), 4);   // stops at the capacity
  // Downwards the interval search follows the abscissa back.
  const Vector1<float> down = ResampleCurve(3, 0.5f, x, y, -0.5f, 10);
  ASSERT_EQ(down.size(), 6);
  EXPECT_EQ(down(1), 9);
  EXPECT_EQ(down(3), 4);
  EXPECT_EQ(down(5), 1);
  EXPECT_GT(down(6), 0.0f);
  EXPECT_LT(down(6), 1.0f);
}

TEST(RemoveTrend, LineAndResiduals) {
  std::vector<float> y;
  for (int k = 0; k < 50; ++k) y.push_back(static_cast<float>(3.0 - 0.4 * k * 0.5));
  const Trend line = RemoveTrend(0.5f, y);
  EXPECT_NEAR(line.Intercept, 3.0, 1e-5);
  EXPECT_NEAR(line.Slope, -0.4, 1e-6);
  for (float v : y) EXPECT_NEAR(v, 0, 1e-5);

  // Residuals of a fit are orthogonal to a constant and to time.
  std::vector<float> z;
  for (int k = 0; k < 64; ++k) z.push_back(static_cast<float>(std::sin(0.3 * k) + 0.05 * k + 2));
  RemoveTrend(0.1f, z);
  double s0 = 0, s1 = 0;
  for (int k = 0; k < 64; ++k) {
    s0 += z[static_cast<std::size_t>(k)];
    s1 += z[static_cast<std::size_t>(k)] * (k * 0.1);
  }
  EXPECT_NEAR(s0, 0, 1e-4);
  EXPECT_NEAR(s1, 0, 1e-3);
}

}  // namespace
}  // namespace krv
