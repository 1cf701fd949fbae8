#include "mainmenu/source_geometry.h"

#include <cmath>

#include "common/eigen.h"
#include "common/helpers.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

// Components below this are rounding left by single-precision angles; an
// axis or a normal that close to the horizontal is taken as horizontal.
constexpr double kFlat = 1e-6;
constexpr double kDegree = kPi / 180;

struct NormalAndSlip {
  Vector3 n, u;
};

NormalAndSlip FaultVectors(double f, double d, double r) {
  NormalAndSlip v;
  v.n(1) = -std::sin(d) * std::sin(f);
  v.n(2) = std::sin(d) * std::cos(f);
  v.n(3) = -std::cos(d);
  v.u(1) = std::cos(r) * std::cos(f) + std::cos(d) * std::sin(r) * std::sin(f);
  v.u(2) = std::cos(r) * std::sin(f) - std::cos(d) * std::sin(r) * std::cos(f);
  v.u(3) = -std::sin(r) * std::sin(d);
  return v;
}

// An angle in [0, 2 pi), with what rounds to 2 pi in single precision taken as 0.
double Azimuth0To2Pi(double a) {
  a = std::fmod(a, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  if (a >= 2 * kPi - 1e-7) a = 0;
  return a + 0.0;  // no "-0"
}

// A rake in (-pi, pi]; what rounds to -pi in single precision is pi.
double RakeWithin(double rake) {
  rake = std::remainder(rake, 2 * kPi);
  if (rake < -kPi + 1e-6) rake = kPi;
  return rake + 0.0;
}

// The plane with normal `normal` and slip `slip`, either sign of the normal.
FaultPlane PlaneOf(Vector3 normal, Vector3 slip) {
  if (std::fabs(normal(3)) < kFlat) normal(3) = 0;
  if (normal(3) > 0) {  // the formulas take the normal of the hanging wall, pointing up
    for (int c = 1; c <= 3; ++c) {
      normal(c) = -normal(c);
      slip(c) = -slip(c);
    }
  }
  const double horizontal = std::hypot(normal(1), normal(2));
  const double dip = std::atan2(horizontal, -normal(3));
  // A horizontal plane has no strike of its own: it strikes along the slip.
  const double strike =
      horizontal < kFlat ? std::atan2(slip(2), slip(1)) : std::atan2(-normal(1), normal(2));
  Vector3 along, upDip;
  along(1) = std::cos(strike);
  along(2) = std::sin(strike);
  along(3) = 0;
  upDip(1) = std::cos(dip) * std::sin(strike);
  upDip(2) = -std::cos(dip) * std::cos(strike);
  upDip(3) = -std::sin(dip);
  const double rake = RakeWithin(std::atan2(Dot3(slip, upDip), Dot3(slip, along)));
  FaultPlane plane;
  plane.Strike = static_cast<float>(Azimuth0To2Pi(strike));
  plane.Dip = static_cast<float>(dip);
  plane.Rake = static_cast<float>(rake);
  return plane;
}

// The normal of a plane, pointing down: (sin f sin d, -cos f sin d, cos d).
Vector3 DownwardNormal(double f, double d) {
  Vector3 g;
  g(1) = std::sin(f) * std::sin(d);
  g(2) = -std::cos(f) * std::sin(d);
  g(3) = std::cos(d);
  return g;
}

// Degrees as the axes' table keeps them: an azimuth outside 0..360 is
// rounded to a whole degree and brought into range; one inside stays exact.
double AzimuthIntoRange(double degrees) {
  if (degrees >= 0 && degrees <= 360) return degrees;
  double whole = std::fmod(static_cast<double>(RoundHalfEven(degrees)), 360.0);
  if (whole < 0) whole += 360;
  return whole;
}

struct Line {
  double plunge, azimuth;  // radians
};

// The line along v, pointing down: its plunge below the horizontal and the
// azimuth that atan2 gives, turned by pi when v pointed up.
Line DownwardLine(Vector3 v) {
  if (std::fabs(v(3)) < kFlat * VectorLength3(v)) v(3) = 0;
  Line line{std::atan2(v(3), std::hypot(v(1), v(2))), std::atan2(v(2), v(1))};
  if (line.plunge < 0) {
    line.plunge = -line.plunge;
    line.azimuth += kPi;
  }
  return line;
}

AxisDirection DirectionOf(const Vector3& v) {
  const Line line = DownwardLine(v);
  AxisDirection axis;
  axis.Azimuth = static_cast<float>(AzimuthIntoRange(line.azimuth / kDegree) * kDegree);
  axis.Plunge = static_cast<float>(line.plunge);
  return axis;
}

// The null axis t x p, its azimuth rounded to a whole degree.
AxisDirection NullAxisOf(const AxisDirection& t, const AxisDirection& p) {
  const Line line = DownwardLine(Cross3(AxisVector(t), AxisVector(p)));
  const int whole = RoundHalfEven(line.azimuth / kDegree + 720);
  AxisDirection axis;
  axis.Azimuth = static_cast<float>((whole % 360) * kDegree);
  axis.Plunge = static_cast<float>(line.plunge);
  return axis;
}

}  // namespace

FaultPlane AuxiliaryPlane(float strike, float dip, float rake) {
  const NormalAndSlip v = FaultVectors(strike, dip, rake);
  return PlaneOf(v.u, v.n);
}

PtbAxesResult PtbAxes(float strike, float dip, float rake) {
  const FaultPlane second = AuxiliaryPlane(strike, dip, rake);
  const Vector3 g = DownwardNormal(strike, dip);
  const Vector3 h = DownwardNormal(second.Strike, second.Dip);
  Vector3 sum, difference;
  for (int c = 1; c <= 3; ++c) {
    sum(c) = g(c) + h(c);
    difference(c) = g(c) - h(c);
  }
  PtbAxesResult axes;
  // Which of the two is the pressure axis follows the sense of slip; the
  // rake is taken into (-pi, pi] before it is tested for [0, pi], so that
  // -180 degrees, the same slip as 180, does not exchange P and T.
  const bool reverse = RakeWithin(rake) >= 0;
  axes.P = DirectionOf(reverse ? difference : sum);
  axes.T = DirectionOf(reverse ? sum : difference);
  axes.B = NullAxisOf(axes.T, axes.P);
  return axes;
}

Array1<double, 3> AxisVector(const AxisDirection& axis) {
  Vector3 v;
  v(1) = std::cos(axis.Plunge) * std::cos(axis.Azimuth);
  v(2) = std::cos(axis.Plunge) * std::sin(axis.Azimuth);
  v(3) = std::sin(axis.Plunge);
  return v;
}

// Aki and Richards (1980), box 4.4, with x north, y east, z down.
Array1<double, 6> DoubleCoupleTensor(double f, double g, double h, double isotropic) {
  const double sg = std::sin(g), cg = std::cos(g), s2g = std::sin(2 * g), c2g = std::cos(2 * g);
  const double sh = std::sin(h), ch = std::cos(h);
  const double sf = std::sin(f), cf = std::cos(f), s2f = std::sin(2 * f), c2f = std::cos(2 * f);
  Array1<double, 6> m;
  m(1) = -(sg * ch * s2f + s2g * sh * sf * sf) + isotropic;
  m(2) = sg * ch * s2f - s2g * sh * cf * cf + isotropic;
  m(3) = s2g * sh + isotropic;
  m(4) = sg * ch * c2f + 0.5 * s2g * sh * s2f;
  m(5) = -(cg * ch * cf + c2g * sh * sf);
  m(6) = -(cg * ch * sf - c2g * sh * cf);
  return m;
}

float ReversedRake(float rake) {
  double turned = std::fmod(static_cast<double>(rake) + kPi, 2 * kPi);
  if (turned < 0) turned += 2 * kPi;
  // What rounds to a full turn in single precision is no turn.
  const float stored = static_cast<float>(turned);
  return stored >= static_cast<float>(2 * kPi) ? 0.0f : stored;
}

void ReverseMechanism(Source& source) {
  Array1<float, kSourceValues>& sp = source.SourceParams;
  for (int k = 8; k <= 13; ++k) sp(k) = -sp(k);
  source.IsotropicMoment = -source.IsotropicMoment;
  if (sp(1) > -998.0f) {
    sp(3) = ReversedRake(sp(3));
  }
}

}  // namespace krv
