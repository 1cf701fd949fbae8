/*
 * Checks source radiation, reflection delays, spreading and the free-surface coefficient against
 * values reached by a second route or by a formula written out in the test. Dc and TensorOf turn
 * one mechanism in degrees into the two source descriptions, so that the double-couple and
 * moment-tensor functions can be compared at the same azimuths. Angle derivatives are held against
 * central differences, tensor derivatives against the response to single elements. The tests share
 * constants only, so they can run in any order.
 */
#include "inversion/excitation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/double_couple.h"

namespace krv {
namespace {

constexpr double kDeg = kPi / 180;
// The slownesses below must stay under the reciprocal speeds, 1/6.5 = 0.154 s/km for P and 1/3.7 =
// 0.270 for S, or the square roots in the closed forms get negative arguments.
constexpr double kVp = 6.5, kVs = 3.7, kRho = 2.8;
constexpr double kP = 0.065, kS = 0.12;  // s/km, teleseismic P and S

struct Mechanism {
  double strike, dip, rake;  // degrees
};
const Mechanism kMechanisms[] = {{0, 45, 90},    {40, 55, 70},   {300, 70, 160}, {0, 90, 0},
                                 {200, 35, 100}, {280, 50, 110}, {17, 12, -45},  {123, 88, -170}};
const double kAzimuths[] = {0, 37, 95, 181, 266, 341};

// The unit tensor of a mechanism given in degrees, in single precision.
Array1<float, 6> TensorOf(const Mechanism& m) {
  const Array1<double, 6> e =
      testing::UnitTensorOf(testing::FaultOf(m.strike * kDeg, m.dip * kDeg, m.rake * kDeg));
  Array1<float, 6> t;
  for (int k = 1; k <= 6; ++k) t(k) = static_cast<float>(e(k));
  return t;
}

// Angles go in as degrees and are passed on in radians, so derivatives come back per radian. The
// slowness follows the wave type, kP or kS.
Excitation Dc(bool isP, const Mechanism& m, double az, bool derivatives = false) {
  return DoubleCoupleExcitation(derivatives, isP, m.strike * kDeg, m.dip * kDeg, m.rake * kDeg,
                                az * kDeg, isP ? kP : kS, kVp, kVs, kRho);
}

double Largest(const Excitation& e) {
  return std::max({std::fabs(e.value(1)), std::fabs(e.value(2)), std::fabs(e.value(3))});
}

// The sizes of the excitations in these units (about 1e-4 for P and 1e-3
// for SH) set the scale of the tolerances: single precision leaves 1e-7 of
// each, and a central difference of step 1e-3 rad about 1e-4.
TEST(Excitation, DoubleCoupleAndItsTensorRadiateAlike) {
  for (const bool isP : {true, false}) {
    for (const Mechanism& m : kMechanisms) {
      for (const double az : kAzimuths) {
        const Excitation dc = Dc(isP, m, az);
        const Excitation mt = MomentTensorExcitation(false, isP, TensorOf(m), az * kDeg,
                                                     isP ? kP : kS, kVp, kVs, kRho);
        // The floor keeps the tolerance above zero on nodal directions: for P from {0, 90, 0} at
        // azimuth 0 the radiation goes with sin(2 az) = 0 and all three components vanish.
        const double scale = std::max(Largest(dc), 1e-6);
        for (int u = 1; u <= 3; ++u) {
          EXPECT_NEAR(dc.value(u), mt.value(u), 2e-6 * scale)
              << (isP ? "P " : "SH ") << m.strike << "/" << m.dip << "/" << m.rake << " az " << az
              << " component " << u;
        }
        EXPECT_FLOAT_EQ(dc.verticalSlowness(1), mt.verticalSlowness(1));
      }
    }
  }
}

TEST(Excitation, DoubleCoupleDerivativesMatchDifferences) {
  const double step = 0.01;  // degrees
  for (const bool isP : {true, false}) {
    for (const Mechanism& m : kMechanisms) {
      for (const double az : kAzimuths) {
        const Excitation e = Dc(isP, m, az, true);
        const double scale = std::max(Largest(e), 1e-6);
        for (int k = 1; k <= 3; ++k) {
          Mechanism up = m, down = m;
          // a and b refer to the same angle in the two copies, in the order strike, dip, rake of
          // the derivative's second index.
          double& a = k == 1 ? up.strike : k == 2 ? up.dip : up.rake;
          double& b = k == 1 ? down.strike : k == 2 ? down.dip : down.rake;
          a += step;
          b -= step;
          const Excitation plus = Dc(isP, up, az), minus = Dc(isP, down, az);
          for (int u = 1; u <= 3; ++u) {
            // The two models lie 0.02 degrees apart, and kDeg makes that 3.49e-4 rad, to match
            // derivatives per radian.
            const double difference = (plus.value(u) - minus.value(u)) / (2 * step * kDeg);
            EXPECT_NEAR(e.derivative(u, k), difference, 1e-3 * scale)
                << (isP ? "P " : "SH ") << m.strike << "/" << m.dip << "/" << m.rake << " az " << az
                << " u " << u << " k " << k;
          }
        }
      }
    }
  }
}

TEST(Excitation, TensorDerivativesAreTheUnitTensors) {
  for (const bool isP : {true, false}) {
    for (const double az : kAzimuths) {
      // Excitation is linear in the tensor, so its derivative by element k is the response to a
      // tensor with 1 there and 0 elsewhere, whichever mechanism it is taken at.
      const Excitation e = MomentTensorExcitation(true, isP, TensorOf(kMechanisms[1]), az * kDeg,
                                                  isP ? kP : kS, kVp, kVs, kRho);
      for (int k = 1; k <= 6; ++k) {
        Array1<float, 6> unit;
        // Only element k is assigned; the comparison relies on the other five starting at zero.
        unit(k) = 1;
        const Excitation one =
            MomentTensorExcitation(false, isP, unit, az * kDeg, isP ? kP : kS, kVp, kVs, kRho);
        for (int u = 1; u <= 3; ++u) {
          EXPECT_NEAR(e.derivative(u, k), one.value(u), 1e-6 * std::fabs(one.value(u)) + 1e-12)
              << "k " << k << " u " << u;
        }
      }
    }
  }
}

TEST(Excitation, VerticalStrikeSlipAndIsotropicSource) {
  const double az = 30 * kDeg;
  const Excitation e = DoubleCoupleExcitation(false, true, 0, 90 * kDeg, 0, az, kP, kVp, kVs, kRho);
  const double fourPi = 12.5663706;
  const double etaA = std::sqrt(1 / (kVp * kVp) - kP * kP),
               etaB = std::sqrt(1 / (kVs * kVs) - kP * kP);
  // With sin 60 degrees = 0.866 this is about 1.60e-5. A vertical strike-slip fault radiates P
  // alike upward and downward, so components 1 and 2 are equal.
  const double direct = kP * kP * std::sin(2 * az) / (fourPi * kRho * kVp);
  EXPECT_NEAR(e.value(1), direct, 1e-7 * std::fabs(direct));
  EXPECT_NEAR(e.value(2), direct, 1e-7 * std::fabs(direct));
  // etaB cancels, which leaves kP etaA sin(2 az) / (4 pi rho Vs), about 6.03e-5.
  const double sp = kP * etaB * std::sin(2 * az) / (fourPi * kRho * kVs * etaB / etaA);
  EXPECT_NEAR(e.value(3), sp, 1e-6 * std::fabs(sp));

  Array1<float, 6> iso;
  // Equal diagonal elements make a source without direction: P is 1 / (4 pi rho Vp^3), about
  // 1.03e-4 at any azimuth, and there is no SH.
  iso(1) = iso(2) = iso(3) = 1;
  const Excitation p = MomentTensorExcitation(false, true, iso, az, kP, kVp, kVs, kRho);
  EXPECT_NEAR(p.value(1), 1 / (fourPi * kRho * kVp * kVp * kVp), 1e-9);
  const Excitation sh = MomentTensorExcitation(false, false, iso, az, kS, kVp, kVs, kRho);
  EXPECT_FLOAT_EQ(sh.value(1), 0);
  EXPECT_FLOAT_EQ(sh.value(2), 0);
}

TEST(RayGeometry, ReflectionDelaysHaveTheirClosedForms) {
  const double h = 15;
  const Array1<float, 2> p = RayGeometryFactors(true, kP, kVp, kVs, h);
  const double ci = std::sqrt(1 - kP * kP * kVp * kVp), cj = std::sqrt(1 - kP * kP * kVs * kVs);
  // For 15 km, ci = 0.906 gives 4.18 s for the path up and down as P; the next line, up as S and
  // down as P, gives 6.03 s.
  EXPECT_NEAR(p(1), 2 * h * ci / kVp, 1e-5);
  EXPECT_NEAR(p(2), h * ci / kVp + h * cj / kVs, 1e-5);
  // SH: the S slowness over Vp/Vs, so that p Vp is the sine of the S angle.
  const Array1<float, 2> s = RayGeometryFactors(false, kS / (kVp / kVs), kVp, kVs, h);
  EXPECT_NEAR(s(1), 2 * h * std::sqrt(1 - kS * kS * kVs * kVs) / kVs, 1e-5);
}

TEST(Spreading, TableInterpolationAndMediumCorrection) {
  Array1<float, kDistanceTableSize> distances, factors;
  for (int j = 1; j <= kDistanceTableSize; ++j) {
    // Nodes are 2.5 degrees apart from 30 to 45 and 5 degrees apart beyond, so 40 is node 5 and 90
    // is node 16.
    distances(j) = static_cast<float>(j <= 7 ? 30 + 2.5 * (j - 1) : 45 + 5.0 * (j - 7));
    factors(j) = static_cast<float>(1e-4 - 4e-6 * j);
  }
  // The reference medium of 6.5 km/s with equal densities needs no correction.
  EXPECT_NEAR(GeometricSpreading(40, 0.07, 2.7, 2.7, 6.5, 6.5, distances, factors), factors(5),
              1e-12);
  // 41.25 lies halfway between nodes 5 (40) and 6 (42.5).
  EXPECT_NEAR(GeometricSpreading(41.25, 0.07, 2.7, 2.7, 6.5, 6.5, distances, factors),
              (factors(5) + factors(6)) / 2, 1e-12);
  EXPECT_NEAR(GeometricSpreading(90, 0.05, 2.7, 2.7, 6.5, 6.5, distances, factors), factors(16),
              1e-12);
  // Beyond the table the end interval is extended in a straight line: 100 is two 5-degree steps
  // past 90, and 25 below is two 2.5-degree steps before 30.
  EXPECT_NEAR(GeometricSpreading(100, 0.05, 2.7, 2.7, 6.5, 6.5, distances, factors),
              factors(16) + 2 * (factors(16) - factors(15)), 1e-12);
  EXPECT_NEAR(GeometricSpreading(25, 0.08, 2.7, 2.7, 6.5, 6.5, distances, factors),
              factors(1) - 2 * (factors(2) - factors(1)), 1e-12);
  // A denser, faster source medium: the factor of the formula.
  const double p = 0.07, vs = 7.0, vr = 6.0, rs = 3.0, rr = 2.7;
  // vs and rs describe the source medium, vr and rr the other one. Here w is about 1.507, so the
  // factor grows by its root, 1.228; equal media at 6.5 km/s would give 1.
  const double w = (1 / (6.5 * 6.5) - p * p) /
                   (std::sqrt(1 / (vr * vr) - p * p) * std::sqrt(1 / (vs * vs) - p * p)) *
                   (vs * vs * rs) / (vr * vr * rr);
  EXPECT_NEAR(GeometricSpreading(40, p, rs, rr, vs, vr, distances, factors),
              factors(5) * std::sqrt(w), 1e-12);

  // The surface doubles P at vertical incidence and SH at any slowness; oblique P loses part of
  // its motion to converted S and stays below 2.
  EXPECT_DOUBLE_EQ(FreeSurfaceCoefficient(true, 0, 6.0, 3.4), 2.0);
  EXPECT_DOUBLE_EQ(FreeSurfaceCoefficient(false, 0.1, 6.0, 3.4), 2.0);
  EXPECT_LT(FreeSurfaceCoefficient(true, 0.07, 6.0, 3.4), 2.0);
}

}  // namespace
}  // namespace krv
