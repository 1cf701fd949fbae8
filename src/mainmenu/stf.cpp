/*
 * Scales a source's time function to unit sum, measures its centroid and duration, and turns the
 * functions of all sources into pixel polylines with a time axis and label. NormaliseStf changes
 * the source it is given, while the geometry only reads the sources and scales by moment times
 * amplitude, so it draws amplitudes that are not normalised too.
 */
#include "mainmenu/stf.h"

#include <algorithm>
#include <cmath>

#include "mainmenu/source_geometry.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

constexpr double kNothing = 1e-6;         // a sum of amplitudes this small has no shape to scale
constexpr double kOneSixth = 0.16666667;  // the second moment of a unit triangle about its centre

double AmplitudeSum(const Source& source) {
  double sum = 0;
  for (int k = 1; k <= source.NTau; ++k) sum += source.Atau(k);
  return sum;
}

}  // namespace

StfMeasure NormaliseStf(bool scaleMoment, float tau, Source& source) {
  StfMeasure measure;
  // The moment's sign is settled before the sum's; if both are negative the mechanism is reversed
  // twice and ends as it began.
  if (source.Moment < 0) {
    source.Moment = -source.Moment;
    ReverseMechanism(source);
  }
  source.NTau = std::clamp(source.NTau, 1, kMaxStfElements);
  const int n = source.NTau;
  for (int k = n + 1; k <= kMaxStfElements; ++k) source.Atau(k) = 0;

  double sum = AmplitudeSum(source);
  if (!(std::fabs(sum) > kNothing)) {  // also a sum that is not a number
    source.Atau(1) = 1;
    measure.reset = true;
    sum = AmplitudeSum(source);
    // Setting the first element may still leave no sum: amplitudes 1 and -1 cancel again, so the
    // others are cleared.
    if (!(std::fabs(sum) > kNothing)) {
      for (int k = 2; k <= n; ++k) source.Atau(k) = 0;
      sum = 1;
    }
  }
  if (sum < 0) ReverseMechanism(source);
  // Dividing by the signed sum makes the new sum +1: -1 and -3 become 0.25 and 0.75, the mechanism
  // is reversed above, and the moment grows by 4 if it is scaled.
  for (int k = 1; k <= n; ++k) source.Atau(k) = static_cast<float>(source.Atau(k) / sum);
  if (scaleMoment && !measure.reset) {
    source.Moment = static_cast<float>(source.Moment * std::fabs(sum));
  }

  double m1 = 0, m2 = 0;
  for (int k = 1; k <= n; ++k) {
    // Negative elements carry no weight here, so the weights can add up to more than 1. Amplitudes
    // 2 and -1 give m1 = 2 and m2 = 2.33, hence the floor of 0 under the root below. A single
    // element gives a centroid of tau and a duration of about 1.63 tau.
    const double a = std::max(0.0f, source.Atau(k));
    m1 += k * a;
    m2 += (k * k + kOneSixth) * a;
  }
  measure.centroid = static_cast<float>(tau * m1);
  measure.duration = static_cast<float>(4 * tau * std::sqrt(std::max(0.0, m2 - m1 * m1)));
  return measure;
}

std::string StfResetNote(int s) {
  return "    NOTE: STF=0; resetting ATAU(1," + std::to_string(s) + ")";
}

StfPlotGeometry SourceTimeFunctionGeometry(const Array1<Source, kMaxSources>& sources,
                                           int sourceCount, float tau, const DisplayConfig& screen,
                                           int q, float span, bool withShortPeriodTics) {
  StfPlotGeometry g;
  const int count = std::clamp(sourceCount, 0, kMaxSources);
  auto elements = [&](const Source& s) { return std::clamp(s.NTau, 0, kMaxStfElements); };
  double largest = 0;
  for (int s = 1; s <= count; ++s) {
    for (int k = 1; k <= elements(sources(s)); ++k) {
      largest =
          std::max(largest, std::fabs(static_cast<double>(sources(s).Moment) * sources(s).Atau(k)));
    }
  }
  const int yMax = screen.YMax;
  const int y0 = RoundHalfEven(0.95 * yMax);
  auto xAt = [&](double t) { return RoundHalfEven(t * q) + 10; };

  if (largest > 0) {  // with nothing to scale only the axis is drawn
    for (int s = 1; s <= count; ++s) {
      const Source& source = sources(s);
      const double t0 = source.SourceParams(5);
      const int n = elements(source);
      Polyline curve{{xAt(t0), y0}};
      for (int k = 1; k <= n; ++k) {
        // Pixel rows grow downwards, so the height is subtracted from y0 and a negative amplitude
        // dips below the base line. With yMax 480 the largest product rises 60 pixels.
        const double height =
            static_cast<double>(yMax) * source.Atau(k) * source.Moment / (8 * largest);
        curve.push_back({xAt(static_cast<double>(k) * tau + t0), RoundHalfEven(y0 - height)});
      }
      // The last triangle is centred at n tau and reaches zero one tau later.
      curve.push_back({xAt(static_cast<double>(n + 1) * tau + t0), y0});
      g.curves.push_back(std::move(curve));
    }
  }

  // Rounds the span up to a multiple of 5 s: 12 gives 15, 10 stays 10.
  const int lastTic = 5 * static_cast<int>(std::floor((span + 4.99) / 5));
  g.ticks.push_back({{10, yMax}, {10, y0}});
  int xLast = 10;
  for (int t = 5; t <= lastTic; t += 5) {
    xLast = t * q + 10;
    g.ticks.push_back({{xLast, yMax}, {xLast, y0}});
  }
  g.baseLine = {{10, y0}, {xLast, y0}};

  g.label = std::string("Tics: 5s") + (withShortPeriodTics ? "-LP 1s-SP" : "") + "   ";
  // The last column at which label and quit hint still fit on the row.
  const int room =
      screen.TextCols - static_cast<int>(g.label.size() + std::string(kStfQuitHint).size());
  const int under = screen.XMax > 0
                        ? static_cast<int>(std::floor(
                              static_cast<double>(xLast) * screen.TextCols / screen.XMax + 2))
                        : 1;
  g.labelRow = screen.TextRows - 1;
  // The lower bound of 1 is applied last, so it wins when the text is wider than the screen.
  g.labelCol = std::max(1, std::min(under, room));
  return g;
}

}  // namespace krv
