#include "gdsn/gdsn_trace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace krv {
namespace {

TEST(GdsnTrace, WindowStatisticsAndTheTypedLimits) {
  const std::vector<float> s = {1, 5, -3, 2, 2};
  const WindowStats w = WindowStatistics(s, {2, 4});
  EXPECT_DOUBLE_EQ(w.Mean, 4.0 / 3);
  EXPECT_DOUBLE_EQ(w.Scale, 3 + 4.0 / 3);
  EXPECT_EQ(w.Minimum, -3);
  EXPECT_EQ(w.Maximum, 5);

  struct Case {
    TraceWindow before;
    int start, end;
    TraceWindow after;
  };
  const Case cases[] = {
      {{10, 20}, 0, 0, {10, 20}},      // 0 (Esc) keeps both
      {{10, 20}, 101, 150, {10, 20}},  // beyond n keeps both
      {{10, 20}, 30, 0, {30, 30}},     // a start beyond the old end moves the end with it
      {{10, 20}, 30, 25, {30, 30}},    // an end before the start is refused
      {{10, 20}, 5, 100, {5, 100}},
  };
  for (const Case& c : cases) {
    TraceWindow w2 = TypedWindowEnd(TypedWindowStart(c.before, c.start, 100), c.end, 100);
    EXPECT_EQ(w2.WinStart, c.after.WinStart) << c.start << " " << c.end;
    EXPECT_EQ(w2.WinEnd, c.after.WinEnd) << c.start << " " << c.end;
  }
  // The cursor markers stop at each other and at the ends.
  EXPECT_EQ(MoveWindowMarker({10, 20}, true, 60, 100).WinStart, 20);
  EXPECT_EQ(MoveWindowMarker({10, 20}, false, -60, 100).WinEnd, 10);
  EXPECT_EQ(MoveWindowMarker({10, 20}, true, -60, 100).WinStart, 1);
  EXPECT_EQ(MoveWindowMarker({10, 20}, false, 90, 100).WinEnd, 100);
}

TEST(GdsnTrace, TicksAndScreenCoordinates) {
  EXPECT_EQ(TickSeconds(100 * 1.0), 10);
  EXPECT_EQ(TickStep(10, 1.0), 10);
  EXPECT_EQ(TickSeconds(15), 1);
  EXPECT_EQ(TickSeconds(59), 5);
  EXPECT_EQ(TickSeconds(150), 60);
  EXPECT_EQ(TickStep(1, 20.0), 1);
  EXPECT_EQ(FnTraceIndexX(1, {1, 100}, 639), 36);
  EXPECT_EQ(FnTraceIndexX(100, {1, 100}, 639), 629);
  EXPECT_EQ(FnTraceScreenY(0, 1, 479), 240);
  EXPECT_EQ(FnTraceScreenY(1, 1, 479), 48);
}

TEST(GdsnTrace, CalendarAndClock) {
  struct Case {
    int year, day, month, dayOfMonth;
  };
  const Case cases[] = {{2010, 60, 3, 1},  {2008, 60, 2, 29}, {2010, 60, 3, 1},
                        {2010, 366, 0, 1}, {2010, 1, 1, 1},   {2008, 366, 12, 31}};
  for (const Case& c : cases) {
    const MonthDay md = JulianToMonthDay(c.year, c.day);
    EXPECT_EQ(md.Month, c.month) << c.year << " " << c.day;
    EXPECT_EQ(md.Day, c.dayOfMonth) << c.year << " " << c.day;
  }
  // An hour and half a second after 23:30:00 at 1 s: hour 24 is not wrapped.
  const ClockTime t = SampleClockTime(23 * 3600 + 30 * 60, 0.5, 7202);
  EXPECT_EQ(t.Hour, 24);
  EXPECT_EQ(t.Minute, 30);
  EXPECT_NEAR(t.Seconds, 0.5, 1e-9);
}

TEST(GdsnTrace, TheNormalisedGainDoesNotDependOnTheInstrumentConstant) {
  RetrvTrace trace;
  RetrvHeader& h = trace.Header;
  h.Station = "ANMO";
  h.Component = "LPZ ";
  h.SamplingRate = 1;
  h.Year = 2010;
  h.DayOfYear = 63;
  h.Zeros = {{0, 0}, {0, 0}};
  h.Poles = {{-0.3f, 0.2f}, {-0.3f, -0.2f}};
  trace.Samples = {1, 2, 3};
  const double w = 2 * 3.1415926535 * 0.04;
  const std::complex<double> s(0, w);
  const double bare = std::abs(
      s * s / ((s - std::complex<double>(-0.3, 0.2)) * (s - std::complex<double>(-0.3, -0.2))));
  for (float constant : {1.0f, 477.2f}) {
    h.InstrumentConstant = constant;
    h.Flags[2] = 1;
    DsnTrace d;
    bool julian = true;
    ASSERT_TRUE(BuildDsnTrace(trace, {1, 3}, 4, d, julian).ok());
    EXPECT_FALSE(julian);
    EXPECT_NEAR(d.NormalisedGain, 1 / bare, 1e-5 / bare);
    EXPECT_NEAR(d.ResponseModulus, 10 * constant * bare, 1e-5 * d.ResponseModulus);
  }
  // A short-period trace is normalised at 1 Hz; a zero at i 2 pi f0 leaves no gain.
  EXPECT_EQ(ReferenceFrequency("SPZ"), 1.0f);
  h.Zeros = {{0, static_cast<float>(6.2831853 * 0.04f)}};  // as the program computes i 2 pi f0
  float modulus = 0;
  const Status refused = ResponseModulus(h, "R.LPZ, trace 1 (ANMO LPZ)", modulus);
  EXPECT_EQ(refused.message().rfind("R.LPZ, trace 1 (ANMO LPZ): the response has modulus ", 0), 0u)
      << refused.message();
}

}  // namespace
}  // namespace krv
