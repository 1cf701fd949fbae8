// Calibration of a paper record on the tablet, and the conversion of a
// tablet point into time and amplitude.
//
// A paper seismogram is a helix: one trace per drum turn at a fixed paper
// speed, each a little below the one before, so a straight time line runs at
// a small slope alpha across the sheet. Six points calibrate a record:
//   1, 2  two points far apart on one trace: the trace direction theta;
//   3     a point on the trace below (the trace spacing, for records of
//         other geometry);
//   4, 5  two minute marks one minute apart; 6 a later mark on the same
//         trace: the tablet units per minute U.
// A point (x, y) relative to the initial point becomes u along the trace and
// v across it (tablet units); the helix shifts it along the trace by
// w = tan(alpha) v. Its time is (u + w) 60 / U seconds after the initial
// point and its amplitude sqrt(v^2 + w^2) sign(v) / (U / mm per minute) mm.
// A pen of radius R (mm) draws an arc: phi = asin(A / R) (a quarter turn at
// most), the time moves back by (1 - cos phi) R 60 / (mm per minute) and the
// amplitude becomes R phi. Amplitudes come out in micrometres on the paper.
#pragma once

#include <array>
#include <string>

#include "platform/status.h"

namespace krv {

struct TabletXY {
  double X = 0;
  double Y = 0;
};

// Minutes per trace, mm per minute and helix slope (rad) of seismogram
// types 1-3 (WWSSN long period 15 and 30 mm/min, short period 60 mm/min).
struct RecordGeometry {
  int MinutesPerTrace = 0;
  float MmPerMinute = 0;
  float HelixSlope = 0;
};
RecordGeometry TableGeometry(int seismogramType);

struct Calibration {
  double Theta = 0;           // rad
  double UnitsPerMinute = 0;  // U
  double UnitsPerTrace = 0;
  double UnitsPerMm = 0;
  double Alpha = 0;  // helix slope, rad
  double MmPerMinute = 0;
  TabletXY Initial;
};

// From the six points: refused with the message the user sees when points 1
// and 2 share their X ("Digitizing Error"), marks 4 and 5 or 4 and 6
// coincide along the trace ("Digitizing Error 1 on points 4-6"), the minute
// count rounds to 0 ("Digitizing Error 2 on points 4-6"), or the record
// leaves no usable scale (a geometry of no minutes or no millimetres, a
// slope of a quarter turn, or a value that is not finite).
// `geometry` gives minutes per trace and mm per minute; for types 1-3 its
// slope is used, for others the slope comes from point 3.
Status Calibrate(const std::array<TabletXY, 6>& points, int seismogramType,
                 const RecordGeometry& geometry, Calibration& calibration);

struct TimeAmplitude {
  double Time = 0;       // s after the initial point
  double Amplitude = 0;  // micrometres
};
TimeAmplitude PointToTimeAmplitude(const Calibration& c, TabletXY p, double penRadiusMm);

}  // namespace krv
