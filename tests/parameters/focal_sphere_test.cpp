// The focal-sphere geometry held against radiation computed here from the
// tensor as a matrix and the ray as vectors: nodal points are zeros, every
// sign change of the radiation has a nodal line beside it, dots lie on the
// positive side, and no input makes a sweep run on.
#include "parameters/focal_sphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/double_couple.h"

namespace krv {
namespace {

constexpr double kD = 3.14159265358979323846 / 180;

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Times(const Mat& m, const Vec& v) { return {Dot(m[0], v), Dot(m[1], v), Dot(m[2], v)}; }

Mat MatrixOf(const TensorElements& t) {
  return {{{t.Mnn, t.Mne, t.Mnd}, {t.Mne, t.Mee, t.Med}, {t.Mnd, t.Med, t.Mdd}}};
}

// n u + u n of strike f, dip d and rake l as a matrix.
Mat DoubleCoupleMatrix(double f, double d, double l) {
  const Array1<double, 6> t = testing::UnitTensorOf(testing::FaultOf(f, d, l));
  return {{{t(1), t(4), t(5)}, {t(4), t(2), t(6)}, {t(5), t(6), t(3)}}};
}

// The ray of a point inside or on the circle of the equal-area projection,
// r = sqrt 2 sin(i / 2) at azimuth phi from the y axis; false beyond it.
bool RayOfPoint(const UnitPoint& p, double& takeOff, double& azimuth) {
  const double r = std::hypot(p.x, p.y);
  if (!(r <= 1 + 1e-12)) return false;
  takeOff = 2 * std::asin(std::min(r, 1.0) / std::sqrt(2.0));
  azimuth = std::atan2(p.x, p.y);
  return true;
}

TensorElements ElementsOf(const Mat& m) {
  return {m[0][0], m[1][1], m[2][2], m[0][1], m[0][2], m[1][2]};
}

// P: g.M.g; SH: e_phi.M.g; SV: the upgoing S, e.M.h.
double Radiation(SphereWave w, const Mat& m, double i, double phi) {
  const double si = std::sin(i), ci = std::cos(i), sf = std::sin(phi), cf = std::cos(phi);
  const Vec g = {si * cf, si * sf, ci};
  switch (w) {
    case SphereWave::P: return Dot(g, Times(m, g));
    case SphereWave::SH: return Dot(Vec{-sf, cf, 0}, Times(m, g));
    case SphereWave::SV:
      return Dot(Vec{ci * cf, ci * sf, si}, Times(m, Vec{si * cf, si * sf, -ci}));
  }
  return 0;
}

double Size(const Mat& m) {
  double s = 0;
  for (const Vec& row : m) {
    for (double v : row) s = std::max(s, std::fabs(v));
  }
  return s;
}

struct Mechanism {
  std::string name;
  bool isDoubleCouple;
  DoubleCoupleAngles dc;  // degrees here, radians when used
  TensorElements m;
};

DoubleCoupleAngles Radians(const DoubleCoupleAngles& d) {
  return {d.Strike * kD, d.Dip * kD, d.Rake * kD};
}

Mat MatrixOf(const Mechanism& c) {
  if (!c.isDoubleCouple) return MatrixOf(c.m);
  const DoubleCoupleAngles r = Radians(c.dc);
  return DoubleCoupleMatrix(r.Strike, r.Dip, r.Rake);
}

std::vector<Mechanism> Mechanisms() {
  const TensorElements none{};
  return {
      {"thrust 30/40/90", true, {30, 40, 90}, none},
      {"strike-slip 0/90/0", true, {0, 90, 0}, none},
      {"normal 120/60/-90", true, {120, 60, -90}, none},
      {"oblique 40/55/70", true, {40, 55, 70}, none},
      {"oblique 300/70/160", true, {300, 70, 160}, none},
      {"vertical dip-slip 10/90/90", true, {10, 90, 90}, none},
      {"horizontal plane 50/0/30", true, {50, 0, 30}, none},
      {"horizontal plane 0/0/0", true, {0, 0, 0}, none},
      {"45-degree thrust 0/45/90", true, {0, 45, 90}, none},
      {"rake 180 on 200/35/180", true, {200, 35, 180}, none},
      {"nearly vertical 33/89.99/12", true, {33, 89.99, 12}, none},
      {"isotropic", false, {}, {1, 1, 1, 0, 0, 0}},
      {"implosion", false, {}, {-2, -2, -2, 0, 0, 0}},
      {"vertical CLVD", false, {}, {-1, -1, 2, 0, 0, 0}},
      {"horizontal CLVD", false, {}, {2, -1, -1, 0, 0, 0}},
      {"tilted CLVD", false, {}, {0.5, -1, 0.5, 0.3, 1.2, -0.4}},
      {"published tensor", false, {}, {-0.958, 0.319, 0.639, 0.373, -0.319, 0.213}},
      {"double couple plus explosion", false, {}, {0.4, -0.2, 0.9, 0.7, -0.3, 0.1}},
      {"vertical dipole", false, {}, {0, 0, 1, 0, 0, 0}},
      {"strike-slip tensor", false, {}, {0, 0, 0, 1, 0, 0}},
      {"vertical dip-slip tensor", false, {}, {0, 0, 0, 0, 0, -1}},
  };
}

std::vector<UnitPolyline> LinesOf(const Mechanism& c, SphereWave w) {
  if (c.isDoubleCouple) return DoubleCoupleNodalLines(w, Radians(c.dc));
  return TensorNodalCurves(w, c.m);
}

std::vector<UnitPoint> DotsOf(const Mechanism& c, SphereWave w) {
  if (c.isDoubleCouple) {
    const DoubleCoupleAngles dc = Radians(c.dc);
    return RadiationDots([&](double i, double f) { return DoubleCoupleRadiation(w, dc, i, f); }, 1,
                         DoubleCoupleDotGrid(w));
  }
  return RadiationDots([&](double i, double f) { return TensorRadiation(w, c.m, i, f); },
                       TensorScale(c.m), TensorDotGrid());
}

double SegmentDistance(const UnitPoint& p, const UnitPoint& a, const UnitPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double DistanceToLines(const UnitPoint& p, const std::vector<UnitPolyline>& lines) {
  double best = 1e9;
  for (const UnitPolyline& line : lines) {
    for (std::size_t n = 0; n + 1 < line.size(); ++n) {
      best = std::min(best, SegmentDistance(p, line[n], line[n + 1]));
    }
  }
  return best;
}

const char* Name(SphereWave w) {
  return w == SphereWave::P ? "P" : (w == SphereWave::SH ? "SH" : "SV");
}

constexpr SphereWave kWaves[] = {SphereWave::P, SphereWave::SH, SphereWave::SV};

TEST(FocalSphere, RadiationFormulasAreTheTensorSeenAlongTheRay) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (const Mechanism& c : Mechanisms()) {
    const Mat m = MatrixOf(c);
    const TensorElements elements = ElementsOf(m);
    for (SphereWave w : kWaves) {
      for (int n = 0; n < 50; ++n) {
        const double i = (u(random) + 1) * 45 * kD, phi = (u(random) + 1) * 180 * kD;
        const double want = Radiation(w, m, i, phi);
        EXPECT_NEAR(TensorRadiation(w, elements, i, phi), want, 1e-12) << c.name << " " << Name(w);
        if (c.isDoubleCouple) {
          EXPECT_NEAR(DoubleCoupleRadiation(w, Radians(c.dc), i, phi), want, 1e-12)
              << c.name << " " << Name(w);
        }
      }
    }
  }
  const DoubleCoupleAngles dc = Radians({40, 55, 70});
  const TensorElements t = DoubleCoupleTensor(dc);
  const TensorElements want = ElementsOf(DoubleCoupleMatrix(dc.Strike, dc.Dip, dc.Rake));
  EXPECT_NEAR(t.Mnn, want.Mnn, 1e-12);
  EXPECT_NEAR(t.Mee, want.Mee, 1e-12);
  EXPECT_NEAR(t.Mdd, want.Mdd, 1e-12);
  EXPECT_NEAR(t.Mne, want.Mne, 1e-12);
  EXPECT_NEAR(t.Mnd, want.Mnd, 1e-12);
  EXPECT_NEAR(t.Med, want.Med, 1e-12);
}

TEST(FocalSphere, EveryPointOfANodalLineHasZeroRadiation) {
  for (const Mechanism& c : Mechanisms()) {
    const Mat m = MatrixOf(c);
    const double size = Size(m);
    for (SphereWave w : kWaves) {
      int points = 0;
      for (const UnitPolyline& line : LinesOf(c, w)) {
        EXPECT_GE(line.size(), 2u) << c.name << " " << Name(w);
        for (const UnitPoint& p : line) {
          double i = 0, phi = 0;
          ASSERT_TRUE(RayOfPoint(p, i, phi))
              << c.name << " " << Name(w) << " " << p.x << " " << p.y;
          // The SH and SV directions turn with the azimuth at the centre, so
          // a curve reaches it along its own azimuth, which the point no
          // longer tells.
          if (w != SphereWave::P && std::hypot(p.x, p.y) < 1e-6) continue;
          EXPECT_NEAR(Radiation(w, m, i, phi), 0, 1e-7 * size)
              << c.name << " " << Name(w) << " at i " << i / kD << " phi " << phi / kD;
          ++points;
        }
      }
      if (c.name == "isotropic" || c.name == "implosion") {
        EXPECT_EQ(points, 0) << c.name << " " << Name(w);
      }
    }
  }
}

// Wherever the radiation takes both signs within a short step, a nodal line
// passes close by: no branch is missing.
TEST(FocalSphere, EverySignChangeHasANodalLineBeside) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> u(0, 1);
  constexpr double kStep = 0.02;
  for (const Mechanism& c : Mechanisms()) {
    const Mat m = MatrixOf(c);
    const double size = Size(m);
    for (SphereWave w : kWaves) {
      const std::vector<UnitPolyline> lines = LinesOf(c, w);
      int changes = 0;
      for (int n = 0; n < 6000; ++n) {
        const double r = std::sqrt(u(random)) * 0.99, a = u(random) * 2 * kD * 180;
        const double b = u(random) * 2 * kD * 180;
        const UnitPoint p{r * std::sin(a), r * std::cos(a)};
        const UnitPoint q{p.x + kStep * std::sin(b), p.y + kStep * std::cos(b)};
        double ip = 0, fp = 0, iq = 0, fq = 0;
        if (!RayOfPoint(p, ip, fp) || !RayOfPoint(q, iq, fq)) continue;
        if (w != SphereWave::P && std::min(std::hypot(p.x, p.y), std::hypot(q.x, q.y)) < 0.05) {
          continue;  // the turning SH and SV directions at the centre
        }
        const double vp = Radiation(w, m, ip, fp), vq = Radiation(w, m, iq, fq);
        if (std::fabs(vp) < 1e-3 * size || std::fabs(vq) < 1e-3 * size || (vp > 0) == (vq > 0)) {
          continue;
        }
        ++changes;
        const UnitPoint mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
        ASSERT_LE(DistanceToLines(mid, lines), kStep / 2 + 0.04)
            << c.name << " " << Name(w) << " between (" << p.x << ", " << p.y << ") and (" << q.x
            << ", " << q.y << ")";
      }
      if (!lines.empty()) {
        EXPECT_GT(changes, 0) << c.name << " " << Name(w);
      }
    }
  }
}

TEST(FocalSphere, EveryDotHasPositiveRadiation) {
  for (const Mechanism& c : Mechanisms()) {
    const Mat m = MatrixOf(c);
    for (SphereWave w : kWaves) {
      for (const UnitPoint& p : DotsOf(c, w)) {
        double i = 0, phi = 0;
        ASSERT_TRUE(RayOfPoint(p, i, phi));
        EXPECT_GT(Radiation(w, m, i, phi), 0) << c.name << " " << Name(w);
      }
    }
  }
  // An explosion is all compression and shears nothing; an implosion none.
  const Mechanism explosion{"", false, {}, {1, 1, 1, 0, 0, 0}};
  const Mechanism implosion{"", false, {}, {-1, -1, -1, 0, 0, 0}};
  const std::size_t all =
      RadiationDots([](double, double) { return 1.0; }, 1, TensorDotGrid()).size();
  EXPECT_GT(all, 150u);
  EXPECT_EQ(DotsOf(explosion, SphereWave::P).size(), all);
  EXPECT_TRUE(DotsOf(explosion, SphereWave::SH).empty());
  EXPECT_TRUE(DotsOf(explosion, SphereWave::SV).empty());
  EXPECT_TRUE(DotsOf(implosion, SphereWave::P).empty());
  // A double couple compresses about half the sphere's area.
  const Mechanism thrust{"", true, {30, 40, 90}, {}};
  const double share = static_cast<double>(DotsOf(thrust, SphereWave::P).size()) /
                       static_cast<double>(RadiationDots([](double, double) { return 1.0; }, 1,
                                                         DoubleCoupleDotGrid(SphereWave::P))
                                               .size());
  EXPECT_NEAR(share, 0.5, 0.1);
}

TEST(FocalSphere, ShapesOfSimpleMechanisms) {
  // A vertical plane is a diameter along its strike; its second plane too.
  for (const UnitPolyline& line : DoubleCoupleNodalLines(SphereWave::P, Radians({0, 90, 0}))) {
    const bool northSouth = std::fabs(line.front().x) < 1e-9;
    for (const UnitPoint& p : line) {
      EXPECT_NEAR(northSouth ? p.x : p.y, 0, 1e-9);
    }
  }
  // SH of a vertical strike-slip fault: diameters at 45 degrees to the strike.
  const auto sh = DoubleCoupleNodalLines(SphereWave::SH, Radians({0, 90, 0}));
  ASSERT_FALSE(sh.empty());
  for (const UnitPolyline& line : sh) {
    for (const UnitPoint& p : line) EXPECT_NEAR(std::fabs(p.x), std::fabs(p.y), 1e-9);
  }
  // SH of a horizontal plane: one diameter at strike - rake, and not the rim.
  const auto flat = DoubleCoupleNodalLines(SphereWave::SH, Radians({50, 0, 30}));
  ASSERT_FALSE(flat.empty());
  for (const UnitPolyline& line : flat) {
    for (const UnitPoint& p : line) {
      EXPECT_NEAR(p.x * std::cos(20 * kD) - p.y * std::sin(20 * kD), 0, 1e-9);
    }
  }
  // P of a vertical CLVD: the cone tan^2 i = 2, a closed circle.
  const auto cone = TensorNodalCurves(SphereWave::P, {-1, -1, 2, 0, 0, 0});
  ASSERT_EQ(cone.size(), 1u);
  const double radius = std::sqrt(2.0) * std::sin(std::atan(std::sqrt(2.0)) / 2);
  for (const UnitPoint& p : cone[0]) EXPECT_NEAR(std::hypot(p.x, p.y), radius, 1e-9);
  EXPECT_EQ(cone[0].front(), cone[0].back());
  EXPECT_GT(cone[0].size(), 100u);
}

TEST(FocalSphere, ProjectionPlanesAndAxes) {
  const UnitPoint rimEast = ProjectEqualArea(90 * kD, 90 * kD);
  EXPECT_NEAR(rimEast.x, 1, 1e-12);
  EXPECT_NEAR(rimEast.y, 0, 1e-12);
  EXPECT_EQ(ProjectEqualArea(0, 1.0), (UnitPoint{0, 0}));
  const UnitPoint back = ProjectEqualArea(-30 * kD, 0);  // opposite through the centre
  EXPECT_NEAR(back.y, -std::sqrt(2.0) * std::sin(15 * kD), 1e-12);
  // A horizontal axis lies on the rim, a vertical one at the centre.
  EXPECT_NEAR(std::hypot(AxisPoint(1.0, 0).x, AxisPoint(1.0, 0).y), 1, 1e-12);
  EXPECT_NEAR(std::hypot(AxisPoint(1.0, 90 * kD).x, AxisPoint(1.0, 90 * kD).y), 0, 1e-12);
  // A plane runs from the rim at its strike to the rim opposite, through
  // the point of its dip direction at the take-off of 90 - dip degrees.
  const UnitPolyline plane = NodalPlaneLine(30 * kD, 40 * kD, 18);
  ASSERT_EQ(plane.size(), 19u);
  EXPECT_NEAR(plane.front().x, std::sin(30 * kD), 1e-12);
  EXPECT_NEAR(plane.front().y, std::cos(30 * kD), 1e-12);
  EXPECT_NEAR(plane.back().x, -std::sin(30 * kD), 1e-12);
  EXPECT_NEAR(plane.back().y, -std::cos(30 * kD), 1e-12);
  const UnitPoint deepest = ProjectEqualArea(50 * kD, 120 * kD);
  EXPECT_NEAR(plane[9].x, deepest.x, 1e-12);
  EXPECT_NEAR(plane[9].y, deepest.y, 1e-12);
  // A point beyond the rim has no ray of the lower hemisphere.
  double i = 0, phi = 0;
  EXPECT_FALSE(RayOfPoint({0.9, 0.9}, i, phi));
}

TEST(FocalSphere, NoInputMakesASweepRunOn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const auto start = std::chrono::steady_clock::now();
  for (SphereWave w : kWaves) {
    EXPECT_TRUE(TensorNodalCurves(w, {nan, 0, 0, 1, 0, 0}).empty());
    EXPECT_TRUE(TensorNodalCurves(w, {inf, 0, 0, 1, 0, 0}).empty());
    EXPECT_TRUE(TensorNodalCurves(w, {}).empty());  // no tensor at all
    EXPECT_TRUE(DoubleCoupleNodalLines(w, {nan, 1, 1}).empty());
    EXPECT_TRUE(RadiationDots([](double, double) { return 1.0; }, 1, {0, 1}).empty());
    EXPECT_TRUE(RadiationDots([](double, double) { return 1.0; }, 1, {nan, 1}).empty());
  }
  // A grid asked far too fine is held to its limit.
  const auto fine = TensorNodalCurves(SphereWave::P, {0, 0, 0, 1, 0, 0}, {1000000, 1000000});
  EXPECT_FALSE(fine.empty());
  EXPECT_TRUE(NodalPlaneLine(0, 1, 0).size() == 2u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
}  // namespace krv
