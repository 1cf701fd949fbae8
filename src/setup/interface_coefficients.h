// Plane-wave displacement coefficients of a welded interface between two
// elastic media, for P-SV and for SH, and the free-surface P reflection.
//
// Notation follows Aki and Richards (1980), Quantitative Seismology, section
// 5.2.4: medium 1 above, medium 2 below; p is the horizontal slowness (s/km),
// velocities in km/s, densities in g/cm^3. The angle of a wave of velocity v
// is asin(p v); once p v reaches 1 the angle is pi/2 and its cosine 0, so
// beyond a critical angle the wave is taken as grazing and every coefficient
// stays real.
#pragma once

#include "common/array1.h"

namespace krv {

struct Medium {
  float Vp = 0;   // km/s
  float Vs = 0;   // km/s
  float Rho = 0;  // g/cm^3
};

// C(r, c): row r the incident wave (1 P down in medium 1, 2 S down in 1,
// 3 P up in 2, 4 S up in 2), column c the outgoing one (1 P up in 1, 2 S up
// in 1, 3 P down in 2, 4 S down in 2).
struct PsvCoefficients {
  Array2<float, 4, 4> C;
  Array1<float, 4> Angles;  // i1, j1, i2, j2 in radians
  float FreeSurface = 0;    // P reflection at a free surface of medium 1
  bool Valid = false;       // false when the denominator vanishes; C is then 0
};

// C(r, c): row 1 incident from above, 2 from below; column 1 going up in
// medium 1, 2 going down in medium 2.
struct ShCoefficients {
  Array2<float, 2, 2> C;
  Array1<float, 2> Angles;  // j1, j2
  bool Valid = false;
};

PsvCoefficients PsvInterfaceCoefficients(float p, const Medium& upper, const Medium& lower);
ShCoefficients ShInterfaceCoefficients(float p, const Medium& upper, const Medium& lower);

// cos(asin(p v)), 0 once p v reaches 1.
double VerticalCosine(double p, double v);

}  // namespace krv
