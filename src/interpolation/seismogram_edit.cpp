#include "interpolation/seismogram_edit.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "platform/numfmt.h"
#include "setup/fourier.h"
#include "setup/resample.h"

namespace krv {
namespace {

// A pick further than this many samples from sample 1 is no pick at all.
constexpr float kFarPick = 32000;
// The decimated interval is the low-pass corner period over this, at most 1 s.
constexpr float kCornerPerInterval = 12.5f;
constexpr float kLongestDecimatedDt = 1.0f;

int Nearest(double v) { return RoundHalfEven(v); }

// The corners that a filter of this kind applies, given those used before.
void CornersOf(FilterKind kind, const PdtDefault& d, float highPassUsed, float lowPassUsed,
               float& highPass, float& lowPass) {
  const bool high = kind == FilterKind::HighPass || kind == FilterKind::BandPass;
  const bool low = kind == FilterKind::LowPass || kind == FilterKind::BandPass;
  highPass = high && highPassUsed == 0 ? d.HighPass : 0;
  lowPass = low && lowPassUsed == 0 ? d.LowPass : 0;
}

}  // namespace

// A length or lead of 0 s would put the pick outside the window or leave no
// window at all, and a lead longer than the length would end the window
// before the pick: the window keeps at least 2 samples and starts at the
// pick at the latest, and the lead is at most the length.
WindowLengths WindowLengthsOf(const PdtDefault& d, float dt) {
  const int length = std::max(Nearest(d.Length / dt - 1), 1);
  return {length, std::clamp(Nearest(d.Lead / dt - 1), 0, length)};
}

void SetCutWindow(EditedSeismogram& s, const PdtDefault& d) {
  const WindowLengths w = WindowLengthsOf(d, s.Dt);
  s.KeepLength = true;
  const double p = (static_cast<double>(s.Predicted) - s.T0) / s.Dt;
  s.Pick = std::fabs(p) > kFarPick ? 1 : Nearest(p) + 1;
  if (s.Pick < 1 || s.Pick > s.N()) s.Pick = 1;
  s.First = std::max(s.Pick - w.Lead, 1);
  s.Last = std::min(s.First + w.Length, s.N());
}

void MoveCursor(EditedSeismogram& s, int by) { s.Cursor = std::clamp(s.Cursor + by, 1, s.N()); }

PickOutcome PickPhase(EditedSeismogram& s) {
  if (s.Cursor < s.First) return PickOutcome::BeforeStart;
  if (s.Cursor > s.Last) return PickOutcome::BeyondEnd;
  s.Pick = s.Cursor;
  return PickOutcome::Picked;
}

CutOutcome CutWindow(EditedSeismogram& s, const PdtDefault& d) {
  if (!s.RightCutMode) {
    if (s.Cursor > s.Pick) return CutOutcome::IllegalLeft;
    s.First = s.Cursor;
    // The window keeps its length, but reaches the pick when the cut is
    // further before it than that.
    if (s.KeepLength) {
      s.Last = std::max(std::min(s.First + WindowLengthsOf(d, s.Dt).Length, s.N()), s.Pick);
    }
    return CutOutcome::Cut;
  }
  if (s.Cursor < s.Pick || s.Cursor < s.First) return CutOutcome::IllegalRight;
  s.Last = s.Cursor;
  s.KeepLength = false;
  return CutOutcome::Cut;
}

void ShiftTraceLevel(EditedSeismogram& s, float amount) {
  for (float& v : s.X) v += amount;
}

void DetrendSeismogram(EditedSeismogram& s) { RemoveTrend(s.Dt, s.X.Span(1, s.N())); }

int FilterLength(int n) { return FftLength(n - 1); }

int DecimationFactor(float lowPassCorner, float dt) {
  if (lowPassCorner <= 0) return 1;
  const float target = std::min(lowPassCorner / kCornerPerInterval, kLongestDecimatedDt);
  if (target < 2 * dt) return 1;
  return Nearest(target / dt);
}

FilteredTrace FilterTrace(const EditedSeismogram& s, FilterKind kind, const PdtDefault& d,
                          const std::function<bool()>& stop) {
  FilteredTrace f;
  if (s.HighPassUsed != 0 && s.LowPassUsed != 0) {
    f.AlreadyFiltered = true;
    return f;
  }
  const int n = s.N();
  const int k = FilterLength(n);
  // Halving the end samples and carrying half of the last one a sample past
  // the end softens the steps where the series meets the padding.
  std::vector<float> series(static_cast<std::size_t>(k), 0.0f);
  std::copy(s.X.begin(), s.X.end(), series.begin());
  series[0] = s.X(1) / 2;
  if (n + 1 <= k) series[static_cast<std::size_t>(n)] = s.X(n) / 2;
  Spectrum spectrum = forfft(s.Dt, series);
  const float df = 1.0f / (static_cast<float>(k) * s.Dt);
  CornersOf(kind, d, s.HighPassUsed, s.LowPassUsed, f.HighPass, f.LowPass);
  but3p(spectrum, df, f.HighPass, f.LowPass);
  if (stop && stop()) {
    f.Stopped = true;
    return f;
  }
  const Vector1<float> filtered = invfft(k, s.Dt, spectrum);

  // Every m-th sample, the last one within the trace: (N' - 1) m + 1 <= N.
  f.Decimation = DecimationFactor(f.LowPass, s.Dt);
  const int m = f.Decimation;
  f.Dt = s.Dt * static_cast<float>(m);
  const int kept = (n - 1) / m + 1;
  f.X = Vector1<float>(kept);
  for (int j = 1; j <= kept; ++j) f.X(j) = filtered((j - 1) * m + 1);
  return f;
}

void AcceptFilter(EditedSeismogram& s, const FilteredTrace& f, const PdtDefault& d) {
  s.X = f.X;
  s.Dt = f.Dt;
  if (s.HighPassUsed == 0) s.HighPassUsed = f.HighPass;
  if (s.LowPassUsed == 0) s.LowPassUsed = f.LowPass;
  if (f.LowPass != 0) SetCutWindow(s, d);
  s.Cursor = std::clamp(s.Cursor, 1, s.N());
}

Vector1<float> RotateToSh(std::span<const float> north, std::span<const float> east,
                          float backAzimuth) {
  const double baz = FnRad(backAzimuth);
  const double sn = std::sin(baz), cs = std::cos(baz);
  const std::size_t n = std::min(north.size(), east.size());
  Vector1<float> sh(static_cast<int>(n));
  for (std::size_t j = 0; j < n; ++j) {
    sh(static_cast<int>(j) + 1) = static_cast<float>(sn * north[j] - cs * east[j]);
  }
  return sh;
}

void ShiftComponentLeft(Vector1<float>& w) {
  for (int j = 1; j < w.size(); ++j) w(j) = w(j + 1);
}

float PeakAmplitude(const Vector1<float>& x, int first, int last) {
  float peak = 0;
  for (int j = std::max(first, 1); j <= std::min(last, x.size()); ++j) {
    peak = std::max(peak, std::fabs(x(j)));
  }
  return peak;
}

}  // namespace krv
