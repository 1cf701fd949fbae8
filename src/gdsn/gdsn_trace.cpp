/*
 * Computes what the trace screen draws and what a .DSN record holds, from a trace already read and
 * a window in sample numbers. The functions keep no state: window edits return a new window, and
 * BuildDsnTrace combines the response, calendar and clock functions into one record. They rely on
 * 1 <= WinStart <= WinEnd <= n, which the window edits preserve when given such a window.
 */
#include "gdsn/gdsn_trace.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/numfmt.h"

namespace krv {
namespace {

constexpr double kTwoPi = 6.2831853;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string TrimmedRight(std::string_view s) {
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

}  // namespace

WindowStats WindowStatistics(std::span<const float> samples, TraceWindow w) {
  WindowStats s;
  const auto at = [&](int j) { return samples[static_cast<std::size_t>(j - 1)]; };
  // The extremes start from a real sample, so a window wholly above or below 0 gets its own
  // extremes. Samples 1, 2, 6 give mean 3, extremes 1 and 6, and scale 3.
  s.Minimum = s.Maximum = at(w.WinStart);
  double sum = 0;
  for (int j = w.WinStart; j <= w.WinEnd; ++j) {
    sum += at(j);
    s.Minimum = std::min(s.Minimum, at(j));
    s.Maximum = std::max(s.Maximum, at(j));
  }
  s.Mean = sum / (w.WinEnd - w.WinStart + 1);
  s.Scale = std::max(std::fabs(s.Minimum - s.Mean), std::fabs(s.Maximum - s.Mean));
  return s;
}

int FnTraceIndexX(int j, TraceWindow w, int xMax) {
  const double fraction =
      static_cast<double>(j - w.WinStart + 1) / static_cast<double>(w.WinEnd - w.WinStart + 1);
  // With a window of 100 samples and xMax 640, the first sample falls on column 600 x 0.06 = 36
  // and the last on 600 x 1.05 = 630.
  return RoundHalfEven((xMax - 40) * (fraction + 0.05));
}

int FnTraceScreenY(double v, double scale, int yMax) {
  // Rows count downwards, hence the minus sign. With yMax 350, a deviation of 0 lies on row 175
  // and one of a full scale on row 35.
  return RoundHalfEven(yMax / 2.0 - yMax * v * 0.4 / scale);
}

int TickSeconds(double duration) {
  // A duration on a limit takes the coarser step: exactly 20 s gives ticks of 5 s.
  if (duration < 20) return 1;
  if (duration < 60) return 5;
  if (duration < 150) return 10;
  return 60;
}

// At dt 0.05 a tick of 1 s is 20 samples. At dt 4 the quotient 0.25 rounds to 0 and is raised to
// 1, so that stepping by it always advances.
int TickStep(int tickSeconds, double dt) { return std::max(1, RoundHalfEven(tickSeconds / dt)); }

TraceWindow TypedWindowStart(TraceWindow w, int typed, int n) {
  if (typed >= 1 && typed <= n) w.WinStart = typed;
  // In a window 10..20, a typed start of 30 gives 30..30.
  if (w.WinEnd < w.WinStart) w.WinEnd = w.WinStart;
  return w;
}

TraceWindow TypedWindowEnd(TraceWindow w, int typed, int n) {
  if (typed >= w.WinStart && typed <= n) w.WinEnd = typed;
  return w;
}

TraceWindow MoveWindowMarker(TraceWindow w, bool movingStart, int step, int n) {
  if (movingStart) {
    // The other marker is the limit: in a window 10..20, a step of 15 stops the start at 20.
    w.WinStart = std::clamp(w.WinStart + step, 1, w.WinEnd);
  } else {
    w.WinEnd = std::clamp(w.WinEnd + step, w.WinStart, n);
  }
  return w;
}

Complex ResponseAtFrequency(float f, float gain, std::span<const Complex> zeros,
                            std::span<const Complex> poles) {
  const Complex s{0, static_cast<float>(kTwoPi * f)};
  Complex h{gain, 0};
  for (const Complex& z : zeros) h = ComplexMultiply(h, {s.re - z.re, s.im - z.im});
  for (const Complex& p : poles) {
    h = ComplexMultiply(h, ComplexReciprocal({s.re - p.re, s.im - p.im}));
  }
  return h;
}

float ReferenceFrequency(std::string_view component) {
  const std::string c = Lower(component.substr(0, 2));
  return c == "lp" ? 0.04f : 1.0f;
}

double HeaderGain(const RetrvHeader& h) {
  // An instrument constant of 3 with a third flag of 2 gives 300.
  return h.InstrumentConstant * std::pow(10.0, h.Flags[2]);
}

Status ResponseModulus(const RetrvHeader& h, std::string_view label, float& modulus) {
  const double gain = HeaderGain(h);
  const float f0 = ReferenceFrequency(h.Component);
  const Complex r = ResponseAtFrequency(f0, static_cast<float>(gain), h.Zeros, h.Poles);
  const double m = std::hypot(static_cast<double>(r.re), static_cast<double>(r.im));
  // Written as !(m > 0) so that NaN fails too. The last test is needed because the hypotenuse is
  // formed in double and can exceed what a float holds.
  if (!(m > 0) || !std::isfinite(m) || !std::isfinite(gain) ||
      m > static_cast<double>(std::numeric_limits<float>::max())) {
    return Status::Fail(std::string(label) + ": the response has modulus " + ShortestText(m) +
                        " at the reference frequency " + ShortestText(f0) +
                        " Hz, so it cannot be normalised (gain " + ShortestText(gain) + ")");
  }
  modulus = static_cast<float>(m);
  return Status::Ok();
}

MonthDay JulianToMonthDay(int year, int dayOfYear) {
  int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year % 4 == 0) lengths[1] = 29;
  int day = dayOfYear;
  for (int m = 1; m <= 12; ++m) {
    // Day 60 leaves 29 after January: 29 February in 1980, but 1 March in 1981. When all twelve
    // months are used up, month 0 reports it.
    if (lengths[m - 1] >= day) return {m, day};
    day -= lengths[m - 1];
  }
  return {0, day};
}

ClockTime SampleClockTime(double recordStart, double dt, int j) {
  double t = recordStart + (j - 1) * dt;
  ClockTime c;
  // Record start 86390 s, dt 1 and sample 21 give 86410 s, that is 24 h 0 min 10 s; the date is
  // not moved on.
  c.Hour = static_cast<int>(std::floor(t / 3600));
  t -= 3600.0 * c.Hour;
  c.Minute = static_cast<int>(std::floor(t / 60));
  c.Seconds = t - 60.0 * c.Minute;
  return c;
}

Status BuildDsnTrace(const RetrvTrace& trace, TraceWindow window, int fileTypeCode,
                     DsnTrace& record, bool& julianTooLarge) {
  const RetrvHeader& h = trace.Header;
  DsnTrace d;
  d.Station = Lower(TrimmedRight(h.Station));
  std::string component = Lower(h.Component).substr(0, 3);
  d.TypeCode = fileTypeCode;
  if (component.substr(0, 2) == "ip") {
    // Only the written name changes. ResponseModulus below still gets the header's own component
    // name and picks the reference frequency from that.
    component.replace(0, 2, "bb");
    d.TypeCode = 7;
  }
  d.Component = TrimmedRight(component);
  // On a refusal neither `record` nor `julianTooLarge` has been touched.
  if (Status s = ResponseModulus(h, d.Station + " " + d.Component, d.ResponseModulus); !s) {
    return s;
  }
  // The modulus already contains the gain as a factor, so the quotient is the reciprocal of the
  // modulus of the zeros and poles alone, with the sign of the gain.
  d.NormalisedGain = static_cast<float>(HeaderGain(h) / d.ResponseModulus);
  const MonthDay md = JulianToMonthDay(h.Year, h.DayOfYear);
  julianTooLarge = md.Month == 0;
  d.Date = DsnDateText(h.Year, md.Month, md.Day);
  const ClockTime start = SampleClockTime(h.RecordStart(), h.SampleInterval(), window.WinStart);
  d.Hour = start.Hour;
  d.Minute = start.Minute;
  d.Second = static_cast<float>(start.Seconds);
  d.SampleInterval = h.SampleInterval();
  d.Latitude = h.Latitude;
  d.Longitude = h.Longitude;
  for (const Complex& z : h.Zeros) d.Zeros.emplace_back(z.re, z.im);
  for (const Complex& p : h.Poles) d.Poles.emplace_back(p.re, p.im);
  // Window 3..5 copies the elements at offsets 2, 3 and 4: the start is shifted to count from 0,
  // and the end is already one past the last.
  d.Samples.assign(trace.Samples.begin() + (window.WinStart - 1),
                   trace.Samples.begin() + window.WinEnd);
  record = std::move(d);
  return Status::Ok();
}

}  // namespace krv
