#include "mainmenu/source_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/tensor.h"
#include "support/double_couple.h"

namespace krv {
namespace {

constexpr double kDeg = kPi / 180;

using Vec = Array1<double, 3>;
using testing::FaultOf;

double LargestGap(const Array1<double, 6>& a, const Array1<double, 6>& b) {
  double gap = 0;
  for (int k = 1; k <= 6; ++k) gap = std::max(gap, std::fabs(a(k) - b(k)));
  return gap;
}

// |cos| of the angle between an axis and row a of the principal axes: 1 when
// they lie along one line, whichever way each points.
double Alignment(const AxisDirection& axis, const Source& s, int a) {
  const Vec v = AxisVector(axis);
  double dot = 0;
  for (int c = 1; c <= 3; ++c) dot += v(c) * s.PrincipalAxes(a, c);
  return std::fabs(dot);
}

// Everything that can be wrong with the plane and axes of one double couple
// given in single precision, as the common block holds it; "" when nothing.
std::string Check(double strikeDeg, double dipDeg, double rakeDeg) {
  const float f = static_cast<float>(strikeDeg * kDeg);
  const float d = static_cast<float>(dipDeg * kDeg);
  const float r = static_cast<float>(rakeDeg * kDeg);
  const Array1<double, 6> tensor = testing::UnitTensorOf(FaultOf(f, d, r));

  // The tensor's own axes, from the eigen-analysis.
  Source s;
  for (int k = 1; k <= 6; ++k) s.SourceParams(k + 7) = static_cast<float>(tensor(k));
  s.SourceParams(1) = f;
  s.Moment = 1;
  if (Status found = MechanismFromTensor(false, s); !found)
    return "eigen-analysis: " + found.message();

  // An azimuth of T or P outside 0..360 degrees is rounded to a whole degree,
  // which turns the axis by at most half a degree. B is formed from the
  // rounded two and its azimuth rounded too: each of T and P turns the plane
  // they span by up to 0.5 degrees times sqrt 2 between them, and the
  // rounding adds 0.5, which bounds B's turn by 1.25 degrees.
  const PtbAxesResult axes = PtbAxes(f, d, r);
  const AxisDirection* named[] = {&axes.T, &axes.P, &axes.B};
  const char* names[] = {"T", "P", "B"};
  const double turn[] = {0.5 + 1e-4, 0.5 + 1e-4, 1.25};
  for (int a = 1; a <= 3; ++a) {
    const AxisDirection& axis = *named[a - 1];
    if (std::acos(std::min(1.0, Alignment(axis, s, a))) > turn[a - 1] * kDeg)
      return std::string(names[a - 1]) + " axis off the tensor's";
    if (axis.Plunge < 0 || axis.Plunge > kPi / 2 + 1e-7)
      return std::string(names[a - 1]) + " plunge out of range";
    if (axis.Azimuth < 0 || axis.Azimuth > 2 * kPi + 1e-6)  // 360 is in range and stays
      return std::string(names[a - 1]) + " azimuth out of range";
  }

  // The second plane is the same source: its own double couple, sign included.
  const FaultPlane aux = AuxiliaryPlane(f, d, r);
  if (aux.Dip < 0 || aux.Dip > kPi / 2 + 1e-7) return "auxiliary dip out of range";
  if (aux.Strike < 0 || aux.Strike >= 2 * kPi) return "auxiliary strike out of range";
  if (LargestGap(testing::UnitTensorOf(FaultOf(aux.Strike, aux.Dip, aux.Rake)), tensor) > 2e-6) {
    return "auxiliary plane is another source";
  }
  if (LargestGap(DoubleCoupleTensor(f, d, r, 0), tensor) > 1e-12)
    return "DoubleCoupleTensor differs";
  return "";
}

TEST(PtbAxesAndAuxiliaryPlane, AgreeWithTheTensorsOwnAxes) {
  struct Case {
    double strike, dip, rake;
    const char* what;
  };
  const Case cases[] = {
      {0, 45, 90, "thrust, T vertical, P horizontal"},
      {0, 45, -90, "normal fault, P vertical"},
      {0, 90, 0, "vertical strike-slip, P and T horizontal"},
      {10, 90, 180, "vertical, rake 180"},
      {10, 90, -180, "vertical, rake -180"},
      {123, 33, 180, "oblique plane, rake 180"},
      {123, 33, -180, "oblique plane, rake -180"},
      {0, 45, 180, "rake 180 on a north-striking plane"},
      {0, 45, -180, "rake -180 on a north-striking plane"},
      {75, 90, 90, "vertical dip-slip: the auxiliary plane is horizontal"},
      {75, 90, -90, "vertical dip-slip the other way"},
      {40, 55, 70, "the demonstration event"},
      {300, 70, 160, "oblique strike-slip"},
      {200, 35, 100, "shallow thrust"},
      {359, 89, -1, "near the ends of every range"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Check(c.strike, c.dip, c.rake), "")
        << c.strike << "/" << c.dip << "/" << c.rake << " " << c.what;
  }
}

TEST(PtbAxesAndAuxiliaryPlane, AgreeOverAGridOfMechanisms) {
  int failures = 0;
  for (int strike = 0; strike < 360; strike += 15) {
    for (int dip = 5; dip <= 90; dip += 5) {
      for (int rake = -180; rake <= 360; rake += 15) {  // updates keep 0-360
        const std::string fault = Check(strike, dip, rake);
        if (!fault.empty() && ++failures <= 5)
          ADD_FAILURE() << strike << "/" << dip << "/" << rake << ": " << fault;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(AuxiliaryPlane, KnownPlanes) {
  struct Case {
    double strike, dip, rake, strike2, dip2, rake2;
  };
  const Case cases[] = {
      {0, 45, 90, 180, 45, 90},  // a pure thrust's conjugate
      {0, 90, 0, 270, 90, 180},  // left-lateral north-south, right-lateral east-west
  };
  for (const Case& c : cases) {
    const FaultPlane p =
        AuxiliaryPlane(static_cast<float>(c.strike * kDeg), static_cast<float>(c.dip * kDeg),
                       static_cast<float>(c.rake * kDeg));
    EXPECT_NEAR(p.Strike / kDeg, c.strike2, 1e-4) << c.strike << "/" << c.dip << "/" << c.rake;
    EXPECT_NEAR(p.Dip / kDeg, c.dip2, 1e-4) << c.strike << "/" << c.dip << "/" << c.rake;
    EXPECT_NEAR(p.Rake / kDeg, c.rake2, 1e-4) << c.strike << "/" << c.dip << "/" << c.rake;
  }
}

TEST(PtbAxes, KnownAxes) {
  struct Case {
    double strike, dip, rake;
    double pAzimuth, pPlunge, tAzimuth, tPlunge;  // degrees; -1: any azimuth (vertical axis)
  };
  const Case cases[] = {
      {0, 45, 90, 270, 0, -1, 90},
      {0, 45, -90, -1, 90, 270, 0},
      {0, 90, 0, 315, 0, 225, 0},
      {0, 90, 180, 225, 0, 315, 0},   // the same planes slipping the other way
      {0, 90, -180, 225, 0, 315, 0},  // and -180 is the same source as 180
      // Azimuths of -34.7 and -124.7 degrees are rounded before they are
      // brought into range; 55.3 is in range and stays.
      {10.3, 90, 0, 325, 0, 235, 0},
      {100.3, 90, 0, 55.3, 0, 325, 0},
  };
  for (const Case& c : cases) {
    const PtbAxesResult a =
        PtbAxes(static_cast<float>(c.strike * kDeg), static_cast<float>(c.dip * kDeg),
                static_cast<float>(c.rake * kDeg));
    const std::string name =
        std::to_string(c.strike) + "/" + std::to_string(c.dip) + "/" + std::to_string(c.rake);
    EXPECT_NEAR(a.P.Plunge / kDeg, c.pPlunge, 1e-4) << name;
    EXPECT_NEAR(a.T.Plunge / kDeg, c.tPlunge, 1e-4) << name;
    if (c.pAzimuth >= 0) {
      EXPECT_NEAR(a.P.Azimuth / kDeg, c.pAzimuth, 1e-4) << name;
    }
    if (c.tAzimuth >= 0) {
      EXPECT_NEAR(a.T.Azimuth / kDeg, c.tAzimuth, 1e-4) << name;
    }
  }
}

TEST(PtbAxes, NullAxisIsFormedFromTheRoundedAxes) {
  // The demonstration event's solution: T at -101.7 degrees rounds to 258, and
  // B from the rounded T plunges 16.8 (16.7 from the exact one) at 52.
  const PtbAxesResult a = PtbAxes(static_cast<float>(39.5 * kDeg), static_cast<float>(55 * kDeg),
                                  static_cast<float>(69.4 * kDeg));
  EXPECT_NEAR(a.T.Azimuth / kDeg, 258, 1e-4);
  EXPECT_NEAR(a.B.Azimuth / kDeg, 52, 1e-4);
  EXPECT_NEAR(a.B.Plunge / kDeg, 16.8, 0.05);
  EXPECT_NEAR(a.T.Plunge / kDeg, 71.4, 0.05);
}

TEST(ReverseMechanism, IsTheSameSourceWithTheOtherSign) {
  Source s;
  s.SourceParams(1) = static_cast<float>(40 * kDeg);
  s.SourceParams(2) = static_cast<float>(55 * kDeg);
  s.SourceParams(3) = static_cast<float>(70 * kDeg);
  const Array1<double, 6> before =
      DoubleCoupleTensor(s.SourceParams(1), s.SourceParams(2), s.SourceParams(3), 0);
  for (int k = 1; k <= 6; ++k) s.SourceParams(k + 7) = static_cast<float>(before(k));
  s.IsotropicMoment = 2;
  ReverseMechanism(s);
  const Array1<double, 6> after =
      DoubleCoupleTensor(s.SourceParams(1), s.SourceParams(2), s.SourceParams(3), 0);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_NEAR(after(k), -before(k), 1e-6) << k;
    EXPECT_NEAR(s.SourceParams(k + 7), -before(k), 1e-7) << k;
  }
  EXPECT_NEAR(s.SourceParams(3) / kDeg, 250, 1e-4);
  EXPECT_EQ(s.IsotropicMoment, -2);

  Source none;  // without a double couple only the tensor turns
  none.SourceParams(1) = kNoMechanism;
  none.SourceParams(3) = 1;
  none.SourceParams(11) = 1;
  ReverseMechanism(none);
  EXPECT_EQ(none.SourceParams(3), 1);
  EXPECT_EQ(none.SourceParams(11), -1);
}

}  // namespace
}  // namespace krv
