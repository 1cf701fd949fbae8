/*
 * Measures how well synthetics fit the data and what that means for the parameters.
 * SeismogramMisfit fills the weighted residuals of one window and adds its squares to a
 * MisfitSums, AddMisfitSums joins such sums, and VariancesOf divides them by sample counts and
 * weights. TotalDataCount has to be filled by the caller, since SeismogramMisfit leaves it alone.
 * EstimateErrors works on a system that is already solved, because it reads the inverse and the
 * solution from it.
 */
#include "inversion/misfit.h"

#include <algorithm>
#include <cmath>

namespace krv {

SeismogramFit SeismogramMisfit(std::span<const float> synthetic, double magnification,
                               std::span<const float> observed, float weight,
                               bool amplitudeMatching, int pdt, std::span<float> weightedResidual,
                               MisfitSums& sums) {
  // The shortest of the three spans sets the sample count, so unequal windows are cut rather than
  // read past their end, and residual entries beyond it keep their old values.
  const std::size_t n = std::min({synthetic.size(), observed.size(), weightedResidual.size()});
  double s2 = 0, o2 = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double s = synthetic[k] * magnification;
    s2 += s * s;
    o2 += static_cast<double>(observed[k]) * observed[k];
  }
  double ns = 1, no = 1;
  if (!amplitudeMatching) {
    if (s2 > 0) ns = std::sqrt(s2);
    if (o2 > 0) no = std::sqrt(o2);
    if (s2 > 0 && o2 > 0) {
      // Observed samples 3 and 4 have norm 5; against a synthetic of norm 2 with weight 1 this
      // adds 2.5. UpdateModel multiplies the moment by the weighted mean of these ratios.
      sums.ShapeRatioSum += weight / ns * no;
      sums.ShapeWeightSum += weight;
    }
  }
  double r1 = 0, r2 = 0, d2 = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double d = observed[k] / no;
    const double r = d - synthetic[k] * magnification / ns;
    const double wr = weight * r;
    weightedResidual[k] = static_cast<float>(wr);
    r1 += r * r;
    r2 += wr * wr;
    d2 += static_cast<double>(weight) * weight * d * d;
  }
  sums.UnweightedResidualSum += r1;
  sums.WeightedResidualSum += r2;
  if (pdt >= 1 && pdt <= kMaxPdt) {
    sums.PdtWeightSum(pdt) += static_cast<double>(n) * weight;
    sums.PdtResidualSum(pdt) += r2;
    sums.PdtDataSum(pdt) += d2;
  }
  SeismogramFit fit;
  fit.norm = ns;
  fit.residualVariance = n > 0 ? static_cast<float>(r1 / static_cast<double>(n)) : 0.0f;
  return fit;
}

void AddMisfitSums(MisfitSums& total, const MisfitSums& one) {
  total.ShapeRatioSum += one.ShapeRatioSum;
  total.ShapeWeightSum += one.ShapeWeightSum;
  total.UnweightedResidualSum += one.UnweightedResidualSum;
  total.WeightedResidualSum += one.WeightedResidualSum;
  total.TotalDataCount += one.TotalDataCount;
  for (int k = 1; k <= kMaxPdt; ++k) {
    total.PdtWeightSum(k) += one.PdtWeightSum(k);
    total.PdtResidualSum(k) += one.PdtResidualSum(k);
    total.PdtDataSum(k) += one.PdtDataSum(k);
  }
}

Variances VariancesOf(const MisfitSums& sums, int pdtCount, int freeCount) {
  Variances v;
  const double count = static_cast<double>(sums.TotalDataCount);
  if (count > 0) v.Unweighted = static_cast<float>(sums.UnweightedResidualSum / count);
  double tw = 0, td = 0, tr = 0;
  for (int k = 1; k <= std::min(pdtCount, kMaxPdt); ++k) {
    const double w = sums.PdtWeightSum(k);
    // A type without weight is left at 0 in both arrays and out of the overall means; the negated
    // test also turns away a NaN.
    if (!(w > 0)) continue;
    tw += w;
    td += sums.PdtDataSum(k);
    tr += sums.PdtResidualSum(k);
    v.PdtData(k) = static_cast<float>(sums.PdtDataSum(k) / w);
    v.PdtResidual(k) = static_cast<float>(sums.PdtResidualSum(k) / w);
  }
  if (tw > 0) {
    v.Data = static_cast<float>(td / tw);
    v.Weighted = static_cast<float>(tr / tw);
  }
  // Each free parameter uses up one degree of freedom: 100 samples and 10 parameters divide the
  // squares by 90.
  const double spare = count - freeCount;
  if (spare > 0)
    v.ResidualSigma = static_cast<float>(std::sqrt(sums.UnweightedResidualSum / spare));
  return v;
}

double VarianceRatioPercent(double weighted, double data) {
  return data != 0 ? 100 * weighted / data : 0;
}

double VarianceReduction(double previous, double current) {
  if (previous > 0) return 100 * (previous - current) / previous;
  return current > previous ? kUnboundedLoss : 0;
}

void EstimateErrors(const NormalSystem& c, const ParameterNumbering& numbering, int g, double sigma,
                    float tau, const StfBase& base, Array1<Source, kMaxSources>& sources,
                    int sourceCount) {
  const CategoryNumbers& numbers = numbering(g);
  // The absolute value keeps the root real should a diagonal element of the inverse come out
  // negative.
  auto error = [&](int m) { return std::sqrt(std::fabs(c(m, m))) * sigma; };
  for (int s = 1; s <= sourceCount; ++s) {
    Source& src = sources(s);
    if (g == numbering.LastCategory) {
      for (int k = 1; k <= numbering.NMech; ++k) {
        const int m = numbers.MechanismIndex(k, s);
        double e = m > 0 ? error(m) : 0;
        if (!numbering.MomentTensor) e = FnDeg(e);
        src.MechanismErrors(k) = static_cast<float>(e);
      }
      for (int k = 1; k <= kLocationParameters; ++k) {
        const int m = numbers.LocationIndex(k, s);
        const double e = m > 0 ? error(m) : 0;
        src.LocationErrors(k) = static_cast<float>(k == 4 ? FnDeg(e) : e);
      }
    }
    // With a single category both halves run; with separate STF and mechanism categories each call
    // fills only its own errors and leaves the others as they were.
    if (g != numbering.FirstCategory) continue;
    // P: variance of the sum of the amplitudes (the moment); Q: of their
    // first moment in element numbers (the duration).
    double p = 0, q = 0;
    const int elements = std::min(src.NTau, kMaxStfElements);
    for (int e = 1; e <= elements; ++e) {
      const int me = numbers.StfIndex(e, s);
      if (!(src.StfMultiplier > 0) || !numbering.StfFree(g) || me == 0) {
        src.AtauError(e) = 0;
        continue;
      }
      src.AtauError(e) = static_cast<float>(error(me));
      // Amplitude the element will have once UpdateStf applies the step, worked out from the same
      // base; one not above 0 adds no row to the duration sum.
      const double after = base(e, s) + src.StfMultiplier * c.x(me);
      for (int f = 1; f <= elements; ++f) {
        const int mf = numbers.StfIndex(f, s);
        if (mf == 0) continue;
        const double cov = c(me, mf);
        // For two elements with variances 4 and 9 and covariance 1, p becomes 4 + 1 + 1 + 9 = 15
        // and q becomes 4 + 2 + 2 + 36 = 44.
        p += cov;
        if (after > 0) q += static_cast<double>(e) * f * cov;
      }
    }
    p = std::max(p, 0.0);
    src.StfError = static_cast<float>(std::sqrt(std::fabs(q)) * 4 * tau * sigma);
    src.MomentError = static_cast<float>(std::sqrt(p) * src.Moment * sigma);
  }
}

}  // namespace krv
