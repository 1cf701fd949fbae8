// The geometry of a double couple: its second nodal plane, its P, T and B
// axes, and its unit moment tensor.
//
// Notation: strike, dip and rake in radians, the strike clockwise from north
// with the plane dipping to its right, the rake in the plane from the strike
// direction; vectors in north, east, down. The fault normal and the slip
// vector follow Aki and Richards, Quantitative Seismology (1980), box 4.4:
//   n = (-sin d sin f, sin d cos f, -cos d),
//   u = (cos r cos f + cos d sin r sin f, cos r sin f - cos d sin r cos f, -sin r sin d),
// and the tensor of unit scalar moment is n u + u n, whose T axis is
// (n + u) / sqrt 2 and P axis (n - u) / sqrt 2. The second plane is worked
// out from these two vectors, which needs no case of the rake, so 180 and
// -180 degrees, vertical and horizontal planes come out as the tensor's own
// planes do. No I/O.
#pragma once

#include "common/array1.h"
#include "common/chain_common.h"

namespace krv {

struct FaultPlane {
  float Strike = 0;  // 0 <= strike < 2 pi
  float Dip = 0;     // 0 .. pi/2
  float Rake = 0;    // -pi < rake <= pi
};

// The second nodal plane: the plane whose normal is the slip vector of the
// first, with the first's normal as its slip.
FaultPlane AuxiliaryPlane(float strike, float dip, float rake);

struct AxisDirection {
  float Azimuth = 0;  // clockwise from north, 0 <= azimuth <= 2 pi
  float Plunge = 0;   // below the horizontal, 0 .. pi/2
};
struct PtbAxesResult {
  AxisDirection P, T, B;
};
// The pressure, tension and null axes, from the downward normals g and h of
// the two nodal planes: T along g + h and P along g - h for a rake in
// [0, pi], the other way round otherwise. An axis pointing up is turned
// down. An azimuth of T or P outside 0..360 degrees (as atan2 gives it, turned
// by 180 for an axis that pointed up) is rounded to a whole degree and
// brought into range; one inside stays exact. B = T x P, pointing down, its
// azimuth always rounded to a whole degree. A horizontal axis is a line with
// two azimuths; the sums decide which one, so that the axes of a strike-slip
// source on a north-striking plane lie at 225 (T) and 315 (P) degrees.
PtbAxesResult PtbAxes(float strike, float dip, float rake);

// The unit vector (north, east, down) of an axis.
Array1<double, 3> AxisVector(const AxisDirection& axis);

// The tensor elements Mnn, Mee, Mdd, Mne, Mnd, Med of the double couple of
// unit scalar moment, with `isotropic` added on the diagonal.
Array1<double, 6> DoubleCoupleTensor(double strike, double dip, double rake, double isotropic);

// The rake of the opposite slip on the same plane: turned by pi into
// 0 .. 2 pi, the range of an updated or derived double couple.
float ReversedRake(float rake);

// Reverses the source: the tensor elements and the isotropic moment change
// sign, and the rake turns by pi when there is a double couple. Moment times
// the mechanism stays the same source when the moment's sign goes the other
// way.
void ReverseMechanism(Source& source);

}  // namespace krv
