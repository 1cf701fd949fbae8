#include "mainmenu/statistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace krv {
namespace {

struct Fixture {
  Array1<Seismogram, kMaxSeismograms> seis;
  int count = 0;
  void Add(float residual, float reference, bool inUse = true, bool noData = false) {
    Seismogram& s = seis(++count);
    s.ResidualVariance = residual;
    s.ReferenceVariance = reference;
    s.InUse = inUse;
    s.NoData = noData;
  }
};

// Student's sleep data (Cushny and Peebles 1905, as analysed by Student,
// Biometrika 1908): extra hours of sleep of ten patients under two drugs.
// The paired test gives t = 4.0621 with 9 degrees of freedom, against 3.250
// in the t table for a two-sided 1 % level at 9 degrees of freedom.
TEST(TTestStatistics, StudentsSleepData) {
  const float drug1[] = {0.7f, -1.6f, -0.2f, -1.2f, -0.1f, 3.4f, 3.7f, 0.8f, 0.0f, 2.0f};
  const float drug2[] = {1.9f, 0.8f, 1.1f, 0.1f, -0.1f, 4.4f, 5.5f, 1.6f, 4.6f, 3.4f};
  Fixture f;
  for (int k = 0; k < 10; ++k) f.Add(drug2[k], drug1[k]);
  f.Add(100, 0, false);       // out of use
  f.Add(100, 0, true, true);  // without data
  const TTestResult r = TTestStatistics(f.seis, f.count, 1);
  EXPECT_EQ(r.n, 10);
  EXPECT_NEAR(r.mean, 1.58, 1e-5);
  EXPECT_NEAR(r.sd, 1.229995, 1e-5);
  EXPECT_NEAR(r.t, 4.0621, 1e-4);
  EXPECT_GT(r.t, 3.250);
}

TEST(TTestStatistics, SmallCases) {
  {
    Fixture f;  // differences 1, 2, 3 after a scale of 1E8
    for (float d : {1e-8f, 2e-8f, 3e-8f}) f.Add(d, 0);
    const TTestResult r = TTestStatistics(f.seis, f.count, 1e8f);
    EXPECT_EQ(r.n, 3);
    EXPECT_NEAR(r.mean, 2, 1e-5);
    EXPECT_NEAR(r.sd, 1, 1e-5);
    EXPECT_NEAR(r.t, 3.4641, 1e-4);
  }
  {
    Fixture f;  // one seismogram: nothing to compare
    f.Add(5, 1);
    const TTestResult r = TTestStatistics(f.seis, f.count, 1);
    EXPECT_EQ(r.n, 1);
    EXPECT_EQ(r.mean, 0);
    EXPECT_EQ(r.t, 0);
  }
  {
    Fixture f;  // equal differences: no spread, and no huge t from rounding
    for (int k = 0; k < 7; ++k) f.Add(0.3f, 0.2f);
    const TTestResult r = TTestStatistics(f.seis, f.count, 1);
    EXPECT_EQ(r.sd, 0);
    EXPECT_EQ(r.t, 0);
    EXPECT_NEAR(r.mean, 0.1, 1e-6);
  }
}

}  // namespace
}  // namespace krv
