// Focal spheres: the radiation of P, SH and SV from a double couple or a
// general moment tensor, and its lower-hemisphere picture -- nodal lines and
// curves as polylines, dots over the positive lobes, stations and axes. The
// screen and the plot files draw the same polylines; nothing here knows
// about pixels, pens or millimetres.
//
// Notation. A ray leaves the source at take-off angle i from the downward
// vertical towards azimuth phi, clockwise from north; radians throughout.
// Vectors are north, east, down; the ray is
//   g = (sin i cos phi, sin i sin phi, cos i),
// and its SH direction e_phi = (-sin phi, cos phi, 0). Tensor elements are
// Mnn, Mee, Mdd, Mne, Mnd, Med, of any scalar moment.
//
// Radiation, the far-field amplitude up to positive factors:
//   P   g.M.g
//   SH  e_phi.M.g
//   SV  e.M.h for the S wave that leaves upwards, i from the upward
//       vertical, h = (sin i cos phi, sin i sin phi, -cos i), positive when
//       it moves along the azimuth: e = (cos i cos phi, cos i sin phi, sin i).
//       This is the upgoing S that the surface turns into sP, which the
//       elementary seismograms carry as their SV component; its pattern is
//       that of the downgoing SV turned through pi about the vertical.
// For a double couple (strike f, dip d, rake l; Aki and Richards,
// Quantitative Seismology, 1980, eqs. 4.84-4.89, with phi - f for phi) these
// are the same functions of the unit double-couple tensor.
//
// Projection (Schmidt net): the lower hemisphere onto the unit circle,
//   r = sqrt 2 sin(i / 2),  x = r sin phi (east),  y = r cos phi (north),
// so the rim is the horizontal (i = pi/2, r = 1) and north is +y. A negative
// take-off angle gives the point opposite through the centre; one above
// pi/2 lies outside the circle.
#pragma once

#include <functional>
#include <vector>

namespace krv {

enum class SphereWave { P = 1, SH = 2, SV = 3 };

struct DoubleCoupleAngles {
  double Strike = 0;  // radians
  double Dip = 0;
  double Rake = 0;
};

struct TensorElements {
  double Mnn = 0, Mee = 0, Mdd = 0, Mne = 0, Mnd = 0, Med = 0;
};

// A point of the picture: x east, y north, the rim at radius 1.
struct UnitPoint {
  double x = 0;
  double y = 0;
  bool operator==(const UnitPoint&) const = default;
};
using UnitPolyline = std::vector<UnitPoint>;

// Radiation of a ray (take-off i, azimuth phi). The sign is what the
// pictures use; the size has no fixed scale.
double DoubleCoupleRadiation(SphereWave wave, const DoubleCoupleAngles& dc, double takeOff,
                             double azimuth);
double TensorRadiation(SphereWave wave, const TensorElements& m, double takeOff, double azimuth);

// The unit tensor of a double couple (Aki and Richards, box 4.4).
TensorElements DoubleCoupleTensor(const DoubleCoupleAngles& dc);

UnitPoint ProjectEqualArea(double takeOff, double azimuth);
// A principal or P/T axis (azimuth, plunge below the horizontal): the ray
// at take-off pi/2 - plunge.
UnitPoint AxisPoint(double azimuth, double plunge);

// The great circle of a plane (strike, dip in radians) in the lower
// hemisphere: pieces + 1 points evenly spaced along the plane from the rim
// point at the strike to the one opposite. A vertical plane is a diameter,
// a horizontal one half the rim.
UnitPolyline NodalPlaneLine(double strike, double dip, int pieces);

// How finely the nodal curves are traced: a grid of take-off angles from 0
// to pi/2 and azimuths round the circle. Every point of a curve is an exact
// zero of the radiation on a grid line; between them the curve is drawn
// straight.
struct NodalGrid {
  int TakeOffSteps = 45;
  int AzimuthSteps = 180;
};

// Where the radiation of the function is 0 and changes sign, as polylines
// that end on the rim, at the centre or on themselves (a closed curve has
// its first point again at its end). The rim itself, where a horizontal
// plane is nodal, is the circle of the picture and is never returned. A
// function that is 0 everywhere, or of one sign, has none.
using Radiation = std::function<double(double takeOff, double azimuth)>;
std::vector<UnitPolyline> NodalCurves(const Radiation& radiation, double scale,
                                      const NodalGrid& grid = {});

// The nodal lines of a double couple: for P its two planes (pieces as for
// NodalPlaneLine; the second from the slip vector), for SH and SV the
// curves of its radiation.
std::vector<UnitPolyline> DoubleCoupleNodalLines(SphereWave wave, const DoubleCoupleAngles& dc,
                                                 int planePieces = 60, const NodalGrid& grid = {});
// The nodal curves of a moment tensor.
std::vector<UnitPolyline> TensorNodalCurves(SphereWave wave, const TensorElements& m,
                                            const NodalGrid& grid = {});

// Dots evenly over the picture where the radiation is positive: on circles
// of take-off first, first + spacing, ... up to 89 degrees, each with dots
// spacing / (sqrt 2 sin(i / 2)) degrees of azimuth apart from north, so
// that they lie about `spacing` degrees apart on the projection.
struct DotGrid {
  double SpacingDeg = 10;
  double FirstTakeOffDeg = 1;
};
std::vector<UnitPoint> RadiationDots(const Radiation& radiation, double scale, const DotGrid& grid);
// The grids of the screen spheres: 10 degrees (3 for SV) from 1 degree for a
// double couple, 10 degrees from 6 for a tensor, whose dots fall between.
DotGrid DoubleCoupleDotGrid(SphereWave wave);
DotGrid TensorDotGrid();

// Below this fraction of the tensor's size a radiation counts as zero, so
// that rounding never draws a line or a dot.
inline constexpr double kRadiationFloor = 1e-12;
// The size of a tensor: its largest element.
double TensorScale(const TensorElements& m);

}  // namespace krv
