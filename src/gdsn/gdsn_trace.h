// The computing behind the GDSN trace screen and the .DSN writer: window
// statistics, screen coordinates and time ticks of the trace plot, the
// response at the reference frequency, the calendar date of a day of the
// year, and the .DSN record of a window. No I/O.
//
// Sample numbers count from 1; times are seconds of the day.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "formats/dsn_file.h"
#include "gdsn/retrv_reader.h"
#include "platform/status.h"
#include "setup/fourier.h"

namespace krv {

struct TraceWindow {
  int WinStart = 1;
  int WinEnd = 1;
};

struct WindowStats {
  double Mean = 0;
  double Scale = 0;  // the larger distance of the extremes from the mean
  float Minimum = 0;
  float Maximum = 0;
};
// Over samples WinStart..WinEnd of `samples` (numbered from 1).
WindowStats WindowStatistics(std::span<const float> samples, TraceWindow window);

// Pixel column of sample j: the window spans 5 % to 105 % of XMax - 40.
int FnTraceIndexX(int j, TraceWindow window, int xMax);
// Pixel row of a deviation v from the mean: one scale lies 0.4 YMax from the middle.
int FnTraceScreenY(double v, double scale, int yMax);

// The tick interval of the time axis (s) for a window of `duration` seconds.
int TickSeconds(double duration);
// The tick step in samples: round(tick / dt), at least 1.
int TickStep(int tickSeconds, double dt);

// The typed limits of the window. A start of 1..n is taken; anything else
// keeps the old start. A start beyond the old end moves the end with it, so
// that the window is never inverted. Then an end of start..n is taken.
TraceWindow TypedWindowStart(TraceWindow window, int typed, int n);
TraceWindow TypedWindowEnd(TraceWindow window, int typed, int n);

// The cursor editor: the start or the end marker moved by `step` samples
// (negative: to the left), kept within 1..end or start..n.
TraceWindow MoveWindowMarker(TraceWindow window, bool movingStart, int step, int n);

// H(f) = g x product over the zeros of (i 2 pi f - z) / product over the
// poles of (i 2 pi f - p).
Complex ResponseAtFrequency(float f, float gain, std::span<const Complex> zeros,
                            std::span<const Complex> poles);

// 0.04 Hz for a component whose name begins "LP" (any case), else 1 Hz.
float ReferenceFrequency(std::string_view component);
// The instrument constant times 10 to the third flag.
double HeaderGain(const RetrvHeader& header);
// |H(f0)| of the header's response, or a refusal naming the trace when it
// is 0 or not finite (a zero or pole at i 2 pi f0): no normalised gain then
// exists.
Status ResponseModulus(const RetrvHeader& header, std::string_view label, float& modulus);

struct MonthDay {
  int Month = 0;  // 0 when the day lies beyond December
  int Day = 0;
};
// February has 29 days when the year is divisible by 4.
MonthDay JulianToMonthDay(int year, int dayOfYear);

// The time of sample j as hour, minute and seconds: hours not wrapped at 24.
struct ClockTime {
  int Hour = 0;
  int Minute = 0;
  double Seconds = 0;
};
ClockTime SampleClockTime(double recordStart, double dt, int j);

// The .DSN record of the window. The type code is the component file's (4
// long period, 5 short period), or 7 when the component name begins "ip",
// written then as "bb". `julianTooLarge` tells that the day of the year lay
// beyond December (the date then has month 0).
Status BuildDsnTrace(const RetrvTrace& trace, TraceWindow window, int fileTypeCode,
                     DsnTrace& record, bool& julianTooLarge);

}  // namespace krv
