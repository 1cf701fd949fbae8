// The layout of a plot page: the seismogram boxes of the two position
// formats, the trace box, the default places of the focal spheres, the
// orientation of the paper and the time scales.
//
// Units: millimetres on the page of 250 by 200 mm (x to the right, y
// upwards); time scales in mm of page per second of trace. A box is named
// by its lower-left corner. Position format 1 is 40 boxes of 40 by 20 mm
// around a sphere at (125, 90); format 2 is one row of boxes, and each plot
// run adds a row below the last one. No I/O.
#pragma once

#include <string>

#include "common/array1.h"
#include "common/chain_common.h"

namespace krv::plot {

inline constexpr int kMaxBoxes = 40;
inline constexpr double kTraceIndent = 8.5;  // mm left of a trace, for its station label

struct BoxCorner {
  int x = 0;
  int y = 0;
  bool operator==(const BoxCorner&) const = default;
};

// The box tables of formats 1 and 2: format 1 is fixed, format 2 follows
// the box size of the common block.
class FormatTables {
 public:
  FormatTables();
  // Box k lies in row r and column c (from 1), counted row by row, at
  // x = (c - 1) width + 5, y = 180 - r height; format 2 has one row.
  // A width or height that is not above 0 leaves the format without boxes.
  void Compute(int format, double width, double height);
  int Count(int format) const;
  bool Holds(int format, int k) const { return k >= 1 && k <= Count(format); }
  // Box k of the format; (0, 0) for a box that the format does not hold.
  BoxCorner Box(int format, int k) const;

 private:
  Array2<BoxCorner, kMaxBoxes, 2> boxes_;
  Array1<int, 2> count_;
};

// The format in use, 1 or 2 (a damaged value counts as 1).
int FormatInUse(const PlotSettings& plot);

// Brings the plot settings of the common block into the ranges that the
// drawing needs, whatever a parameter file or an old menu left there: box
// sizes, the row offset, sphere radii (0..100 mm), line type, the format,
// and positions that no table holds (title, time functions, amplitude
// scale, spheres), which become 0, as does a seismogram's box beyond 40. Format 1 boxes are 40 by
// 20 mm; a format-2 box of no width becomes 24 by 20 mm.
void MakePlotSettingsSound(ChainCommon& common, FormatTables& tables);

struct TraceBox {
  double halfHeight = 10;  // mm
  double width = 31.5;     // mm of trace
};
// For the format in use: half the box height, and the box width less the
// room of the station label (the whole width with codes at the top of a
// format-2 box).
TraceBox TraceBoxOf(const PlotSettings& plot);

// The centre of box k of a format, rounded.
BoxCorner BoxCentre(const FormatTables& tables, const PlotSettings& plot, int format, int k);

// The spheres of the pages whose SpherePosition is 0: at (125, 90) with a
// radius of 30 in format 1; in format 2 side by side in box 1, a quarter
// and three quarters across, of radius width / 4.2.
void SetDefaultPositions(PlotSettings& plot, const FormatTables& tables);

// A landscape page (format 2, or SH on a page of its own) at full scale, or
// a portrait one at 0.706. The origin is the same in every plot language, so
// that a figure lands on the same place of the paper in all of them.
struct PageOrientation {
  bool landscape = false;
  double plotScale = 0.706;
  double originX = 15;  // mm
  double originY = 170;
};
PageOrientation PageOrientationOf(const PlotSettings& plot);

// The longest plot lengths of the long-period (with broadband) and the
// short-period types present, s.
struct LongestTraces {
  double longPeriod = 0;
  double shortPeriod = 0;
};
LongestTraces FindLongestTraces(const Array1<PhaseDataKind, kMaxPdt>& pdt);

// The time scale at which the longest trace fills the trace box, mm/s; when
// no length is known, one minute fills it.
double DefaultTimeScale(double traceWidth, double longest);
// The scale to draw with: the stored one when it is a number above 0, else
// the default.
double UsableTimeScale(double stored, double traceWidth, double longest);

// Seconds of trace before the arrival, by phase-data type: 2 s for the
// short-period types, else 7 s.
double PreArrivalTime(int pdt);

// "PlotCall2+" ... "Plot11x17 ", ten characters.
std::string PlotLanguageText(PlotLang language);

}  // namespace krv::plot
