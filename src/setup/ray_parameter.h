// Ray parameter (horizontal slowness) and take-off angle of teleseismic P and
// S from built-in slowness tables.
//
// Units: distance in degrees (tabulated 25 to 99.5 at 0.5 degree), source
// depth in km (tabulated at 0 and 160 km), velocities in km/s, slowness in
// s/km, take-off angle in radians. The tables hold 100 times the slowness in
// s/degree at 111.119 km a degree. Between nodes the slowness is bilinear in
// distance and depth, and extrapolated linearly outside the tables.
#pragma once

namespace krv {

enum class RayPhase { P = 1, S = 2 };

// The slowness (s/km) at node 1..150 (distance (node + 49)/2 degrees),
// column 1 (depth 0 km) or 2 (depth 160 km).
float SlownessTableValue(int node, int column, RayPhase phase);

struct Ray {
  float Slowness = 0;      // s/km
  float TakeOffAngle = 0;  // radians, pi/2 once p v reaches 1
};
Ray RayParameter(float depthKm, float distanceDeg, RayPhase phase, float sourceVp, float sourceVs);

}  // namespace krv
