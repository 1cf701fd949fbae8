/*
 * Turns the six moment-tensor elements of a source into strike, dip and rake. MechanismFromTensor
 * normalises the elements, removes the isotropic part if asked, gets the principal axes from the
 * eigen solver and has AxesToPlanes make two nodal planes of them. Normalising comes first because
 * the eigenvalue iteration works with absolute tolerances. The source is changed in place, so its
 * elements and moment are already rescaled when a later step fails.
 */
#include "common/tensor.h"

#include <cmath>

#include "common/helpers.h"

namespace krv {

namespace {

constexpr int kFirstTensorValue = 8;  // SourceParams(8) is Mnn
constexpr double kEigenTolerance = 1e-4;
constexpr int kEigenIterations = 50;

// k runs from 1 to 6: the three diagonal elements, then (1, 2), (1, 3) and (2, 3), kept in
// SourceParams(8) to (13).
double Element(const Array1<float, kSourceValues>& sp, int k) {
  return sp(k + kFirstTensorValue - 1);
}
float& Element(Array1<float, kSourceValues>& sp, int k) { return sp(k + kFirstTensorValue - 1); }

// The share of element k (1-6) in the squared scalar moment.
double SquaredShare(double value, int k) { return k <= 3 ? 0.5 * value * value : value * value; }

Matrix3 TensorMatrix(const Array1<float, kSourceValues>& sp, double diagonalLess) {
  Matrix3 m;
  for (int i = 1; i <= 3; ++i) m(i, i) = Element(sp, i) - diagonalLess;
  m(1, 2) = m(2, 1) = Element(sp, 4);
  m(1, 3) = m(3, 1) = Element(sp, 5);
  m(2, 3) = m(3, 2) = Element(sp, 6);
  return m;
}

Vector3 Row(const Matrix3& v, int row) {
  Vector3 r;
  for (int j = 1; j <= 3; ++j) r(j) = v(row, j);
  return r;
}

int SignOf(double x) { return (x > 0) - (x < 0); }

// n is the plane's normal and d its slip direction, unit vectors at right angles with the third
// component down. The angles come out in radians, strike and rake from 0 up to a full turn.
NodalPlane PlaneOf(Vector3 n, Vector3 d) {
  // The normal points upward, or lies horizontal with its north component
  // not positive and, when that is 0 too, its east component not negative.
  bool flip = n(3) > 0 || (n(3) == 0 && (n(1) > 0 || (n(1) == 0 && n(2) < 0)));
  if (flip) {
    // Both vectors turn together: negating the pair describes the same mechanism, negating one
    // would reverse the slip.
    for (int j = 1; j <= 3; ++j) {
      n(j) = -n(j);
      d(j) = -d(j);
    }
  }
  Vector3 h;
  h(1) = n(2);
  h(2) = -n(1);
  double length = VectorLength3(h);
  // A horizontal plane has no strike direction of its own, and dividing by this length would
  // magnify rounding noise.
  if (length < 1e-5) {
    h(1) = 1;  // a horizontal plane strikes north
    h(2) = 0;
  } else {
    h(1) /= length;
    h(2) /= length;
  }
  NodalPlane plane;
  plane.Strike = FnAtan2(h(2), h(1));
  if (plane.Strike < 0) plane.Strike += 2 * kPi;
  plane.Strike += 0.0;  // -0 becomes 0
  // The third component equals the horizontal length of n, the sine of the dip: n = (0, 0.5,
  // -0.866) gives h = (1, 0, 0) and a dip of 30 degrees.
  plane.Dip = std::fabs(FnAsin(Cross3(h, n)(3)));

  Vector3 y = Cross3(h, d);
  double rake = FnAsin(VectorLength3(y));
  // y lies along n or against it. The largest component decides which, since the sign of a small
  // one may be rounding noise.
  int largest = 1;
  for (int j = 2; j <= 3; ++j) {
    if (std::fabs(y(j)) > std::fabs(y(largest))) largest = j;
  }
  if (SignOf(y(largest)) != SignOf(n(largest))) rake = -rake;
  // The arcsine reaches only 90 degrees either way, so slip against the strike direction is
  // mirrored: 30 becomes 150, and -30 becomes 210.
  if (Dot3(h, d) < 0) rake = kPi - rake;
  if (rake < 0) rake += 2 * kPi;
  plane.Rake = rake + 0.0;
  return plane;
}

}  // namespace

TensorParts TensorIsoDev(const Array1<float, kSourceValues>& sp) {
  TensorParts parts;
  parts.Isotropic = (Element(sp, 1) + Element(sp, 2) + Element(sp, 3)) / 3;
  double sum = 0;
  for (int k = 1; k <= 6; ++k) {
    double value = k <= 3 ? Element(sp, k) - parts.Isotropic : Element(sp, k);
    sum += SquaredShare(value, k);
  }
  parts.Deviatoric = std::sqrt(sum);
  return parts;
}

// Scales the elements to a squared moment of 1 and moves the factor into moment. A held element
// keeps its value and the others fill the rest: held 0.6 in element 4 leaves 0.64, so a free sum
// of 4 is divided by g = 2 / 0.8 = 2.5. A held value outside 1..6 holds nothing.
void TensorNormalise(Array1<float, kSourceValues>& sp, float& moment, int held) {
  bool holding = held >= 1 && held <= 6;
  if (holding) {
    double limit = held <= 3 ? std::sqrt(2.0) : 1.0;  // a unit tensor holds no more
    Element(sp, held) = static_cast<float>(FnClamp(Element(sp, held), -limit, limit));
  }
  for (;;) {
    double free = 0;
    double heldPart = 0;
    for (int k = 1; k <= 6; ++k) {
      double share = SquaredShare(Element(sp, k), k);
      if (holding && k == held) {
        heldPart = share;
      } else {
        free += share;
      }
    }
    double total = free + heldPart;
    if (total > 1e-6) {
      double g = std::sqrt(free);
      if (holding) g /= std::sqrt(FnMax(1e-6, 1 - heldPart));
      // Keeps the division below finite when the free elements are all zero.
      g = FnMax(1e-6, g);
      for (int k = 1; k <= 6; ++k) {
        if (!(holding && k == held)) Element(sp, k) = static_cast<float>(Element(sp, k) / g);
      }
      moment = static_cast<float>(moment * std::sqrt(total));
      return;
    }
    // A zero tensor: a unit strike-slip one in its place.
    if (held == 4) {
      // Element 4 is the held one here, so another must carry the moment on the next pass.
      Element(sp, 5) = -1.0f;
    } else {
      Element(sp, 4) = 1.0f;
    }
  }
}

Status MechanismFromTensor(bool deviatoric, Source& source) {
  Array1<float, kSourceValues>& sp = source.SourceParams;
  TensorNormalise(sp, source.Moment, kNoHeldElement);
  TensorParts parts;
  if (deviatoric) {
    parts = TensorIsoDev(sp);
    // Must use Moment before it is reduced to the deviatoric part further down.
    source.IsotropicMoment = static_cast<float>(source.Moment * parts.Isotropic);
  }
  Matrix3 m = TensorMatrix(sp, deviatoric ? parts.Isotropic : 0.0);

  Vector3 eig;
  Status status = EigenSystem(m, kEigenTolerance, kEigenIterations, eig);
  if (!status.ok()) {
    // Strike doubles as the failure mark; dip and rake keep their former values.
    sp(1) = kNoMechanism;
    return status;
  }
  SortValues(eig.Span(1, 3), false);
  // AxesToPlanes reads T and P from rows 1 and 2, so sorted values 1, 0, -1 must become 1, -1, 0.
  std::swap(eig(2), eig(3));  // T (largest), P (smallest), B
  if (deviatoric) source.Moment = static_cast<float>(source.Moment * parts.Deviatoric);

  Matrix3 v;
  status = Eigen3x3(m, eig, v);
  if (!status.ok()) {
    sp(1) = kNoMechanism;
    return status;
  }
  for (int a = 1; a <= 3; ++a) {
    for (int c = 1; c <= 3; ++c) source.PrincipalAxes(a, c) = static_cast<float>(v(a, c));
  }

  Array1<NodalPlane, 2> planes = AxesToPlanes(v);
  // Read before sp(1) is overwritten: the plane nearer the present strike is kept, and a tie takes
  // the first.
  double present = sp(1);
  const NodalPlane& chosen =
      std::fabs(planes(2).Strike - present) < std::fabs(planes(1).Strike - present) ? planes(2)
                                                                                    : planes(1);
  sp(1) = static_cast<float>(chosen.Strike);
  sp(2) = static_cast<float>(chosen.Dip);
  sp(3) = static_cast<float>(chosen.Rake);
  return Status::Ok();
}

// T and P are perpendicular unit vectors, so dividing their sum and difference by the root of 2
// keeps unit length. Each of the two is the normal of one plane and the slip of the other.
Array1<NodalPlane, 2> AxesToPlanes(const Matrix3& v) {
  Vector3 t = Row(v, 1);
  Vector3 p = Row(v, 2);
  Vector3 difference, sum;
  for (int j = 1; j <= 3; ++j) {
    difference(j) = (t(j) - p(j)) / std::sqrt(2.0);
    sum(j) = (t(j) + p(j)) / std::sqrt(2.0);
  }
  Array1<NodalPlane, 2> planes;
  planes(1) = PlaneOf(difference, sum);
  planes(2) = PlaneOf(sum, difference);
  return planes;
}

}  // namespace krv
