#include "interpolation/distance_azimuth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace krv {
namespace {

constexpr double kRad = 3.14159265358979323846 / 180;

struct WorkedCase {
  float lat1, lon1, lat2, lon2;
  double distance, distanceTolerance;
  double azimuth, azimuthTolerance;  // a negative tolerance: any azimuth in 0..360
};

// Worked values, each within half a unit of the last digit given.
TEST(DistanceAzimuth, WorkedValues) {
  const WorkedCase cases[] = {
      // station (0, 30), event (0, 0): azimuth at the event, then back-azimuth at the station
      {0, 30, 0, 0, 30, 5e-4, 90, 5e-3},
      {0, 0, 0, 30, 30, 5e-4, 270, 5e-3},
      // station (30, 0), event (0, 0): shortened by the geocentric latitude
      {30, 0, 0, 0, 29.833, 5e-4, 0, 5e-3},
      {0, 0, 30, 0, 29.833, 5e-4, 180, 5e-3},
      // a quarter of the equator is exactly 90
      {0, 0, 0, 90, 90, 0, 270, 5e-3},
      {0, -45, 0, 45, 90, 0, 270, 5e-3},
      // coincident points
      {12.5f, -40, 12.5f, -40, 0.001, 0, 0, -1},
      // station (45, 10), event (-10, 120)
      {45, 10, -10, 120, 111.137, 5e-4, 314.37, 5e-3},
      {-10, 120, 45, 10, 111.137, 5e-4, 82.92, 5e-3},
  };
  for (const WorkedCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "(" << c.lat1 << ", " << c.lon1 << ") to (" << c.lat2 << ", " << c.lon2 << ")");
    const DistanceAndAzimuth r = DistanceAzimuth(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_NEAR(r.Distance, c.distance, c.distanceTolerance + 1e-7);
    if (c.azimuthTolerance >= 0) {
      EXPECT_NEAR(r.Azimuth, c.azimuth, c.azimuthTolerance);
    } else {
      EXPECT_TRUE(r.Azimuth >= 0 && r.Azimuth < 360) << r.Azimuth;
    }
  }
}

double GeocentricLatitude(double latitude) {
  return std::atan(0.993277 * std::tan(latitude * kRad));
}

// Pairs of points over the globe, poles and the date line included.
void ForEachPair(const std::function<void(float, float, float, float)>& visit) {
  const float latitudes[] = {-89.995f, -71, -52, -33.3f, -12, 0, 9, 27.5f, 46, 63, 81.6f, 90};
  const float longitudes[] = {-180, -151, -120.5f, -93, -62, -30, -1,
                              0,    28,   57.7f,   91,  122, 150, 179.9f};
  for (float lat1 : latitudes)
    for (float lon1 : longitudes)
      for (float lat2 : latitudes)
        for (float lon2 : longitudes) visit(lat1, lon1, lat2, lon2);
}

// Haversine distance and the atan2 form of the azimuth, in double precision on
// the sphere of geocentric latitudes.
TEST(DistanceAzimuth, AgreesWithHaversineOnTheGeocentricSphere) {
  int compared = 0;
  ForEachPair([&](float lat1, float lon1, float lat2, float lon2) {
    const double t1 = GeocentricLatitude(lat1), t2 = GeocentricLatitude(lat2);
    const double dl = (lon1 - lon2) * kRad;
    const double h = std::pow(std::sin((t1 - t2) / 2), 2) +
                     std::cos(t1) * std::cos(t2) * std::pow(std::sin(dl / 2), 2);
    const double distance = 2 * std::asin(std::sqrt(h)) / kRad;
    // Single precision resolves the cosine of the distance to about 1e-7,
    // too coarse for a meaningful azimuth near 0 and 180 degrees.
    if (distance < 10 || distance > 170) return;
    double azimuth =
        std::atan2(std::sin(dl) * std::cos(t1),
                   std::cos(t2) * std::sin(t1) - std::sin(t2) * std::cos(t1) * std::cos(dl)) /
        kRad;
    if (azimuth < 0) azimuth += 360;
    const DistanceAndAzimuth r = DistanceAzimuth(lat1, lon1, lat2, lon2);
    EXPECT_NEAR(r.Distance, distance, 3e-4) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
    EXPECT_NEAR(std::remainder(r.Azimuth - azimuth, 360.0), 0, 5e-4)
        << lat1 << " " << lon1 << " " << lat2 << " " << lon2 << " azimuth " << azimuth;
    ++compared;
  });
  EXPECT_GT(compared, 10000);
}

// The distance does not depend on the order of the points, and along a great
// circle cos(theta) sin(direction of travel) is constant (Clairaut), which
// ties the azimuth at one end to the back-azimuth at the other.
TEST(DistanceAzimuth, SymmetricAndClairautTiesAzimuthToBackAzimuth) {
  ForEachPair([](float lat1, float lon1, float lat2, float lon2) {
    const DistanceAndAzimuth atTwo = DistanceAzimuth(lat1, lon1, lat2, lon2);
    const DistanceAndAzimuth atOne = DistanceAzimuth(lat2, lon2, lat1, lon1);
    EXPECT_NEAR(atTwo.Distance, atOne.Distance, 1e-5);
    EXPECT_TRUE(atTwo.Azimuth >= 0 && atTwo.Azimuth < 360) << atTwo.Azimuth;
    if (atTwo.Distance < 10 || atTwo.Distance > 170) return;
    const double leaving = std::cos(GeocentricLatitude(lat1)) * std::sin(atOne.Azimuth * kRad);
    const double arriving = -std::cos(GeocentricLatitude(lat2)) * std::sin(atTwo.Azimuth * kRad);
    EXPECT_NEAR(leaving, arriving, 2e-5) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
  });
}

}  // namespace
}  // namespace krv
