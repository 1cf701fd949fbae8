/*
 * Computes the far-field amplitudes with which a point source excites P or SH rays, together with
 * delay, spreading and free-surface factors for them. The source is either a double couple, given
 * by three angles, or a moment tensor of six elements; both paths fill the same Excitation and are
 * scaled alike. Angles are in radians, and the ray parameter p is in the reciprocal unit of the
 * velocities. The functions keep no state and work in double, narrowing to float when results are
 * stored, except for the last two, which return double.
 */
#include "inversion/excitation.h"

#include <cmath>

namespace krv {
namespace {

constexpr double kFourPi = 12.5663706;

struct Trig {
  double s, c, s2, c2;
};
Trig TrigOf(double angle) {
  return {std::sin(angle), std::cos(angle), std::sin(2 * angle), std::cos(2 * angle)};
}

// The three angular factors of a double couple and their derivatives (0 the
// value, 1-3 with respect to strike, dip, rake).
struct Pattern {
  double a[4], b[4], c[4];
};

// The angle f is azimuth minus strike, so entry 1 of each factor is minus its derivative with
// respect to f. For dip 45 and rake 90 degrees the values are a = -sin^2 f, b = 1 and c = 0.
Pattern PPattern(const Trig& f, const Trig& d, const Trig& l) {
  const double sf2 = f.s * f.s;
  return {
      {d.s * l.c * f.s2 - d.s2 * l.s * sf2, -2 * d.s * l.c * f.c2 + d.s2 * l.s * f.s2,
       d.c * l.c * f.s2 - 2 * d.c2 * l.s * sf2, -d.s * l.s * f.s2 - d.s2 * l.c * sf2},
      {d.s2 * l.s, 0, 2 * d.c2 * l.s, d.s2 * l.c},
      {-d.c * l.c * f.c + d.c2 * l.s * f.s, -d.c * l.c * f.s - d.c2 * l.s * f.c,
       d.s * l.c * f.c - 2 * d.s2 * l.s * f.s, d.c * l.s * f.c + d.c2 * l.c * f.s},
  };
}

// A' in a and C' in c; b is not used.
Pattern ShPattern(const Trig& f, const Trig& d, const Trig& l) {
  return {
      {d.s * l.c * f.c2 - 0.5 * d.s2 * l.s * f.s2, 2 * d.s * l.c * f.s2 + d.s2 * l.s * f.c2,
       d.c * l.c * f.c2 - d.c2 * l.s * f.s2, -d.s * l.s * f.c2 - 0.5 * d.s2 * l.c * f.s2},
      {0, 0, 0, 0},
      {d.c * l.c * f.s + d.c2 * l.s * f.c, -d.c * l.c * f.c + d.c2 * l.s * f.s,
       -d.s * l.c * f.s - 2 * d.s2 * l.s * f.c, -d.c * l.s * f.s + d.c2 * l.c * f.c},
  };
}

float F(double x) { return static_cast<float>(x); }

}  // namespace

Excitation DoubleCoupleExcitation(bool derivatives, bool isP, double strike, double dip,
                                  double rake, double azimuth, double p, double vp, double vs,
                                  double rho) {
  const Trig f = TrigOf(azimuth - strike), d = TrigOf(dip), l = TrigOf(rake);
  // The vertical slowness is real only for p below 1/vs, and etaA likewise needs p below 1/vp;
  // beyond that the root is NaN. With vp = 8 and p = 0.06, etaA is sqrt(0.015625 - 0.0036), about
  // 0.11.
  const double etaB = std::sqrt(1 / (vs * vs) - p * p);
  const int last = derivatives ? 3 : 0;
  Excitation out;
  if (isP) {
    const double etaA = std::sqrt(1 / (vp * vp) - p * p);
    const double d1 = kFourPi * rho * vp;
    const double d2 = kFourPi * rho * vs * etaB / etaA;
    const Pattern pt = PPattern(f, d, l);
    // The amplitudes are linear in a, b and c, so the same formulas give the value for k = 0 and
    // the derivatives, per radian, for k = 1 to 3.
    for (int k = 0; k <= last; ++k) {
      const double x1 = pt.a[k] * p * p + pt.b[k] * etaA * etaA;
      const double x2 = 2 * p * pt.c[k] * etaA;
      const double y1 = (etaB * etaB - p * p) * pt.c[k];
      const double y2 = (pt.b[k] - pt.a[k]) * p * etaB;
      // The first two amplitudes differ in the sign of the c term, which is odd in the vertical
      // slowness. When c = 0 they are equal.
      const double u[3] = {(x1 + x2) / d1, (x1 - x2) / d1, -(y1 + y2) / d2};
      for (int c = 1; c <= 3; ++c) {
        if (k == 0) {
          out.value(c) = F(u[c - 1]);
        } else {
          out.derivative(c, k) = F(u[c - 1]);
        }
      }
    }
    out.verticalSlowness(1) = F(etaA);
    out.verticalSlowness(2) = F(etaB);
    return out;
  }
  const double dd = kFourPi * rho * vs * vs;
  const Pattern pt = ShPattern(f, d, l);
  for (int k = 0; k <= last; ++k) {
    // SH has two rays, so the third amplitude is 0; its single vertical slowness goes into slot 1.
    const double u[3] = {(p * pt.a[k] + pt.c[k] * etaB) / dd, (p * pt.a[k] - pt.c[k] * etaB) / dd,
                         0};
    for (int c = 1; c <= 3; ++c) {
      if (k == 0) {
        out.value(c) = F(u[c - 1]);
      } else {
        out.derivative(c, k) = F(u[c - 1]);
      }
    }
  }
  out.verticalSlowness(1) = F(etaB);
  return out;
}

// The amplitudes are linear in the tensor, so each derivative is the factor of one element and
// does not depend on the tensor's values. Mixed elements are passed once: the doubled angles
// already hold their factor 2.
Excitation MomentTensorExcitation(bool derivatives, bool isP, const Array1<float, 6>& tensor,
                                  double azimuth, double p, double vp, double vs, double rho) {
  const double mnn = tensor(1), mee = tensor(2), mdd = tensor(3);
  const double mne = tensor(4), mnd = tensor(5), med = tensor(6);
  const Trig f = TrigOf(azimuth);
  const double cf2 = f.c * f.c, sf2 = f.s * f.s;
  const double etaB = std::sqrt(1 / (vs * vs) - p * p);
  Excitation out;
  if (isP) {
    const double etaA = std::sqrt(1 / (vp * vp) - p * p);
    // Snell's law gives sin i = p vp and sin j = p vs for the P and S angles. This is why vp is
    // cubed in d1 here but not in the double couple, whose pattern is multiplied by p and etaA
    // instead.
    const Trig i = TrigOf(std::asin(p * vp)), j = TrigOf(std::asin(p * vs));
    const double si2 = i.s * i.s, ci2 = i.c * i.c;
    const double a = (mnn * cf2 + mee * sf2 + mne * f.s2) * si2 + mdd * ci2;
    const double b = (mnd * f.c + med * f.s) * i.s2;
    const double c = (mnn * cf2 + mee * sf2 - mdd + mne * f.s2) * 0.5 * j.s2;
    const double e = (mnd * f.c + med * f.s) * j.c2;
    const double d1 = kFourPi * rho * vp * vp * vp;
    const double d2 = kFourPi * rho * vs * vs * vs * etaB / etaA;
    // For an isotropic tensor (1, 1, 1, 0, 0, 0), a = sin^2 i + cos^2 i = 1 and b = c = e = 0, so
    // the first two amplitudes are 1/d1 and the third is 0.
    out.value(1) = F((a + b) / d1);
    out.value(2) = F((a - b) / d1);
    out.value(3) = F((c - e) / d2);
    out.verticalSlowness(1) = F(etaA);
    out.verticalSlowness(2) = F(etaB);
    if (derivatives) {
      // Rows 1 and 2: the factor of each element in A, and +-1 times it in B.
      const double direct[6] = {si2 * cf2, si2 * sf2, ci2, si2 * f.s2, i.s2 * f.c, i.s2 * f.s};
      const double sp[6] = {0.5 * j.s2 * cf2,  0.5 * j.s2 * sf2, -0.5 * j.s2,
                            0.5 * j.s2 * f.s2, -j.c2 * f.c,      -j.c2 * f.s};
      for (int k = 1; k <= 6; ++k) {
        const double v = direct[k - 1] / d1;
        out.derivative(1, k) = F(v);
        // Elements 1 to 4 enter a and elements 5 and 6 enter b, which changes sign in the second
        // amplitude.
        out.derivative(2, k) = F(k <= 4 ? v : -v);
        out.derivative(3, k) = F(sp[k - 1] / d2);
      }
    }
    return out;
  }
  const Trig i = TrigOf(std::asin(p * vs));
  const double dd = kFourPi * rho * vs * vs * vs;
  const double a = (0.5 * (mee - mnn) * f.s2 + mne * f.c2) * i.s;
  const double b = (med * f.c - mnd * f.s) * i.c;
  out.value(1) = F((a + b) / dd);
  out.value(2) = F((a - b) / dd);
  out.value(3) = 0;
  out.verticalSlowness(1) = F(etaB);
  if (derivatives) {
    const double direct[6] = {-0.5 * i.s * f.s2, 0.5 * i.s * f.s2, 0,
                              i.s * f.c2,        -i.c * f.s,       i.c * f.c};
    for (int k = 1; k <= 6; ++k) {
      const double v = direct[k - 1] / dd;
      out.derivative(1, k) = F(v);
      // The split is the same as for P: mnd and med belong to b and change sign.
      out.derivative(2, k) = F(k <= 4 ? v : -v);
      out.derivative(3, k) = 0;
    }
  }
  return out;
}

// Each delay is the extra path time less the time saved by the horizontal offset. At p = 0 the
// offsets vanish: h = 10, vp = 6 and vs = 3.5 give 20/6 = 3.33 and 10/3.5 + 10/6 = 4.52 for P.
Array1<float, 2> RayGeometryFactors(bool isP, double p, double vp, double vs, double h) {
  const double v = isP ? vp : vs;
  const double i = std::asin(p * vp), j = std::asin(p * vs);
  const double t1 = h / (std::cos(i) * v), t2 = h / (std::cos(j) * vs);
  const double x1 = std::tan(i) * h, x2 = std::tan(j) * h;
  Array1<float, 2> delay;
  delay(1) = F(t1 + (t1 - 2 * std::sin(i) * x1 / v));
  delay(2) = F(t2 + (t1 - (x1 + x2) * std::sin(i) / v));
  return delay;
}

double GeometricSpreading(double distance, double p, double rhoSource, double rhoReference,
                          double vpSource, double vpReference,
                          const Array1<float, kDistanceTableSize>& distances,
                          const Array1<float, kDistanceTableSize>& factors) {
  constexpr int n = kDistanceTableSize;
  // This value stands when the search below finds no larger distance, as at exactly 90 in a table
  // that ends there.
  double g = factors(n);
  if (distance < 30) {
    // Outside 30 to 90 the end intervals are extended, with widths of 2.5 and 5 written in, so the
    // table's ends must match. A distance of 28 gives factors(1) - 0.8 * (factors(2) -
    // factors(1)).
    g = factors(1) + (distance - 30) * (factors(2) - factors(1)) / 2.5;
  } else if (distance > 90) {
    g = factors(n) + (distance - 90) * (factors(n) - factors(n - 1)) / 5;
  } else {
    for (int j = 2; j <= n; ++j) {
      if (distances(j) > distance) {
        g = factors(j - 1) + (distance - distances(j - 1)) * (factors(j) - factors(j - 1)) /
                                 (distances(j) - distances(j - 1));
        break;
      }
    }
  }
  // Rescales the tabulated factor to the velocities and densities given. With both vp at 6.5 and
  // equal densities w is 1 and g is returned unchanged. The roots need p below the reciprocal of
  // each velocity.
  const double w = (1 / (6.5 * 6.5) - p * p) /
                   (std::sqrt(1 / (vpReference * vpReference) - p * p) *
                    std::sqrt(1 / (vpSource * vpSource) - p * p)) *
                   (vpSource * vpSource * rhoSource) / (vpReference * vpReference * rhoReference);
  return g * std::sqrt(w);
}

// SH doubles at the surface at any angle. For P the factor depends on p, and at p = 0 both angles
// vanish and it becomes 2 as well.
double FreeSurfaceCoefficient(bool isP, double p, double vpReference, double vsReference) {
  if (!isP) return 2.0;
  const double i = std::asin(p * vpReference), j = std::asin(p * vsReference);
  const double c2j = std::cos(2 * j);
  return 2 * std::cos(i) * c2j /
         (c2j * c2j + vsReference * vsReference * std::sin(2 * i) * std::sin(2 * j) /
                          (vpReference * vpReference));
}

}  // namespace krv
