#include "interpolation/distance_azimuth.h"

#include <cmath>

namespace krv {
namespace {

constexpr float kRadiansPerDegree = 0.0174532905f;
constexpr float kGeocentricFactor = 0.993277f;

struct Vec3 {
  float x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float NormSquared(Vec3 a) { return a.x * a.x + a.y * a.y + a.z * a.z; }

float GeocentricLatitude(float latitude) {
  return std::atan(kGeocentricFactor * std::tan(latitude * kRadiansPerDegree));
}

Vec3 UnitVector(float theta, float lambda) {
  return {std::cos(theta) * std::cos(lambda), std::cos(theta) * std::sin(lambda), std::sin(theta)};
}

// c is the cosine of the distance.
float DistanceFromCosine(float c) {
  if (c == 0) return 90;
  const float distance = std::atan(std::sqrt(1 / (c * c) - 1)) / kRadiansPerDegree;
  return c < 0 ? 180 - distance : distance;
}

// sa, ca: the east and north components of the direction toward point 1.
// The angle from the north-south line is taken from both. Through
// sqrt(1 - sa^2), with sa set to 1 when it rounds above, single precision
// loses up to 0.06 degrees near 90 and 270.
float AzimuthFromComponents(float sa, float ca) {
  const float a0 = std::atan2(std::fabs(sa), std::fabs(ca)) / kRadiansPerDegree;
  float azimuth = a0;
  if (sa < 0 && ca < 0) {
    azimuth = a0 + 180;
  } else if (sa < 0) {
    azimuth = 360 - a0;
  } else if (ca < 0) {
    azimuth = 180 - a0;
  }
  return azimuth >= 360 ? azimuth - 360 : azimuth;
}

}  // namespace

DistanceAndAzimuth DistanceAzimuth(float lat1, float lon1, float lat2, float lon2) {
  const float theta2 = GeocentricLatitude(lat2);
  const float lambda2 = lon2 * kRadiansPerDegree;
  const Vec3 p1 = UnitVector(GeocentricLatitude(lat1), lon1 * kRadiansPerDegree);
  const Vec3 p2 = UnitVector(theta2, lambda2);

  float c = 1 - NormSquared(p1 - p2) / 2;
  c = c < -1 ? -1 : (c > 1 ? 1 : c);
  DistanceAndAzimuth result;
  result.Distance = DistanceFromCosine(c);
  if (result.Distance == 0) result.Distance = 0.001f;

  const Vec3 east{-std::sin(lambda2), std::cos(lambda2), 0};
  const Vec3 north{-std::sin(theta2) * std::cos(lambda2), -std::sin(theta2) * std::sin(lambda2),
                   std::cos(theta2)};
  // For unit vectors |P1 + E|^2 / 2 - 1 is P1.E, the component along E.
  const float s = std::sin(result.Distance * kRadiansPerDegree);
  if (!(s > 0)) return result;  // antipodes in rounding: any azimuth will do
  const float sa = (NormSquared(p1 + east) / 2 - 1) / s;
  const float ca = (NormSquared(p1 + north) / 2 - 1) / s;
  result.Azimuth = AzimuthFromComponents(sa, ca);
  return result;
}

}  // namespace krv
