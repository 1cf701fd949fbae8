// Travel times of P and S by epicentral distance and source depth, from a
// table file, with an ellipticity correction.
//
// Notation: a block of the table holds T(k, j), the time at depth z(k) and
// distance d0 + (j - 1) dd, k = 1..nd, j = 1..nx; D is the distance and h the
// depth of a query. Units: seconds, degrees, km; slownesses dT/dD in s/km
// with 111.19 km a degree, depth derivatives dT/dh in s/km.
//
// Times are interpolated bilinearly in the cell around (D, h). From the last
// tabulated distance on, the time is continued from the node before it at
// 4.5 s/degree (P) or 8.3 s/degree (S), with the slowness of the last
// interval; above the first or below the last depth the nearest depth
// interval is extended.
// The tables shipped are those of Jeffreys and Bullen (1940, Seismological
// Tables, British Association) and of the iasp91 model (Kennett and Engdahl
// 1991, Geophys. J. Int. 105, 429-465). The ellipticity correction keeps one
// term for each end of the ray, proportional to 1 - 3 sin^2 of its latitude,
// times a factor that grows with distance; the azimuthal terms of the full
// correction are left out.
//
// Nothing here reads a file: the table comes in as text.
#pragma once

#include <string_view>

#include "common/array1.h"
#include "platform/status.h"

namespace krv {

inline constexpr int kMaxTravelTimeDepths = 15;
inline constexpr int kMaxTravelTimeDistances = 120;

enum class WavePhase { P = 1, S = 2 };

struct TravelTimeBlock {
  int DepthCount = 0;                                                  // nd
  float FirstDistance = 0;                                             // d0, degrees
  float DistanceStep = 0;                                              // dd, degrees
  int DistanceCount = 0;                                               // nx
  Array1<float, kMaxTravelTimeDepths> Depths;                          // z(k), km
  Array2<float, kMaxTravelTimeDepths, kMaxTravelTimeDistances> Times;  // T(k, j), s
};

// One table at a time; a block that was never read predicts nothing.
struct TravelTimeTable {
  Array1<TravelTimeBlock, 2> Blocks;  // by WavePhase
};

struct TravelTimeValue {
  float Time = 0;             // s after the origin; 0 before the first distance
  float Slowness = 0;         // s/km
  float DepthDerivative = 0;  // s/km
};

// Reads the text of a table file: for P and then S, a title line, then
// free-format numbers nd, d0, dd, nx and, for each depth, z(k) and T(k, 1..nx).
// A file that is cut short, holds something other than a number, has more than
// two blocks or more depths or distances than the table holds is refused with
// the place, the value and the limit, and `table` is left as it was.
Status ReadTravelTimeTable(std::string_view text, std::string_view fileName,
                           TravelTimeTable& table);

TravelTimeValue TravelTime(const TravelTimeTable& table, WavePhase phase, float distance,
                           float depth);

// Seconds to add to a travel time at `distance` degrees between an event and a
// station at these latitudes (degrees).
float EllipticityCorrection(WavePhase phase, float distance, float eventLatitude,
                            float stationLatitude);

}  // namespace krv
