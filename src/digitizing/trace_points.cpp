/*
 * Prepares digitized points for plotting and for the .DIG record. Rotation shifts each point in
 * time according to its amplitude, after which the points are sorted again and given strictly
 * rising times. PlotCurve relies on that order, because it takes the first and last points as the
 * time range. The scale found over the curve is then the divisor that maps amplitudes to screen
 * rows.
 */
#include "digitizing/trace_points.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "platform/numfmt.h"
#include "setup/resample.h"

namespace krv {
namespace {

double Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

void SortPointsByTime(std::vector<TracePoint>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    std::size_t smallest = i;
    // Works as an upper bound: a time of 100000 s or more is never picked as the smallest.
    double best = 100000;  // times lie below a day and a bit
    for (std::size_t j = i; j < p.size(); ++j) {
      if (p[j].Time < best) {
        best = p[j].Time;
        smallest = j;
      }
    }
    std::swap(p[i], p[smallest]);
  }
  for (std::size_t i = 1; i < p.size(); ++i) {
    // Corrections carry forward: 1.00, 1.00, 1.005 become 1.00, 1.01, 1.02.
    if (p[i].Time <= p[i - 1].Time) p[i].Time = p[i - 1].Time + 0.01;
  }
}

TracePoint RotatePoint(TracePoint p, double angleDegrees, double mmPerMinute) {
  const double w = std::tan(FnRad(angleDegrees)) * p.Amplitude;
  // At 60 mm per minute k is 0.001, so 1000 micrometres turned by 45 degrees move by 1 s and grow
  // to about 1414. The speed must not be 0.
  const double k = 0.06 / mmPerMinute;  // micrometres to seconds
  return {p.Time + w * k, std::sqrt(p.Amplitude * p.Amplitude + w * w) * Sign(p.Amplitude)};
}

std::vector<TracePoint> RotateSeismogram(const std::vector<TracePoint>& digitized,
                                         double angleDegrees, double mmPerMinute) {
  std::vector<TracePoint> trace;
  trace.reserve(digitized.size());
  for (const TracePoint& p : digitized) trace.push_back(RotatePoint(p, angleDegrees, mmPerMinute));
  SortPointsByTime(trace);
  return trace;
}

std::vector<TracePoint> PlotCurve(const std::vector<TracePoint>& trace, double dt) {
  // Written as a negation so that a NaN step also returns the trace unchanged.
  if (!(dt > 0) || trace.size() < 2) return trace;
  std::vector<float> t, a;
  for (const TracePoint& p : trace) {
    t.push_back(static_cast<float>(p.Time));
    a.push_back(static_cast<float>(p.Amplitude));
  }
  const float t0 = t.front();
  Vector1<float> y = ResampleCurve(t0, t.back(), t, a, static_cast<float>(dt), kMaxPlotPoints);
  std::vector<float> values(y.begin(), y.end());
  RemoveTrend(static_cast<float>(dt), values);
  std::vector<TracePoint> curve;
  for (std::size_t k = 0; k < values.size(); ++k) {
    curve.push_back({static_cast<double>(k) * dt + t0, values[k]});
  }
  return curve;
}

double PlotAmplitudeScale(const std::vector<TracePoint>& curve) {
  double largest = 0;
  for (const TracePoint& p : curve) largest = std::max(largest, std::fabs(p.Amplitude));
  return largest > 0 ? largest : 1;
}

int FnDigitAmplitudeY(double a, double scale, int yMax) {
  // With yMax 400, an amplitude of +scale gives row 40, 0 gives 200 and -scale gives 360.
  return RoundHalfEven(yMax * (1 - 0.8 * a / scale) / 2);
}

std::string DigComponentName(const std::string& component, int seismogramType) {
  std::string c = component;
  if (c.size() >= 2 && seismogramType == 5) c[1] = 'v';
  if (c.size() >= 2 && seismogramType == 6) c[1] = 'a';
  return c;
}

int DigInstrumentCode(int instrumentType) { return instrumentType == 4 ? 9 : instrumentType; }

}  // namespace krv
