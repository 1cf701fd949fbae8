// Misfit of the synthetics, data and residual variances, and the error
// estimates of the parameters.
//
// Residuals are data minus synthetic. In amplitude matching both are taken
// as they are; in shape matching each is divided by its own norm (the square
// root of its sum of squares), so that only the shape is fitted and the
// moment follows the mean ratio of the norms. Variances are per sample, in
// the squared units of the samples; the weighted ones are averaged over the
// phase-data types present. Errors are the square roots of the diagonal of
// the inverse normal matrix times the residual standard deviation. No I/O.
#pragma once

#include <span>

#include "common/chain_common.h"
#include "inversion/least_squares.h"
#include "inversion/parameters.h"

namespace krv {

// Sums of one category's pass over the seismograms.
struct MisfitSums {
  double UnweightedResidualSum = 0;
  double WeightedResidualSum = 0;
  long long TotalDataCount = 0;  // samples of the windows of every seismogram in use
  double ShapeWeightSum = 0;
  double ShapeRatioSum = 0;  // weight times data norm over synthetic norm
  Array1<double, kMaxPdt> PdtWeightSum;
  Array1<double, kMaxPdt> PdtDataSum;
  Array1<double, kMaxPdt> PdtResidualSum;
};

// Adds the sums of one seismogram's SeismogramMisfit, begun from zero, to
// the pass's sums. As each of its sums was added to once, the total is the
// same to the last bit as if the seismogram had added to it directly.
void AddMisfitSums(MisfitSums& total, const MisfitSums& one);

struct SeismogramFit {
  double norm = 1;             // the synthetic's norm in shape matching, else 1
  float residualVariance = 0;  // mean squared residual of the seismogram
};

// The synthetic times `magnification` against the observed window; fills
// `weightedResidual` (weight times residual) and adds to the sums. A trace
// of all zeros keeps the norm 1 and adds nothing to the shape sums.
SeismogramFit SeismogramMisfit(std::span<const float> synthetic, double magnification,
                               std::span<const float> observed, float weight,
                               bool amplitudeMatching, int pdt, std::span<float> weightedResidual,
                               MisfitSums& sums);

struct Variances {
  float Unweighted = 0;
  float Weighted = 0;
  float Data = 0;
  Array1<float, kMaxPdt> PdtData;
  Array1<float, kMaxPdt> PdtResidual;
  float ResidualSigma = 0;  // 0 when no degree of freedom is left
};
Variances VariancesOf(const MisfitSums& sums, int pdtCount, int freeCount);

// 100 x weighted / data variance, 0 when the data variance is 0.
double VarianceRatioPercent(double weighted, double data);

// 100 (previous - current) / previous. From a perfect fit, no change is 0
// and any growth counts as an unbounded loss.
double VarianceReduction(double previous, double current);
inline constexpr double kUnboundedLoss = -1.0E30;

// Errors of the parameters of category g from the inverse in `system` and
// the solution x: the mechanism and location errors in the last category,
// the STF, moment and duration errors in the first. Angles in degrees. The
// duration counts the elements that the step from `base` leaves above 0.
void EstimateErrors(const NormalSystem& system, const ParameterNumbering& numbering, int g,
                    double sigma, float tau, const StfBase& base,
                    Array1<Source, kMaxSources>& sources, int sourceCount);

}  // namespace krv
