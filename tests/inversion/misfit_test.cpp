/*
 * Checks the path from residuals to variances and parameter errors with numbers small enough to
 * work by hand. SeismogramMisfit writes weighted residuals and adds to a MisfitSums, from which
 * VariancesOf derives the variances once the total sample count is set. EstimateErrors is tested
 * separately, with an inverse matrix and sigma given directly. Cases with zero traces or zero
 * divisors must give finite, defined results.
 */
#include "inversion/misfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace krv {
namespace {

TEST(Misfit, AmplitudeMatchingWeighsTheResiduals) {
  const std::vector<float> synthetic{1, 2, 0, -1}, observed{300, 500, 100, -300};
  std::vector<float> wr(4);
  MisfitSums sums;
  // The synthetic times the magnification 100 against the data.
  const SeismogramFit fit = SeismogramMisfit(synthetic, 100, observed, 0.5f, true, 2, wr, sums);
  EXPECT_EQ(fit.norm, 1);
  // Data minus magnified synthetic: 300 - 100 * 1 = 200 for the first sample. The squares add up
  // to 180000.
  const double r[4] = {200, 300, 100, -200};
  double r2 = 0, d2 = 0;
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(wr[static_cast<std::size_t>(k)], static_cast<float>(0.5 * r[k]));
    r2 += r[k] * r[k];
    d2 += 0.25 * observed[static_cast<std::size_t>(k)] * observed[static_cast<std::size_t>(k)];
  }
  EXPECT_FLOAT_EQ(fit.residualVariance, static_cast<float>(r2 / 4));
  EXPECT_DOUBLE_EQ(sums.UnweightedResidualSum, r2);
  EXPECT_DOUBLE_EQ(sums.PdtResidualSum(2), 0.25 * r2);
  EXPECT_DOUBLE_EQ(sums.PdtDataSum(2), d2);
  // Four samples of weight 0.5 add up to 2, although the squared sums carry the weight squared,
  // 0.25.
  EXPECT_DOUBLE_EQ(sums.PdtWeightSum(2), 2);
  EXPECT_EQ(sums.ShapeWeightSum, 0);

  sums.TotalDataCount = 4;
  // The last argument is the number of parameters: sigma is sqrt(180000 / (4 - 2)) = 300. The
  // unweighted variance divides by all 4 samples instead, and the weighted ones by the weight sum
  // 2.
  const Variances v = VariancesOf(sums, kMaxPdt, 2);
  EXPECT_FLOAT_EQ(v.Data, static_cast<float>(d2 / 2));
  EXPECT_FLOAT_EQ(v.Weighted, static_cast<float>(0.25 * r2 / 2));
  EXPECT_FLOAT_EQ(v.Unweighted, static_cast<float>(r2 / 4));
  EXPECT_FLOAT_EQ(v.ResidualSigma, static_cast<float>(std::sqrt(r2 / 2)));
  EXPECT_EQ(v.PdtData(1), 0);  // a type with no seismogram
}

TEST(Misfit, ShapeMatchingCopesWithTracesOfZeros) {
  const std::vector<float> zero(4, 0.0f), trace{3, 4, 0, 0};
  std::vector<float> wr(4);
  {
    MisfitSums sums;
    const SeismogramFit fit = SeismogramMisfit(zero, 1, trace, 1, false, 1, wr, sums);
    // A synthetic of zeros has no norm to divide by, so 1 takes its place. No amplitude ratio is
    // counted either.
    EXPECT_EQ(fit.norm, 1);
    EXPECT_EQ(sums.ShapeWeightSum, 0);
    EXPECT_FLOAT_EQ(wr[0], 0.6f);  // the data over their norm 5
    EXPECT_FLOAT_EQ(wr[1], 0.8f);
  }
  {
    MisfitSums sums;
    const SeismogramFit fit = SeismogramMisfit(trace, 1, zero, 1, false, 1, wr, sums);
    EXPECT_EQ(fit.norm, 5);
    EXPECT_EQ(sums.ShapeWeightSum, 0);
    EXPECT_FLOAT_EQ(wr[0], -0.6f);
    EXPECT_TRUE(std::isfinite(sums.UnweightedResidualSum));
  }
  {
    MisfitSums sums;
    // The same shape at twice the amplitude: the norms 10 and 5 give the ratio 2, and the
    // normalised traces cancel. The weight 2 drops out when the ratio sum is divided by the weight
    // sum.
    const std::vector<float> twice{6, 8, 0, 0};
    (void)SeismogramMisfit(trace, 1, twice, 2, false, 1, wr, sums);
    EXPECT_DOUBLE_EQ(sums.ShapeRatioSum / sums.ShapeWeightSum, 2);  // the moment doubles
    EXPECT_NEAR(sums.UnweightedResidualSum, 0, 1e-12);
  }
}

TEST(Misfit, NothingToDivideByGivesZero) {
  MisfitSums sums;
  sums.TotalDataCount = 3;
  sums.UnweightedResidualSum = 1;
  const Variances v = VariancesOf(sums, kMaxPdt, 3);  // no spare degree of freedom
  EXPECT_EQ(v.ResidualSigma, 0);
  EXPECT_EQ(v.Data, 0);
  EXPECT_EQ(VarianceRatioPercent(1, 0), 0);
  EXPECT_DOUBLE_EQ(VarianceRatioPercent(1, 4), 25);
  EXPECT_DOUBLE_EQ(VarianceReduction(4, 3), 25);
  EXPECT_EQ(VarianceReduction(0, 0), 0);       // still a perfect fit
  EXPECT_LT(VarianceReduction(0, 1e-20), -5);  // any loss of a perfect fit ends the run
}

TEST(Errors, FromTheInverseTimesSigma) {
  Array1<Source, kMaxSources> sources;
  Source& s = sources(1);
  s.NTau = 2;
  s.StfMultiplier = 1;
  s.Moment = 10;
  s.Atau(1) = 0.5f;
  s.Atau(2) = 0.5f;
  ParameterNumbering n;
  n.NMech = 3;
  CategoryNumbers& c = n.category(kJointCategory);
  c.MechanismIndex(2, 1) = 1;  // the dip
  c.LocationIndex(1, 1) = 2;   // the depth
  c.StfIndex(1, 1) = 3;
  c.StfIndex(2, 1) = 4;
  c.HasStf = true;
  NormalSystem inverse;
  inverse.Reset(4);
  // Rows and columns follow the numbers assigned above: dip, depth, then the two amplitudes. The
  // negative covariance checks that the amplitudes are not treated as independent.
  const double cov[4][4] = {
      {0.04, 0, 0, 0}, {0, 9, 0, 0}, {0, 0, 0.01, -0.002}, {0, 0, -0.002, 0.02}};
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 4; ++j) inverse(i, j) = cov[i - 1][j - 1];
  }
  EstimateErrors(inverse, n, kJointCategory, 2.0, 1.5f, StfBaseOf(sources, 1), sources, 1);
  EXPECT_FLOAT_EQ(s.MechanismErrors(1), 0);  // fixed
  // The square root of the variance 0.04 is 0.2 radians, times the sigma of 2, then turned into
  // degrees.
  EXPECT_FLOAT_EQ(s.MechanismErrors(2), static_cast<float>(FnDeg(0.2 * 2)));
  EXPECT_FLOAT_EQ(s.LocationErrors(1), 6);
  EXPECT_FLOAT_EQ(s.AtauError(1), 0.2f);
  // The moment follows the sum of the amplitudes, so its variance includes the covariance twice:
  // 0.01 - 2 * 0.002 + 0.02 = 0.026.
  EXPECT_FLOAT_EQ(s.MomentError, static_cast<float>(std::sqrt(0.01 - 0.004 + 0.02) * 10 * 2));
  // Here element 2 counts twice: its variance is taken 2 * 2 times and the covariance 2 * 1 * 2
  // times, which gives 0.082.
  const double q = 0.01 - 2 * 2 * 0.002 + 4 * 0.02;
  EXPECT_FLOAT_EQ(s.StfError, static_cast<float>(std::sqrt(q) * 4 * 1.5 * 2));
}

}  // namespace
}  // namespace krv
