#include "inversion/least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace krv {
namespace {

// A symmetric positive-definite matrix B^T B + I of n x n, by columns,
// from a fixed sequence; `skew` scales row and column k by 10^(k skew).
std::vector<double> SpdMatrix(int n, double skew) {
  std::vector<double> b(static_cast<std::size_t>(n * n));
  unsigned state = 7;
  for (double& v : b) {
    state = state * 1103515245u + 12345u;
    v = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
  }
  std::vector<double> a(static_cast<std::size_t>(n * n));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double s = i == j ? 1 : 0;
      for (int k = 0; k < n; ++k)
        s += b[static_cast<std::size_t>(k + i * n)] * b[static_cast<std::size_t>(k + j * n)];
      a[static_cast<std::size_t>(i + j * n)] = s * std::pow(10.0, (i + j) * skew);
    }
  }
  return a;
}

TEST(Solve, GivesTheSolutionAndTheInverse) {
  for (const int n : {1, 2, 5, 12, 40}) {
    for (const double skew : {0.0, 0.1}) {
      const std::vector<double> a = SpdMatrix(n, skew);
      std::vector<double> x(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n), 0.0);
      for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = 1.0 + i;
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
          b[static_cast<std::size_t>(i)] +=
              a[static_cast<std::size_t>(i + j * n)] * x[static_cast<std::size_t>(j)];
      }
      std::vector<double> inverse = a, solution = b;
      // Only the lower triangle is read.
      for (int j = 1; j < n; ++j) {
        for (int i = 0; i < j; ++i) inverse[static_cast<std::size_t>(i + j * n)] = 99;
      }
      ASSERT_TRUE(SolveNormalEquations(n, inverse, solution)) << n;
      for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(solution[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i)],
                    1e-8 * (1 + i))
            << n << " " << i;
        for (int j = 0; j < n; ++j) {
          double identity = 0;
          for (int k = 0; k < n; ++k)
            identity += a[static_cast<std::size_t>(i + k * n)] *
                        inverse[static_cast<std::size_t>(k + j * n)];
          EXPECT_NEAR(identity, i == j ? 1 : 0, 1e-9) << n << " (" << i << ", " << j << ")";
        }
      }
    }
  }
}

TEST(Solve, ASingularMatrixLeavesTheRightHandSide) {
  std::vector<double> one{2}, b{3};
  ASSERT_TRUE(SolveNormalEquations(1, one, b));
  EXPECT_DOUBLE_EQ(b[0], 1.5);
  EXPECT_DOUBLE_EQ(one[0], 0.5);

  struct Case {
    const char* what;
    int n;
    std::vector<double> a;  // by columns, lower triangle
  };
  const Case cases[] = {
      {"tiny 1 x 1", 1, {1e-13}},
      {"zero row", 3, {2, 0, 1, 0, 0, 0, 1, 0, 3}},
      {"equal rows", 2, {1, 1, 1, 1}},
      {"rank 2 of 3", 3, {1, 2, 3, 2, 4, 6, 3, 6, 9}},
  };
  for (const Case& c : cases) {
    std::vector<double> a = c.a, rhs(static_cast<std::size_t>(c.n), 5.0);
    EXPECT_FALSE(SolveNormalEquations(c.n, a, rhs)) << c.what;
    EXPECT_EQ(rhs, std::vector<double>(static_cast<std::size_t>(c.n), 5.0)) << c.what;
  }
}

TEST(NormalEquations, AccumulateScaledProductsOfTheColumns) {
  ColumnMatrix g;
  g.Reset(23, 3);  // more rows than are used
  std::vector<float> r(20);
  for (int row = 1; row <= 23; ++row) {
    for (int k = 1; k <= 3; ++k) g(row, k) = static_cast<float>(std::sin(row * k * 0.37 + k));
  }
  for (int row = 1; row <= 20; ++row)
    r[static_cast<std::size_t>(row - 1)] = static_cast<float>(std::cos(row * 0.21));
  NormalSystem system;
  system.Reset(3);
  AccumulateNormalEquations(system, g, 20, r, 2.0);
  AccumulateNormalEquations(system, g, 20, r, 2.0);
  for (int j = 1; j <= 3; ++j) {
    double rhs = 0;
    for (int row = 1; row <= 20; ++row)
      rhs += 2.0 * 2 * r[static_cast<std::size_t>(row - 1)] * g(row, j);
    EXPECT_NEAR(system.x(j), rhs, 1e-5);
    for (int k = 1; k <= 3; ++k) {
      double sum = 0;
      for (int row = 1; row <= 20; ++row) sum += 4.0 * 2 * g(row, k) * g(row, j);
      EXPECT_NEAR(system(j, k), k <= j ? sum : 0, 1e-5) << j << " " << k;
    }
  }
}

// Seismograms formed side by side each accumulate into a system of zeros,
// added to the category's afterwards: the sums must be those of
// accumulating one after the other, to the last bit, with shifted columns.
TEST(NormalEquations, AddingSystemsGivesTheSumsOfDirectAccumulation) {
  const ShiftedColumns runs[] = {{3, 4, 2}};
  NormalSystem direct, added;
  direct.Reset(8);
  added.Reset(8);
  for (int seismogram = 1; seismogram <= 4; ++seismogram) {
    const int rows = 30 + 7 * seismogram;
    ColumnMatrix g;
    g.Reset(rows + 2, 8);
    std::vector<float> r(static_cast<std::size_t>(rows));
    for (int row = 1; row <= rows; ++row) {
      r[static_cast<std::size_t>(row - 1)] = static_cast<float>(std::cos(row * 0.3 * seismogram));
      for (int k = 1; k <= 8; ++k) {
        // Column 2 starts late, as a derivative of a later source does.
        if (k == 2 && row < 9) continue;
        g(row, k) = static_cast<float>(std::sin(row * (k + seismogram) * 0.11 + k) * 1e3 / k);
      }
    }
    const double scale = 0.7 + 0.45 * seismogram;
    AccumulateNormalEquations(direct, g, rows, r, scale, runs);
    NormalSystem one;
    one.Reset(8);
    AccumulateNormalEquations(one, g, rows, r, scale, runs);
    AddNormalSystem(added, one);
  }
  for (std::size_t k = 0; k < direct.matrix.size(); ++k) {
    EXPECT_EQ(added.matrix[k], direct.matrix[k]) << k;
  }
  for (std::size_t k = 0; k < direct.rhs.size(); ++k) EXPECT_EQ(added.rhs[k], direct.rhs[k]) << k;
  EXPECT_NE(direct.matrix[1], 0.0);
}

// Three STF elements of one source, whose step makes the second negative.
struct StfProblem {
  Array1<Source, kMaxSources> sources;
  CategoryNumbers numbers;
  NormalSystem system;

  explicit StfProblem(double pull) {
    Source& s = sources(1);
    s.NTau = 3;
    s.StfMultiplier = 1;
    for (int e = 1; e <= 3; ++e) {
      s.Atau(e) = 0.3f;
      numbers.StfIndex(e, 1) = e;
    }
    system.Reset(3);
    const double a[3][3] = {{4, 1, 0}, {1, 4, 1}, {0, 1, 4}};
    const double step[3] = {0.1, pull, 0.2};
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= i; ++j) system(i, j) = a[i - 1][j - 1];
      for (int j = 1; j <= 3; ++j)
        system.rhs[static_cast<std::size_t>(i - 1)] += a[i - 1][j - 1] * step[j - 1];
    }
    DampNormalEquations(system, 0);
    EXPECT_TRUE(SolveNormalEquations(3, system.matrix, system.rhs));
  }
};

// The clipping goes into the amplitudes that the step starts from; the
// model itself is changed only by an update that applies the step.
TEST(Positivity, ClipsAndDampsANegativeElement) {
  StfProblem p(-0.6);
  const Array1<Source, kMaxSources> model = p.sources;
  float work = 0;
  StfBase base;
  EXPECT_EQ(EnforcePositiveStf(p.system, p.numbers, p.sources, 1, {-0.05f, 100, 0}, work, base),
            PositivityEnd::Positive);
  EXPECT_FLOAT_EQ(work, 1.0E37f);
  EXPECT_EQ(base(2, 1), 0);  // clipped, then held near 0 by its damping
  EXPECT_GE(base(2, 1) + p.system.x(2), -0.05);
  EXPECT_NEAR(p.system.x(2), 0, 0.05);  // the undamped step was -0.6
  EXPECT_FLOAT_EQ(base(1, 1), 0.3f);
  EXPECT_FLOAT_EQ(base(3, 1), 0.3f);
  EXPECT_TRUE(p.sources == model);
}

TEST(Positivity, APositiveStepStandsAndAFixedNegativeElementIsCleared) {
  StfProblem p(0.1);
  const std::vector<double> solution = p.system.rhs;
  p.sources(2).NTau = 1;
  p.sources(2).Atau(1) = -0.2f;  // a fixed STF: no numbers
  float work = 0;
  StfBase base;
  EXPECT_EQ(EnforcePositiveStf(p.system, p.numbers, p.sources, 2, {-0.05f, 100, 0}, work, base),
            PositivityEnd::Positive);
  EXPECT_EQ(base(1, 2), 0);
  EXPECT_EQ(p.sources(2).Atau(1), -0.2f);
  for (int k = 1; k <= 3; ++k)
    EXPECT_NEAR(p.system.x(k), solution[static_cast<std::size_t>(k - 1)], 1e-12);
}

TEST(Positivity, StopsAtTheDampingLimit) {
  // A pull so strong that no damping up to 1E36 holds the element at 0.
  StfProblem p(-1.0E34);
  float work = 0;
  StfBase base;
  EXPECT_EQ(EnforcePositiveStf(p.system, p.numbers, p.sources, 1, {0.0f, 100, 0}, work, base),
            PositivityEnd::DampingLimit);
  EXPECT_LT(p.system.x(2), 0);
}

}  // namespace
}  // namespace krv
