#include "interpolation/travel_time.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace krv {
namespace {

constexpr double kKmPerDegree = 111.19;

// s/degree past the last tabulated distance.
double SlownessBeyondTable(WavePhase phase) { return phase == WavePhase::P ? 4.5 : 8.3; }

// The k of the interval z(k)..z(k + 1) that holds h, or that is extended to it.
int DepthInterval(const TravelTimeBlock& block, double depth) {
  for (int k = block.DepthCount - 1; k >= 2; --k) {
    if (block.Depths(k) <= depth) return k;
  }
  return 1;
}

// Ellipticity terms: latitude terms for 0, 5, ..., 90 degrees in fields of 3
// characters, and distance factors in hundredths for 0, 5, ..., 180 degrees.
constexpr std::string_view kLatitudeTerms =
    "  7  7  7  6  5  3  2  0 -2 -4 -5 -7 -9-10-12-13-14-14-14";
constexpr std::string_view kDistanceFactors = "0012233334444556677777788899999999999";
constexpr double kTermSpacing = 5;  // degrees
constexpr double kSFactor = 1.75;

// Position 1, 2, ... of x in steps of 5 degrees; 0 when outside 1..count.
int TermPosition(double x, int count) {
  if (!(x >= 0 && x < count * kTermSpacing)) return 0;
  return static_cast<int>(std::floor(x / kTermSpacing)) + 1;
}

int LatitudeTerm(float latitude) {
  const int position =
      TermPosition(std::fabs(latitude), static_cast<int>(kLatitudeTerms.size()) / 3);
  if (position == 0) return 0;
  std::string_view field = kLatitudeTerms.substr(static_cast<std::size_t>(3 * (position - 1)), 3);
  field.remove_prefix(field.find_first_not_of(' '));
  int term = 0;
  std::from_chars(field.data(), field.data() + field.size(), term);
  return term;
}

double DistanceFactor(float distance) {
  const int position = TermPosition(distance, static_cast<int>(kDistanceFactors.size()));
  if (position == 0) return 0;
  return (kDistanceFactors[static_cast<std::size_t>(position - 1)] - '0') / 100.0;
}

}  // namespace

TravelTimeValue TravelTime(const TravelTimeTable& table, WavePhase phase, float distance,
                           float depth) {
  const TravelTimeBlock& block = table.Blocks(static_cast<int>(phase));
  const int nx = block.DistanceCount;
  if (nx < 2 || block.DepthCount < 2 || !std::isfinite(distance) || !std::isfinite(depth)) {
    return {};
  }
  const double dd = block.DistanceStep;
  double steps = (distance - block.FirstDistance) / dd;  // from d0, in steps of dd
  if (steps < 0) return {};
  int i = 0;
  double extra = 0;
  if (steps >= nx - 1) {
    // Continued from the node before the last, so that the slowness is that
    // of the last interval.
    i = nx - 1;
    steps = i - 1;
    extra = (distance - (block.FirstDistance + steps * dd)) * SlownessBeyondTable(phase);
  } else {
    i = static_cast<int>(std::floor(steps)) + 1;
  }
  const double u = steps - (i - 1);

  const int k = DepthInterval(block, depth);
  const double dz = block.Depths(k + 1) - block.Depths(k);
  const double w = (depth - block.Depths(k)) / dz;
  const double t0 = block.Times(k, i);
  const double a = block.Times(k, i + 1) - t0;
  const double b = block.Times(k + 1, i) - t0;
  const double c = block.Times(k + 1, i + 1) - t0;
  const double stepKm = dd * kKmPerDegree;

  TravelTimeValue value;
  value.Time = static_cast<float>(t0 + a * u + b * w + (c - a - b) * u * w + extra);
  value.Slowness = static_cast<float>((a + (c - b - a) * w) / stepKm);
  value.DepthDerivative = static_cast<float>((b + (c - b - a) * u) / dz);
  return value;
}

float EllipticityCorrection(WavePhase phase, float distance, float eventLatitude,
                            float stationLatitude) {
  const double terms = LatitudeTerm(eventLatitude) + LatitudeTerm(stationLatitude);
  const double correction = terms * DistanceFactor(distance);
  return static_cast<float>(phase == WavePhase::P ? correction : correction * kSFactor);
}

}  // namespace krv
