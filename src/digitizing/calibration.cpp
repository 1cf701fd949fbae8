/*
 * Fits the transform from tablet units to the paper record and applies it to single points.
 * Calibrate works on a local structure and assigns the result only after the last check, so a
 * refusal leaves the caller's calibration as it was. It does not set the initial point, which has
 * to be filled in afterwards because PointToTimeAmplitude measures from it.
 */
#include "digitizing/calibration.h"

#include <cmath>

#include "common/helpers.h"

namespace krv {
namespace {

double Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

RecordGeometry TableGeometry(int seismogramType) {
  switch (seismogramType) {
    case 1: return {60, 15, 0.011142f};
    case 2: return {30, 30, 0.005571f};
    case 3: return {15, 60, 0.002786f};
    default: return {};
  }
}

Status Calibrate(const std::array<TabletXY, 6>& p, int seismogramType,
                 const RecordGeometry& geometry, Calibration& out) {
  std::array<double, 7> u{}, v{};  // 2..6 used
  const double dx2 = p[1].X - p[0].X;
  const double dy2 = p[1].Y - p[0].Y;
  if (dx2 == 0) return Status::Fail("Digitizing Error");
  Calibration c;
  // The arctangent stays within a quarter turn, so swapping points 1 and 2 gives the same angle.
  c.Theta = std::atan(dy2 / dx2);
  for (int k = 2; k <= 6; ++k) {
    const double dx = p[static_cast<std::size_t>(k - 1)].X - p[0].X;
    const double dy = p[static_cast<std::size_t>(k - 1)].Y - p[0].Y;
    u[static_cast<std::size_t>(k)] = dx * std::cos(c.Theta) + dy * std::sin(c.Theta);
    v[static_cast<std::size_t>(k)] = -dx * std::sin(c.Theta) + dy * std::cos(c.Theta);
  }
  if (u[4] == u[5] || u[4] == u[6]) return Status::Fail("Digitizing Error 1 on points 4-6");
  // Counts the whole minutes from mark 4 to mark 6, with marks 4 and 5 as a rough unit. For u =
  // 100, 200 and 590 the ratio 4.9 becomes 5, and the minute is 490 / 5 = 98 units; the longer
  // span reduces the reading error.
  const int n = static_cast<int>(std::floor((u[6] - u[4]) / (u[5] - u[4]) + 0.5));
  if (n == 0) return Status::Fail("Digitizing Error 2 on points 4-6");
  c.UnitsPerMinute = (u[6] - u[4]) / n;
  c.MmPerMinute = geometry.MmPerMinute;
  c.UnitsPerTrace = geometry.MinutesPerTrace * c.UnitsPerMinute;
  c.UnitsPerMm = c.UnitsPerMinute / geometry.MmPerMinute;
  // Outside types 1-3 the slope is the trace spacing over the length of a trace: 10 units over 15
  // minutes of 60 units give atan(10 / 900), about 0.0111.
  c.Alpha = seismogramType >= 1 && seismogramType <= 3
                ? geometry.HelixSlope
                : std::atan(std::fabs(v[3]) / c.UnitsPerTrace);
  const bool usable = geometry.MinutesPerTrace > 0 && geometry.MmPerMinute > 0 &&
                      std::isfinite(c.UnitsPerMinute) && std::isfinite(c.UnitsPerMm) &&
                      c.UnitsPerMm != 0 && std::isfinite(c.Alpha) &&
                      std::fabs(c.Alpha) < 1.5707963267948966 && std::isfinite(std::tan(c.Alpha));
  if (!usable) return Status::Fail("Digitizing Error: the record leaves no usable scale");
  out = c;
  return Status::Ok();
}

TimeAmplitude PointToTimeAmplitude(const Calibration& c, TabletXY p, double penRadius) {
  const double dx = p.X - c.Initial.X;
  const double dy = p.Y - c.Initial.Y;
  const double u = dx * std::cos(c.Theta) + dy * std::sin(c.Theta);
  const double v = -dx * std::sin(c.Theta) + dy * std::cos(c.Theta);
  const double w = std::tan(c.Alpha) * v;
  TimeAmplitude r;
  r.Amplitude = std::sqrt(v * v + w * w) * Sign(v) / c.UnitsPerMm;
  r.Time = (u + w) * 60 / c.UnitsPerMinute;
  if (penRadius > 0) {
    const double s = Sign(r.Amplitude);
    // With a radius of 100 mm, an amplitude of 50 mm and 30 mm per minute, phi is 0.5236: the time
    // moves back 26.8 s and the amplitude becomes 52.36 mm. The radius is in millimetres, so this
    // must come before the change to micrometres.
    const double phi = s * FnAsin(std::fabs(r.Amplitude) / penRadius);
    r.Time -= (1 - std::cos(phi)) * penRadius * 60 / c.MmPerMinute;
    r.Amplitude = penRadius * phi;
  }
  r.Amplitude *= 1000;
  return r;
}

}  // namespace krv
