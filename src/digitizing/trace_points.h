// The digitized trace: its points sorted by time, rotated to correct a
// tilted record, resampled for the plot, and written as a .DIG record.
// Times in seconds after the initial point, amplitudes in micrometres.
#pragma once

#include <string>
#include <vector>

#include "formats/dig_file.h"

namespace krv {

inline constexpr int kMaxDigitizedPoints = 2000;
inline constexpr int kMaxPlotPoints = 5000;

struct TracePoint {
  double Time = 0;
  double Amplitude = 0;
  bool operator==(const TracePoint&) const = default;
};

// Selection sort by time (the first of equal times first), then each time
// that does not exceed the one before becomes that one + 0.01 s.
void SortPointsByTime(std::vector<TracePoint>& points);

// The points turned by `angleDegrees` (clockwise positive): w = tan(angle) A
// moves a point along the time axis by w 0.06 / (mm per minute) s and its
// amplitude becomes sqrt(A^2 + w^2) sign(A); then sorted. Always from the
// digitized points, so angles do not add up.
std::vector<TracePoint> RotateSeismogram(const std::vector<TracePoint>& digitized,
                                         double angleDegrees, double mmPerMinute);
TracePoint RotatePoint(TracePoint p, double angleDegrees, double mmPerMinute);

// What the plot draws: the trace itself, or with dt above 0 the trace
// resampled at dt from its first to its last time (at most 5000 values)
// with the least-squares line removed, timed from the first time.
std::vector<TracePoint> PlotCurve(const std::vector<TracePoint>& trace, double dt);

// The largest absolute amplitude; 1 for a flat trace, so that it plots as a
// line through the middle.
double PlotAmplitudeScale(const std::vector<TracePoint>& curve);
// x spans the screen from t0 to t1; y puts `scale` at 80 % of the half height.
int FnDigitAmplitudeY(double a, double scale, int yMax);

// The component as the .DIG writes it: for seismogram type 5 the second
// letter becomes "v", for type 6 "a".
std::string DigComponentName(const std::string& component, int seismogramType);
// The instrument code of the .DIG: types 1-3 as they are, 4 (other) as 9.
int DigInstrumentCode(int instrumentType);

}  // namespace krv
