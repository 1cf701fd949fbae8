#include "setup/interface_coefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace krv {
namespace {

const Medium kAir{0.335f, 0.001f, 0.001f};
const Medium kWater{1.5f, 0.001f, 1.03f};
const Medium kSediment{3.0f, 1.5f, 2.2f};
const Medium kCrust{6.5f, 3.7f, 2.8f};
const Medium kMantle{8.1f, 4.6f, 3.3f};

// Vertical energy flux of a wave of unit amplitude: rho v cos(angle).
double Flux(const Medium& m, bool s, double p) {
  const double v = s ? m.Vs : m.Vp;
  return m.Rho * v * VerticalCosine(p, v);
}

struct Pair {
  const char* name;
  Medium upper, lower;
};
const Pair kPairs[] = {
    {"crust/mantle", kCrust, kMantle},     {"mantle/crust", kMantle, kCrust},
    {"water/crust", kWater, kCrust},       {"air/crust", kAir, kCrust},
    {"sediment/crust", kSediment, kCrust},
};
// From normal incidence to beyond the critical slownesses of the P and S
// waves of the faster medium (post-critical waves are grazing).
const float kSlownesses[] = {0.0f, 0.03f, 0.08f, 0.13f, 0.16f, 0.2f, 0.25f, 0.3f};

TEST(InterfaceCoefficients, PsvConservesEnergy) {
  for (const Pair& pair : kPairs) {
    for (float p : kSlownesses) {
      const PsvCoefficients c = PsvInterfaceCoefficients(p, pair.upper, pair.lower);
      ASSERT_TRUE(c.Valid) << pair.name << " " << p;
      // The incident and outgoing wave of each row and column.
      const Medium* media[4] = {&pair.upper, &pair.upper, &pair.lower, &pair.lower};
      const bool shear[4] = {false, true, false, true};
      for (int r = 1; r <= 4; ++r) {
        const double in = Flux(*media[r - 1], shear[r - 1], p);
        if (in <= 0) continue;  // a grazing wave carries nothing in
        double out = 0;
        for (int col = 1; col <= 4; ++col) {
          out += static_cast<double>(c.C(r, col)) * c.C(r, col) *
                 Flux(*media[col - 1], shear[col - 1], p);
        }
        EXPECT_NEAR(out / in, 1.0, 1e-6) << pair.name << " p " << p << " row " << r;
      }
    }
  }
}

TEST(InterfaceCoefficients, ShConservesEnergy) {
  for (const Pair& pair : kPairs) {
    for (float p : kSlownesses) {
      const ShCoefficients c = ShInterfaceCoefficients(p, pair.upper, pair.lower);
      const double f1 = Flux(pair.upper, true, p), f2 = Flux(pair.lower, true, p);
      // Both waves grazing: no impedance, no coefficients.
      ASSERT_EQ(c.Valid, f1 + f2 > 0) << pair.name << " " << p;
      if (f1 > 0) {
        EXPECT_NEAR((c.C(1, 1) * c.C(1, 1) * f1 + c.C(1, 2) * c.C(1, 2) * f2) / f1, 1.0, 1e-6);
      }
      if (f2 > 0) {
        EXPECT_NEAR((c.C(2, 1) * c.C(2, 1) * f1 + c.C(2, 2) * c.C(2, 2) * f2) / f2, 1.0, 1e-6);
      }
    }
  }
}

TEST(InterfaceCoefficients, NormalIncidence) {
  // At p = 0 there are no conversions and the reflections are the impedance
  // contrasts (rho2 v2 - rho1 v1) / (rho2 v2 + rho1 v1), S with the sign of Aki and Richards.
  const PsvCoefficients c = PsvInterfaceCoefficients(0, kCrust, kMantle);
  for (auto [r, col] : {std::pair{1, 2}, {2, 1}, {3, 4}, {4, 3}, {1, 4}, {2, 3}, {3, 2}, {4, 1}}) {
    EXPECT_FLOAT_EQ(c.C(r, col), 0.0f) << r << col;
  }
  const double zp1 = 2.8 * 6.5, zp2 = 3.3 * 8.1, zs1 = 2.8 * 3.7, zs2 = 3.3 * 4.6;
  EXPECT_NEAR(c.C(1, 1), (zp2 - zp1) / (zp2 + zp1), 1e-6);
  EXPECT_NEAR(c.C(3, 3), (zp1 - zp2) / (zp2 + zp1), 1e-6);
  EXPECT_NEAR(c.C(1, 3), 2 * zp1 / (zp1 + zp2), 1e-6);
  EXPECT_NEAR(c.C(2, 2), -(zs2 - zs1) / (zs2 + zs1), 1e-6);
  EXPECT_NEAR(c.FreeSurface, -1.0, 1e-6);
  const ShCoefficients sh = ShInterfaceCoefficients(0, kCrust, kMantle);
  EXPECT_NEAR(sh.C(1, 1), (zs1 - zs2) / (zs1 + zs2), 1e-6);
  EXPECT_NEAR(sh.C(2, 1), 2 * zs2 / (zs1 + zs2), 1e-6);
}

TEST(InterfaceCoefficients, FreeSurfaceReflection) {
  // PP at a free surface, (4 p^2 ca cb - q^2) / (4 p^2 ca cb + q^2), from
  // the angles: q = (1 - 2 sin^2 j) / Vs^2.
  const double p = 0.1, vp = 6.5, vs = 3.7;
  const double i = std::asin(p * vp), j = std::asin(p * vs);
  const double q = (1 - 2 * std::sin(j) * std::sin(j)) / (vs * vs);
  const double x = 4 * p * p * std::cos(i) / vp * std::cos(j) / vs;
  const PsvCoefficients c = PsvInterfaceCoefficients(static_cast<float>(p), kCrust, kMantle);
  EXPECT_NEAR(c.FreeSurface, (x - q * q) / (x + q * q), 1e-6);
  // The surface of water reflects P with -1.
  EXPECT_NEAR(PsvInterfaceCoefficients(0.07f, kWater, kCrust).FreeSurface, -1.0, 1e-6);
}

TEST(InterfaceCoefficients, AnglesAndGrazingWaves) {
  const PsvCoefficients c = PsvInterfaceCoefficients(0.15f, kCrust, kMantle);
  EXPECT_NEAR(std::sin(c.Angles(2)), 0.15 * 3.7, 1e-6);
  EXPECT_NEAR(c.Angles(3), M_PI / 2, 1e-6);  // p Vp2 above 1
  EXPECT_NEAR(c.Angles(1), std::asin(0.15 * 6.5), 1e-6);
}

}  // namespace
}  // namespace krv
