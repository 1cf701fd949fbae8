// Eigenvalues and eigenvectors of a symmetric 3 x 3 matrix, for the
// principal axes of a moment tensor.
//
// Notation: matrices (row, column) from 1; Vector3 from 1. The eigenvalues
// come from one Householder reflection to tridiagonal form and an explicit
// shifted QR iteration with Givens rotations, deflating at both ends of the
// active block; each eigenvector from solving (M - lambda I) x = 0 by
// elimination with scaled pivoting. Everything is in double precision: in
// single precision the steps lose some double couples whose axes are
// horizontal or vertical. No I/O.
#pragma once

#include <span>

#include "common/array1.h"
#include "platform/status.h"

namespace krv {

using Matrix3 = Array2<double, 3, 3>;
using Vector3 = Array1<double, 3>;

Matrix3 MatMul(const Matrix3& a, const Matrix3& b);

// A := H A H, zeroing A(3, 1) and A(1, 3); nothing when A(3, 1) is 0.
void HouseholderStep(Matrix3& a);

// Eigenvalues of the tridiagonal matrix with diagonal d and sub-diagonal e
// (e(k) couples k-1 and k; e(1) is not used) into eig, in the order they
// converge. d and e are overwritten. Returns 0, or the iteration at which it
// stopped: a Givens rotation on a norm below 1E-5, an all-zero trailing
// 2 x 2 block, or maxIter + 1 when the iterations ran out. The eigenvalues
// found before a stop stay in eig.
int TridiagonalEigenvalues(Vector3& d, Vector3& e, Vector3& eig, double tolerance, int maxIter);

// The eigenvalues of the symmetric matrix whose lower triangle a holds.
Status EigenSystem(Matrix3 a, double tolerance, int maxIter, Vector3& eig);

// Row k of v := the unit eigenvector of m for eig(k), its down (third)
// component not negative. Fails when m - eig(k) I is zero, when the
// elimination finds no second pivot or a zero one (an eigenvalue repeated),
// or when the remaining row is not satisfied.
Status Eigen3x3(const Matrix3& m, const Vector3& eig, Matrix3& v);

// Descending order, of |x| when byAbsoluteValue.
void SortValues(std::span<double> x, bool byAbsoluteValue);

double VectorLength3(const Vector3& v);
double Dot3(const Vector3& a, const Vector3& b);
Vector3 Cross3(const Vector3& a, const Vector3& b);

}  // namespace krv
