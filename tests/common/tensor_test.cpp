#include "common/tensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/double_couple.h"

namespace krv {
namespace {

constexpr double kDeg = kPi / 180;

// Tolerances. The eigenvalues are accepted once the off-diagonal falls to
// 1E-4, which leaves them off by up to 1E-8; where the elimination is poorly
// conditioned the axes come out off by up to about 1E-6, and the arcsine
// that gives dip and rake turns an error e near 90 degrees into sqrt(2e),
// about 1.5E-4 rad. The tensor and the axes are stored in single precision.
constexpr double kAxisTol = 2e-6;        // per component of a unit axis
constexpr double kKeptAngleTol = 6e-4;   // rad, angles found from a stored tensor
constexpr double kExactAngleTol = 1e-6;  // rad, angles from exact axes

using Values = Array1<float, kSourceValues>;

using Fault = testing::FaultVectors;
using testing::FaultOf;

// Rows T, P, B of the double couple: (n + d), (n - d) over root 2, n x d.
Matrix3 ExactAxes(const Fault& fault) {
  Matrix3 v;
  Vector3 b = Cross3(fault.normal, fault.slip);
  for (int c = 1; c <= 3; ++c) {
    v(1, c) = (fault.normal(c) + fault.slip(c)) / std::sqrt(2.0);
    v(2, c) = (fault.normal(c) - fault.slip(c)) / std::sqrt(2.0);
    v(3, c) = b(c);
  }
  return v;
}

// The unit tensor n d + d n, in the source record.
void StoreTensor(const Fault& fault, Values& sp) {
  const Array1<double, 6> elements = testing::UnitTensorOf(fault);
  for (int k = 1; k <= 6; ++k) sp(k + 7) = static_cast<float>(elements(k));
}

double AngleGap(double a, double b) {
  double gap = std::fmod(std::fabs(a - b), 2 * kPi);
  return std::min(gap, 2 * kPi - gap);
}

// A vertical plane is the same with the strike turned by pi and the rake
// negated.
bool SamePlane(const NodalPlane& p, const NodalPlane& q, double tol) {
  if (std::fabs(p.Dip - q.Dip) > tol) return false;
  if (AngleGap(p.Strike, q.Strike) <= tol && AngleGap(p.Rake, q.Rake) <= tol) return true;
  bool vertical = std::fabs(q.Dip - kPi / 2) <= tol;
  return vertical && AngleGap(p.Strike, q.Strike + kPi) <= tol && AngleGap(p.Rake, -q.Rake) <= tol;
}

// An axis is a line: either sign matches.
bool SameAxis(const Source& s, const Matrix3& exact, int a) {
  double plus = 0, minus = 0;
  for (int c = 1; c <= 3; ++c) {
    plus = std::max(plus, std::fabs(s.PrincipalAxes(a, c) - exact(a, c)));
    minus = std::max(minus, std::fabs(s.PrincipalAxes(a, c) + exact(a, c)));
  }
  return std::min(plus, minus) <= kAxisTol;
}

// What is wrong with the mechanism found for one double couple, or "".
std::string CheckDoubleCouple(double f, double g, double h) {
  Fault fault = FaultOf(f, g, h);
  Matrix3 exact = ExactAxes(fault);
  Array1<NodalPlane, 2> truePlanes = AxesToPlanes(exact);
  NodalPlane given{std::fmod(f + 2 * kPi, 2 * kPi), g, std::fmod(h + 2 * kPi, 2 * kPi)};
  if (!SamePlane(truePlanes(1), given, kExactAngleTol) &&
      !SamePlane(truePlanes(2), given, kExactAngleTol)) {
    return "planes of the exact axes miss the fault";
  }

  Source s;
  StoreTensor(fault, s.SourceParams);
  s.SourceParams(1) = static_cast<float>(f);
  s.Moment = 1;
  Status status = MechanismFromTensor(false, s);
  if (!status.ok()) return status.message();
  for (int a = 1; a <= 3; ++a) {
    if (!SameAxis(s, exact, a)) return "axis " + std::to_string(a) + " wrong";
    if (s.PrincipalAxes(a, 3) < 0) return "axis " + std::to_string(a) + " points up";
  }
  NodalPlane kept{s.SourceParams(1), s.SourceParams(2), s.SourceParams(3)};
  if (!SamePlane(truePlanes(1), kept, kKeptAngleTol) &&
      !SamePlane(truePlanes(2), kept, kKeptAngleTol)) {
    return "kept plane is neither nodal plane";
  }
  return "";
}

// Every double couple of the 5-degree grid, with its angles exact and as
// single precision stores them: horizontal and vertical axes are exact in
// the first and a little tilted in the second.
TEST(MechanismFromTensor, FindsEveryDoubleCoupleOfTheFiveDegreeGrid) {
  for (bool singleAngles : {false, true}) {
    int cases = 0, failures = 0;
    for (int strike = 0; strike < 360; strike += 5) {
      for (int dip = 5; dip <= 90; dip += 5) {
        for (int rake = -180; rake < 180; rake += 5) {
          double f = strike * kDeg, g = dip * kDeg, h = rake * kDeg;
          if (singleAngles) {
            f = static_cast<float>(f);
            g = static_cast<float>(g);
            h = static_cast<float>(h);
          }
          ++cases;
          std::string fault = CheckDoubleCouple(f, g, h);
          if (!fault.empty() && ++failures <= 10) {
            ADD_FAILURE() << strike << "/" << dip << "/" << rake << ": " << fault;
          }
        }
      }
    }
    EXPECT_EQ(cases, 93312);
    EXPECT_EQ(failures, 0) << (singleAngles ? "single-precision angles" : "exact angles");
  }
}

TEST(MechanismFromTensor, StrikeSlipOnNorthAndEastPlanes) {
  Source s;
  s.SourceParams(11) = 1;  // Mne
  s.Moment = 1;
  ASSERT_TRUE(MechanismFromTensor(false, s).ok());
  const double a = std::sqrt(0.5);
  EXPECT_NEAR(s.PrincipalAxes(1, 1), a, 1e-7);
  EXPECT_NEAR(s.PrincipalAxes(1, 2), a, 1e-7);
  EXPECT_EQ(s.PrincipalAxes(1, 3), 0);
  // The P axis lies along (a, -a, 0); being horizontal it keeps the sign
  // that the elimination gave it.
  EXPECT_NEAR(std::fabs(s.PrincipalAxes(2, 1)), a, 1e-7);
  EXPECT_NEAR(s.PrincipalAxes(2, 1), -s.PrincipalAxes(2, 2), 1e-7);
  EXPECT_EQ(s.PrincipalAxes(2, 3), 0);
  EXPECT_NEAR(s.PrincipalAxes(3, 3), 1, 1e-7);
  // The present strike 0 keeps the plane that strikes north: left-lateral.
  EXPECT_NEAR(s.SourceParams(1), 0, 1e-7);
  EXPECT_NEAR(s.SourceParams(2), kPi / 2, 1e-7);
  EXPECT_NEAR(s.SourceParams(3), 0, 1e-7);

  Matrix3 v;
  v(1, 1) = v(1, 2) = a;
  v(2, 1) = a;
  v(2, 2) = -a;
  v(3, 3) = 1;
  Array1<NodalPlane, 2> planes = AxesToPlanes(v);
  double low = std::min(planes(1).Strike, planes(2).Strike);
  double high = std::max(planes(1).Strike, planes(2).Strike);
  EXPECT_EQ(low, 0);
  EXPECT_FALSE(std::signbit(low));  // no "-0" to show
  EXPECT_NEAR(high, kPi / 2, 1e-12);
  EXPECT_NEAR(planes(1).Dip, kPi / 2, 1e-7);
  EXPECT_NEAR(planes(2).Dip, kPi / 2, 1e-7);
}

TEST(MechanismFromTensor, WithoutPresentMechanismTakesTheSmallerStrike) {
  Source s;
  StoreTensor(FaultOf(30 * kDeg, 60 * kDeg, 70 * kDeg), s.SourceParams);
  s.SourceParams(1) = kNoMechanism;
  s.Moment = 1;
  ASSERT_TRUE(MechanismFromTensor(false, s).ok());
  Matrix3 v;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) v(r, c) = s.PrincipalAxes(r, c);
  Array1<NodalPlane, 2> planes = AxesToPlanes(v);
  EXPECT_NEAR(s.SourceParams(1), std::min(planes(1).Strike, planes(2).Strike), 1e-6);
  EXPECT_NEAR(s.SourceParams(1), 30 * kDeg, 1e-5);  // the auxiliary plane strikes near 180
}

TEST(MechanismFromTensor, SplitsOffTheIsotropicPart) {
  // Mne = 1 and an isotropic part of 0.5 on the diagonal, moment 2.
  Source s;
  s.SourceParams(8) = s.SourceParams(9) = s.SourceParams(10) = 0.5f;
  s.SourceParams(11) = 1;
  s.Moment = 2;
  ASSERT_TRUE(MechanismFromTensor(true, s).ok());
  EXPECT_NEAR(s.IsotropicMoment, 2 * 0.5, 1e-6);
  EXPECT_NEAR(s.Moment, 2, 1e-6);  // the deviatoric moment
  EXPECT_NEAR(s.SourceParams(2), kPi / 2, 1e-6);
}

TEST(MechanismFromTensor, FailsWithoutDistinctAxes) {
  struct Case {
    const char* name;
    float mnn, mee, mdd;
    bool deviatoric;
  };
  for (Case c : {Case{"purely isotropic, deviatoric part zero", 1, 1, 1, true},
                 Case{"vertical CLVD, horizontal axes undetermined", 1, 1, -2, false}}) {
    Source s;
    s.SourceParams(1) = 1;
    s.SourceParams(2) = 0.5f;
    s.SourceParams(8) = c.mnn;
    s.SourceParams(9) = c.mee;
    s.SourceParams(10) = c.mdd;
    s.Moment = 1;
    EXPECT_FALSE(MechanismFromTensor(c.deviatoric, s).ok()) << c.name;
    EXPECT_EQ(s.SourceParams(1), kNoMechanism) << c.name;
    EXPECT_EQ(s.SourceParams(2), 0.5f) << c.name;  // the rest stays
  }
}

TEST(TensorIsoDev, IsotropicTensorHasNoDeviatoricPart) {
  Values sp;
  sp(8) = sp(9) = sp(10) = 1;
  TensorParts parts = TensorIsoDev(sp);
  EXPECT_DOUBLE_EQ(parts.Isotropic, 1);
  EXPECT_DOUBLE_EQ(parts.Deviatoric, 0);
  sp(13) = 2;  // Med adds its full square
  EXPECT_DOUBLE_EQ(TensorIsoDev(sp).Deviatoric, 2);
}

TEST(TensorNormalise, Cases) {
  struct Case {
    const char* name;
    int held;
    std::array<float, 6> before, after;
    float momentFactor;
  };
  const float root2 = 1.4142135f;
  const Case cases[] = {
      {"no element held", 7, {2, -2, 0, 0, 0, 0}, {1, -1, 0, 0, 0, 0}, 2},
      {"held diagonal element clamped to root 2", 1, {3, 0, 0, 0, 0, 0}, {root2, 0, 0, 0, 0, 0}, 1},
      {"held element keeps its value, the rest the remaining share",
       4,
       {0, 0, 0, 0.6f, 2, 0},
       {0, 0, 0, 0.6f, 0.8f, 0},
       std::sqrt(0.36f + 4)},
      {"zero tensor becomes Mne = 1", 7, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, 1},
      {"zero tensor with Mne held becomes Mnd = -1", 4, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, -1, 0}, 1},
  };
  for (const Case& c : cases) {
    Values sp;
    for (int k = 1; k <= 6; ++k) sp(k + 7) = c.before[static_cast<std::size_t>(k - 1)];
    float moment = 3;
    TensorNormalise(sp, moment, c.held);
    for (int k = 1; k <= 6; ++k) {
      EXPECT_NEAR(sp(k + 7), c.after[static_cast<std::size_t>(k - 1)], 1e-6) << c.name << " " << k;
    }
    EXPECT_NEAR(moment, 3 * c.momentFactor, 1e-5) << c.name;
  }
}

}  // namespace
}  // namespace krv
