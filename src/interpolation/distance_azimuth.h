// Epicentral distance and azimuth on a sphere with geocentric latitudes.
//
// Notation: phi the geographic latitude, theta = atan(0.993277 tan phi) the
// geocentric latitude, where 0.993277 = (1 - f)^2 for the flattening f = 1/297
// of the international ellipsoid of 1924; lambda the longitude; P the unit
// vector (cos theta cos lambda, cos theta sin lambda, sin theta) of a point.
// Units: degrees in and out (111.19 km a degree where a length is wanted).
//
// Seismological distances are reckoned between geocentric latitudes (Bullen
// and Bolt, An Introduction to the Theory of Seismology, 4th ed., 1985). The
// cosine of the distance comes from the chord |P1 - P2|, the azimuth from the
// components of P1 along the east and north unit vectors at point 2. Every
// step is in single precision, like the positions it is given.
#pragma once

namespace krv {

struct DistanceAndAzimuth {
  float Distance = 0;  // degrees, 0.001 for coincident points
  float Azimuth = 0;   // degrees clockwise from north, 0 <= Azimuth < 360
};

// The distance between the points, and the azimuth at point 2 of the great
// circle toward point 1. (station, event) gives the azimuth from the event to
// the station; (event, station) the back-azimuth at the station.
DistanceAndAzimuth DistanceAzimuth(float lat1, float lon1, float lat2, float lon2);

}  // namespace krv
