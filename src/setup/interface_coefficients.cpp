/*
 * Turns a horizontal slowness and the properties of two media into real reflection and
 * transmission coefficients. Both solvers take their cosines from VerticalCosine, so a wave beyond
 * its critical angle enters them with a vertical component of exactly 0. The arithmetic runs in
 * double and is narrowed to float on storing. Valid is set just before the matrix is filled, so a
 * caller has to test it before using C; the angles are stored either way.
 */
#include "setup/interface_coefficients.h"

#include <cmath>

#include "common/helpers.h"

namespace krv {

// The exact 0, instead of the tiny residue that cos(pi/2) leaves in floating point, lets the zero
// test in ShInterfaceCoefficients recognise two grazing waves.
double VerticalCosine(double p, double v) {
  const double x = p * v;
  if (std::fabs(x) >= 1.0) return 0.0;
  return std::cos(FnAsin(x));
}

PsvCoefficients PsvInterfaceCoefficients(float p, const Medium& upper, const Medium& lower) {
  PsvCoefficients out;
  const double vp1 = upper.Vp, vs1 = upper.Vs, rho1 = upper.Rho;
  const double vp2 = lower.Vp, vs2 = lower.Vs, rho2 = lower.Rho;
  const double pp = static_cast<double>(p);
  const double p2 = pp * pp;
  out.Angles(1) = static_cast<float>(FnAsin(pp * vp1));
  out.Angles(2) = static_cast<float>(FnAsin(pp * vs1));
  out.Angles(3) = static_cast<float>(FnAsin(pp * vp2));
  out.Angles(4) = static_cast<float>(FnAsin(pp * vs2));
  const double ca1 = VerticalCosine(pp, vp1) / vp1;
  const double cb1 = VerticalCosine(pp, vs1) / vs1;
  const double ca2 = VerticalCosine(pp, vp2) / vp2;
  const double cb2 = VerticalCosine(pp, vs2) / vs2;

  // At p = 0 the terms with p2 vanish and the ratio becomes -q^2 / q^2 = -1, a full reflection
  // with reversed sign.
  const double q = 1.0 / (vs1 * vs1) - 2.0 * p2;
  const double fsNum = 4.0 * p2 * ca1 * cb1 - q * q;
  const double fsDen = 4.0 * p2 * ca1 * cb1 + q * q;
  out.FreeSurface = fsDen != 0.0 ? static_cast<float>(fsNum / fsDen) : 0.0f;

  const double a = rho2 * (1 - 2 * vs2 * vs2 * p2) - rho1 * (1 - 2 * vs1 * vs1 * p2);
  const double b = rho2 * (1 - 2 * vs2 * vs2 * p2) + 2 * rho1 * vs1 * vs1 * p2;
  const double c = rho1 * (1 - 2 * vs1 * vs1 * p2) + 2 * rho2 * vs2 * vs2 * p2;
  const double d = 2 * (rho2 * vs2 * vs2 - rho1 * vs1 * vs1);
  const double e = b * ca1 + c * ca2;
  const double f = b * cb1 + c * cb2;
  const double g = a - d * ca1 * cb2;
  const double h = a - d * ca2 * cb1;
  const double den = e * f + g * h * p2;
  // A zero velocity makes a quotient above infinite, which the finiteness test catches before it
  // spreads into the matrix.
  if (den == 0.0 || !std::isfinite(den)) return out;
  out.Valid = true;

  const double abcd = a * b + c * d * ca2 * cb2;
  const double acbd = a * c + b * d * ca1 * cb1;
  double t[4][4];
  // The factors in pp make P-S conversions vanish at p = 0. There, with densities 2 and 3 and Vp 4
  // and 8, b * ca1 = 0.75 and c * ca2 = 0.25, so this term is 0.5 / 1.0 = 0.5.
  t[0][0] = ((b * ca1 - c * ca2) * f - (a + d * ca1 * cb2) * h * p2) / den;
  t[0][1] = -2 * ca1 * abcd * pp * vp1 / (vs1 * den);
  t[0][2] = 2 * rho1 * ca1 * f * vp1 / (vp2 * den);
  t[0][3] = 2 * rho1 * ca1 * h * pp * vp1 / (vs2 * den);
  t[1][0] = -2 * cb1 * abcd * pp * vs1 / (vp1 * den);
  t[1][1] = -((b * cb1 - c * cb2) * e - (a + d * ca2 * cb1) * g * p2) / den;
  t[1][2] = -2 * rho1 * cb1 * g * pp * vs1 / (vp2 * den);
  t[1][3] = 2 * rho1 * cb1 * e * vs1 / (vs2 * den);
  t[2][0] = 2 * rho2 * ca2 * f * vp2 / (vp1 * den);
  t[2][1] = -2 * rho2 * ca2 * g * pp * vp2 / (vs1 * den);
  t[2][2] = -((b * ca1 - c * ca2) * f + (a + d * ca2 * cb1) * g * p2) / den;
  t[2][3] = 2 * ca2 * acbd * pp * vp2 / (vs2 * den);
  t[3][0] = 2 * rho2 * cb2 * h * pp * vs2 / (vp1 * den);
  t[3][1] = 2 * rho2 * cb2 * e * vs2 / (vs1 * den);
  t[3][2] = 2 * cb2 * acbd * pp * vs2 / (vp2 * den);
  t[3][3] = ((b * cb1 - c * cb2) * e + (a + d * ca1 * cb2) * h * p2) / den;
  for (int r = 1; r <= 4; ++r) {
    for (int col = 1; col <= 4; ++col) out.C(r, col) = static_cast<float>(t[r - 1][col - 1]);
  }
  return out;
}

ShCoefficients ShInterfaceCoefficients(float p, const Medium& upper, const Medium& lower) {
  ShCoefficients out;
  const double pp = static_cast<double>(p);
  out.Angles(1) = static_cast<float>(FnAsin(pp * upper.Vs));
  out.Angles(2) = static_cast<float>(FnAsin(pp * lower.Vs));
  const double z1 = static_cast<double>(upper.Rho) * upper.Vs * VerticalCosine(pp, upper.Vs);
  const double z2 = static_cast<double>(lower.Rho) * lower.Vs * VerticalCosine(pp, lower.Vs);
  const double sum = z1 + z2;
  // Both impedances are 0 when the wave grazes in both media, and the ratios below would then be 0
  // / 0.
  if (sum == 0.0) return out;
  out.Valid = true;
  // With z1 = 6 and z2 = 10 the row from above is -0.25 and 0.75, the row from below 1.25 and
  // 0.25.
  out.C(1, 1) = static_cast<float>((z1 - z2) / sum);
  out.C(1, 2) = static_cast<float>(2 * z1 / sum);
  out.C(2, 1) = static_cast<float>(2 * z2 / sum);
  out.C(2, 2) = -out.C(1, 1);
  return out;
}

}  // namespace krv
