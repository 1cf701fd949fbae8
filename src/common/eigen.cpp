#include "common/eigen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace krv {

namespace {

constexpr double kTinyNorm = 1e-5;  // smallest rotation norm and residual accepted

struct Roots {
  double r1 = 0, r2 = 0;
  bool ok = false;
};

// Roots of the 2 x 2 block of diagonal d1, d2 and coupling e, by the
// cancellation-free quadratic formula.
Roots RootsOf2x2(double d1, double d2, double e) {
  double b = -(d1 + d2);
  double c = d2 * d1 - e * e;
  double q = std::sqrt(std::max(0.0, b * b - 4 * c));  // b^2 - 4c = (d1 - d2)^2 + 4e^2
  Roots roots;
  if (b > 0) {
    roots.r1 = -2 * c / (b + q);
    roots.r2 = -(b + q) / 2;
  } else if (q - b != 0) {
    roots.r1 = (q - b) / 2;
    roots.r2 = 2 * c / (q - b);
  } else {
    return roots;  // the whole block is zero
  }
  roots.ok = true;
  return roots;
}

// One QR sweep of the active block 1..m of T - mu I by Givens rotations,
// recombined as R Q. False when a rotation would divide by a norm below
// kTinyNorm.
bool QrSweep(Vector3& d, Vector3& e, int m, double mu) {
  Vector3 a, x, y, r, q, c, s;
  for (int k = 1; k <= m; ++k) a(k) = d(k) - mu;
  x(1) = a(1);
  y(1) = e(2);
  for (int k = 2; k <= m; ++k) {
    r(k - 1) = std::sqrt(x(k - 1) * x(k - 1) + e(k) * e(k));
    if (r(k - 1) < kTinyNorm) return false;
    c(k) = x(k - 1) / r(k - 1);
    s(k) = e(k) / r(k - 1);
    q(k - 1) = c(k) * y(k - 1) + s(k) * a(k);
    x(k) = -s(k) * y(k - 1) + c(k) * a(k);
    if (k < m) y(k) = c(k) * e(k + 1);
  }
  r(m) = x(m);
  d(1) = s(2) * q(1) + c(2) * r(1);
  e(2) = s(2) * r(2);
  for (int k = 2; k <= m - 1; ++k) {
    d(k) = s(k + 1) * q(k) + c(k) * c(k + 1) * r(k);
    e(k + 1) = s(k + 1) * r(k + 1);
  }
  d(m) = c(m) * r(m);
  return true;
}

// The pivot (row, column) of largest scaled value outside the excluded row
// and column, scanned row by row with the first strictly greater winning;
// {0, 0} when every candidate is 0.
std::pair<int, int> LargestScaled(const Matrix3& scaled, int skipRow, int skipCol) {
  std::pair<int, int> pivot{0, 0};
  double best = 0;
  for (int i = 1; i <= 3; ++i) {
    if (i == skipRow) continue;
    for (int j = 1; j <= 3; ++j) {
      if (j == skipCol) continue;
      if (scaled(i, j) > best) {
        best = scaled(i, j);
        pivot = {i, j};
      }
    }
  }
  return pivot;
}

// A unit solution of (M - lambda I) x = 0, or nothing.
bool EigenvectorOf(const Matrix3& m, double lambda, Vector3& out) {
  Matrix3 b = m;
  for (int i = 1; i <= 3; ++i) b(i, i) -= lambda;
  Vector3 rowSum;
  Matrix3 scaled;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) rowSum(i) += std::fabs(b(i, j));
    for (int j = 1; j <= 3; ++j) scaled(i, j) = rowSum(i) > 0 ? std::fabs(b(i, j)) / rowSum(i) : 0;
  }
  auto [r1, c1] = LargestScaled(scaled, 0, 0);
  if (r1 == 0) return false;
  auto [r2, c2] = LargestScaled(scaled, r1, c1);
  if (r2 == 0) return false;
  int r3 = 6 - r1 - r2;
  int c3 = 6 - c1 - c2;

  double f = b(r2, c1) / b(r1, c1);
  Vector3 b2;
  for (int j = 1; j <= 3; ++j) b2(j) = b(r2, j) - f * b(r1, j);
  if (b2(c2) == 0) return false;

  Vector3 x;
  x(c3) = 1;
  x(c2) = -b2(c3) * x(c3) / b2(c2);
  x(c1) = (-b(r1, c3) * x(c3) - b(r1, c2) * x(c2)) / b(r1, c1);

  // The remaining row must hold too. Its residual is measured against the
  // size of the whole matrix and of x: measured against the row's own size
  // it fails whenever that row is rounding noise, as it is for every axis
  // that lies exactly horizontal or vertical.
  double residual = 0;
  for (int j = 1; j <= 3; ++j) residual += b(r3, j) * x(j);
  double matrixSize = std::max({rowSum(1), rowSum(2), rowSum(3)});
  double xSize = std::max({std::fabs(x(1)), std::fabs(x(2)), std::fabs(x(3))});
  if (std::fabs(residual) > kTinyNorm * matrixSize * xSize) return false;

  double length = std::max(kTinyNorm, VectorLength3(x));
  double sign = x(3) >= 0 ? 1 : -1;
  for (int j = 1; j <= 3; ++j) out(j) = sign * x(j) / length;
  return true;
}

}  // namespace

Matrix3 MatMul(const Matrix3& a, const Matrix3& b) {
  Matrix3 c;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      double sum = 0;
      for (int k = 1; k <= 3; ++k) sum += a(i, k) * b(k, j);
      c(i, j) = sum;
    }
  }
  return c;
}

void HouseholderStep(Matrix3& a) {
  if (a(3, 1) == 0) return;
  double s = a(2, 1) * a(2, 1) + a(3, 1) * a(3, 1);
  double alpha = a(2, 1) > 0 ? -std::sqrt(s) : std::sqrt(s);
  Vector3 w;
  w(2) = std::sqrt(0.5 - a(2, 1) / (2 * alpha));
  w(3) = -a(3, 1) / (2 * alpha * w(2));
  Matrix3 h;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) h(i, j) = (i == j ? 1.0 : 0.0) - 2 * w(i) * w(j);
  }
  a = MatMul(MatMul(h, a), h);
}

int TridiagonalEigenvalues(Vector3& d, Vector3& e, Vector3& eig, double tolerance, int maxIter) {
  int m = 3;
  int p = 1;
  double shift = 0;
  for (int it = 1; it <= maxIter; ++it) {
    if (std::fabs(e(m)) <= tolerance) {
      eig(p++) = d(m) + shift;
      --m;
    } else if (std::fabs(e(2)) <= tolerance) {
      eig(p++) = d(1) + shift;
      --m;
      d(1) = d(2);
      for (int k = 2; k <= m; ++k) {
        d(k) = d(k + 1);
        e(k) = e(k + 1);
      }
    }
    Roots roots = RootsOf2x2(d(m - 1), d(m), e(m));
    if (!roots.ok) return it;
    if (m == 2) {
      eig(p) = roots.r1 + shift;
      eig(p + 1) = roots.r2 + shift;
      return 0;
    }
    double mu = std::fabs(roots.r1 - d(m)) < std::fabs(roots.r2 - d(m)) ? roots.r1 : roots.r2;
    shift += mu;
    if (!QrSweep(d, e, m, mu)) return it;
  }
  return maxIter + 1;
}

Status EigenSystem(Matrix3 a, double tolerance, int maxIter, Vector3& eig) {
  for (int i = 1; i <= 2; ++i) {
    for (int j = i + 1; j <= 3; ++j) a(i, j) = a(j, i);
  }
  HouseholderStep(a);
  Vector3 d, e;
  d(1) = a(1, 1);
  for (int i = 2; i <= 3; ++i) {
    d(i) = a(i, i);
    e(i) = a(i, i - 1);
  }
  int stop = TridiagonalEigenvalues(d, e, eig, tolerance, maxIter);
  if (stop != 0) {
    return Status::Fail("eigenvalue iteration stopped at iteration " + std::to_string(stop));
  }
  return Status::Ok();
}

Status Eigen3x3(const Matrix3& m, const Vector3& eig, Matrix3& v) {
  for (int k = 1; k <= 3; ++k) {
    Vector3 x;
    if (!EigenvectorOf(m, eig(k), x)) {
      return Status::Fail("no eigenvector for eigenvalue " + std::to_string(k));
    }
    for (int j = 1; j <= 3; ++j) v(k, j) = x(j);
  }
  return Status::Ok();
}

void SortValues(std::span<double> x, bool byAbsoluteValue) {
  auto key = [byAbsoluteValue](double value) { return byAbsoluteValue ? std::fabs(value) : value; };
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    for (std::size_t j = i + 1; j < x.size(); ++j) {
      if (key(x[j]) > key(x[i])) std::swap(x[i], x[j]);
    }
  }
}

double VectorLength3(const Vector3& v) { return std::sqrt(Dot3(v, v)); }

double Dot3(const Vector3& a, const Vector3& b) { return a(1) * b(1) + a(2) * b(2) + a(3) * b(3); }

Vector3 Cross3(const Vector3& a, const Vector3& b) {
  Vector3 c;
  c(1) = a(2) * b(3) - a(3) * b(2);
  c(2) = a(3) * b(1) - a(1) * b(3);
  c(3) = a(1) * b(2) - a(2) * b(1);
  return c;
}

}  // namespace krv
