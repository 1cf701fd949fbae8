// Damped least squares for the increments of the free parameters, and the
// positivity of the source time function.
//
// The normal equations (G^T G + damping) x = G^T r of one category are
// accumulated seismogram by seismogram in double precision from the partial
// derivatives G (already weighted) and the weighted residuals r; only the
// lower triangle is summed. They are solved by Gauss-Jordan elimination with
// full pivoting and row scaling (Press et al., Numerical Recipes, 1986,
// section 2.1), which leaves the inverse in place of the matrix: the
// covariance from which the errors are taken. No I/O.
#pragma once

#include <span>
#include <vector>

#include "common/chain_common.h"
#include "inversion/parameters.h"
#include "inversion/synthetics.h"

namespace krv {

struct NormalSystem {
  int n = 0;
  std::vector<double> matrix;                 // n x n by columns; (row, column) from 1
  std::vector<double> rhs;                    // the solution after a solve
  std::vector<double> savedMatrix, savedRhs;  // the undamped system

  void Reset(int size);  // all zero
  double& operator()(int row, int column) { return matrix[Offset(row, column)]; }
  double operator()(int row, int column) const { return matrix[Offset(row, column)]; }
  double x(int k) const { return rhs[static_cast<std::size_t>(k - 1)]; }

 private:
  std::size_t Offset(int row, int column) const {
    return static_cast<std::size_t>(column - 1) * static_cast<std::size_t>(n) +
           static_cast<std::size_t>(row - 1);
  }
};

// Adds one seismogram: the lower triangle of scale^2 G^T G and scale G^T r
// over rows 1 .. nData. The products among each run of shifted columns are
// taken from the lagged products of its first column.
void AccumulateNormalEquations(NormalSystem& system, const ColumnMatrix& partial, int nData,
                               std::span<const float> weightedResidual, double scale,
                               std::span<const ShiftedColumns> shiftedRuns = {});

// Adds a system of the same size to `total`, element by element. A
// seismogram's normal equations accumulated into a system of zeros add each
// element once, so that adding them to the category's system gives the same
// sums to the last bit as accumulating them into it directly.
void AddNormalSystem(NormalSystem& total, const NormalSystem& one);

// Keeps the undamped system, then adds `damping` to the diagonal.
void DampNormalEquations(NormalSystem& system, double damping);
// Puts the undamped system back and adds `damping` to the diagonal again.
void RestoreNormalEquations(NormalSystem& system, double damping);

// Solves the symmetric system of the lower triangle of a (n x n by
// columns): on success a holds the inverse and b the solution. False when
// the matrix is singular (a row or pivot below 1e-12): b is then unchanged.
bool SolveNormalEquations(int n, std::vector<double>& a, std::vector<double>& b);

enum class PositivityEnd { Positive, DampingLimit, Singular };

// Positivity settings of the inversion.
struct PositivityRule {
  float tolerance = -0.05f;  // an amplitude below this is negative
  float increment = 100;     // factor by which an element's damping grows
  double damping = 0;        // LeastSquaresDamper times the damping scale
};

// The amplitudes of the source time functions from which a solution steps:
// (element, source).
using StfBase = Array2<float, kMaxStfElements, kMaxSources>;

// The model's own amplitudes, for a solution that nothing clipped.
StfBase StfBaseOf(const Array1<Source, kMaxSources>& sources, int sourceCount);

// Clips to 0 in `base` every element whose amplitude after the step would
// fall below the tolerance, and solves again with the diagonal of the free
// ones damped ever harder, until none falls below it or the damping reaches
// its limit. The system then holds the inverse and the solution of the last
// solve. The model stays as it is: only an update that applies the solution
// starts from the clipped amplitudes.
PositivityEnd EnforcePositiveStf(NormalSystem& system, const CategoryNumbers& numbers,
                                 const Array1<Source, kMaxSources>& sources, int sourceCount,
                                 const PositivityRule& rule, float& stfWork, StfBase& base);

}  // namespace krv
