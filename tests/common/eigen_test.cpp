/*
 * Checks the two steps of the 3 by 3 symmetric eigenproblem: EigenSystem finds the eigenvalues,
 * and Eigen3x3 takes them and finds one unit vector for each. The eigenvalues come in the order of
 * deflation, not of size, and row k of the vectors belongs to eig(k). Callers that want an order
 * use SortValues. Both solvers report failure through a status, which the tests check before they
 * read any result.
 */
#include "common/eigen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace krv {
namespace {

Matrix3 MatrixOf(const std::array<std::array<double, 3>, 3>& rows) {
  Matrix3 m;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m(i, j) = rows[i - 1][j - 1];
  return m;
}

TEST(EigenSystem, DiagonalMatrixDeflatesFromTheBottom) {
  Vector3 eig;
  ASSERT_TRUE(EigenSystem(MatrixOf({{{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}}), 1e-4, 50, eig).ok());
  EXPECT_DOUBLE_EQ(eig(1), 2);  // D(3) first, then the roots of the leading block
  EXPECT_DOUBLE_EQ(eig(2), 3);
  EXPECT_DOUBLE_EQ(eig(3), 1);

  // The double eigenvalue 1 is no obstacle to finding the eigenvalues; the same matrix is refused
  // by Eigen3x3 further down.
  ASSERT_TRUE(EigenSystem(MatrixOf({{{1, 0, 0}, {0, 1, 0}, {0, 0, -2}}}), 1e-4, 50, eig).ok());
  EXPECT_DOUBLE_EQ(eig(1), -2);
  EXPECT_DOUBLE_EQ(eig(2), 1);
  EXPECT_DOUBLE_EQ(eig(3), 1);
}

TEST(EigenSystem, FullMatrixThroughHouseholderAndQr) {
  // Only the lower triangle is read. Eigenvalues 2 - sqrt 2, 2, 2 + sqrt 2.
  Matrix3 m = MatrixOf({{{2, 99, 99}, {-1, 2, 99}, {0, -1, 2}}});
  Vector3 eig;
  ASSERT_TRUE(EigenSystem(m, 1e-10, 50, eig).ok());
  // Sorted first, since the order of deflation would make a comparison by position depend on the
  // course of the iteration.
  SortValues(eig.Span(1, 3), false);
  EXPECT_NEAR(eig(1), 2 + std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(eig(2), 2, 1e-12);
  EXPECT_NEAR(eig(3), 2 - std::sqrt(2.0), 1e-12);

  // A(3, 1) not zero: the reflection must keep the spectrum.
  Matrix3 a = MatrixOf({{{4, 1, 2}, {1, 3, 0.5}, {2, 0.5, 1}}});
  // HouseholderStep works in place, so the original is kept for comparison.
  Matrix3 reflected = a;
  HouseholderStep(reflected);
  EXPECT_NEAR(reflected(3, 1), 0, 1e-15);
  EXPECT_NEAR(reflected(1, 3), 0, 1e-15);
  // A reflection applied from both sides keeps the trace, here 4 + 3 + 1 = 8, and the sum of
  // squares, here 26 + 2 (1 + 4 + 0.25) = 36.5.
  double trace = 0, frobenius = 0, original = 0;
  for (int i = 1; i <= 3; ++i) {
    trace += reflected(i, i) - a(i, i);
    for (int j = 1; j <= 3; ++j) {
      frobenius += reflected(i, j) * reflected(i, j);
      original += a(i, j) * a(i, j);
    }
  }
  EXPECT_NEAR(trace, 0, 1e-12);
  EXPECT_NEAR(frobenius, original, 1e-12);
  ASSERT_TRUE(EigenSystem(a, 1e-10, 50, eig).ok());
  Matrix3 v;
  ASSERT_TRUE(Eigen3x3(a, eig, v).ok());
  for (int k = 1; k <= 3; ++k) {
    for (int i = 1; i <= 3; ++i) {
      double av = 0;
      // Tests A v = lambda v directly, which holds for either sign of v and needs no known
      // eigenvectors.
      for (int j = 1; j <= 3; ++j) av += a(i, j) * v(k, j);
      EXPECT_NEAR(av, eig(k) * v(k, i), 1e-9) << "eigenvector " << k;
    }
  }
}

TEST(EigenSystem, ZeroMatrixStopsAtTheFirstIteration) {
  Vector3 d, e, eig;
  EXPECT_EQ(TridiagonalEigenvalues(d, e, eig, 1e-4, 50), 1);
  // A caller with a zero matrix must expect a failed status, not three zero eigenvalues.
  EXPECT_FALSE(EigenSystem(Matrix3{}, 1e-4, 50, eig).ok());
}

TEST(Eigen3x3, DownComponentIsNeverNegative) {
  // Eigenvalues 3 along (1, 0, 1), 1 along (1, 0, -1), 5 along (0, 1, 0).
  Matrix3 m = MatrixOf({{{2, 0, 1}, {0, 5, 0}, {1, 0, 2}}});
  Vector3 eig;
  eig(1) = 3;
  eig(2) = 1;
  eig(3) = 5;
  Matrix3 v;
  ASSERT_TRUE(Eigen3x3(m, eig, v).ok());
  const double a = std::sqrt(0.5);
  EXPECT_NEAR(v(1, 1), a, 1e-15);
  EXPECT_NEAR(v(1, 3), a, 1e-15);
  EXPECT_NEAR(v(2, 1), -a, 1e-15);  // (1, 0, -1) turned over
  EXPECT_NEAR(v(2, 3), a, 1e-15);
  // This axis is horizontal, so the rule on the down component does not settle its sign; the
  // elimination does.
  EXPECT_NEAR(v(3, 2), 1, 1e-15);
}

// A repeated eigenvalue leaves M - lambda I without a second pivot, or with
// one that elimination turns to 0: a failure, not a division by zero.
TEST(Eigen3x3, RepeatedEigenvalueFails) {
  struct Case {
    const char* name;
    Matrix3 m;
    std::array<double, 3> eig;
  };
  // In the second case lambda = 0 leaves the rows (1, 1, 0) and (1, 1, 0); subtracting the first
  // from the second leaves nothing to divide by. One failed eigenvalue fails the whole call,
  // although lambda = 2 alone would have a vector.
  const Case cases[] = {
      {"no second pivot", MatrixOf({{{1, 0, 0}, {0, 1, 0}, {0, 0, -2}}}), {-2, 1, 1}},
      {"second pivot eliminated", MatrixOf({{{1, 1, 0}, {1, 1, 0}, {0, 0, 0}}}), {2, 0, 0}},
      {"M - lambda I zero", MatrixOf({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}), {1, 1, 1}},
  };
  for (const Case& c : cases) {
    Vector3 eig;
    for (int k = 1; k <= 3; ++k) eig(k) = c.eig[k - 1];
    Matrix3 v;
    EXPECT_FALSE(Eigen3x3(c.m, eig, v).ok()) << c.name;
  }
}

TEST(SortValues, DescendingByValueOrMagnitude) {
  std::array<double, 3> x{1, 3, 2};
  SortValues(x, false);
  EXPECT_EQ(x, (std::array<double, 3>{3, 2, 1}));
  // The magnitude decides the place but the sign is kept; by value, -3 would come last.
  std::array<double, 3> y{-3, 1, 2};
  SortValues(y, true);
  EXPECT_EQ(y, (std::array<double, 3>{-3, 2, 1}));
}

}  // namespace
}  // namespace krv
