/*
 * Checks the arithmetic from tablet positions to a seismogram. Six points fix the angle and scale
 * of a record, an initial point fixes its origin, and later positions then become seconds and
 * micrometres, which are sorted, rotated and scaled for plotting. The header and the raw points
 * also travel as fixed-column log lines, tested here for reading back and for refusal. Expected
 * values are mostly worked out from round figures, such as 600 tablet units a minute.
 */
#include "digitizing/trace_points.h"

#include <gtest/gtest.h>

#include <cmath>

#include "digitizing/calibration.h"
#include "digitizing/tablet_log.h"

namespace krv {
namespace {

// A record laid straight: 600 units a minute along X, point 3 a trace below.
std::array<TabletXY, 6> Straight(double mark6) {
  // Points 1 and 2 give the direction of the trace, 4 and 5 lie one minute apart, and 6 lies mark6
  // units beyond 4.
  return {{{100, 500}, {8000, 500}, {100, 300}, {700, 500}, {1300, 500}, {700 + mark6, 500}}};
}

TEST(Calibration, FromSixPoints) {
  Calibration c;
  ASSERT_TRUE(Calibrate(Straight(3.5 * 600), 1, TableGeometry(1), c).ok());
  EXPECT_DOUBLE_EQ(c.Theta, 0);
  // Points 4 and 5 only serve to count the minutes up to point 6; the scale comes from the longer
  // distance. Here 2100 units over 4 minutes give 525 a minute, and below 2040 units over 3 give
  // 680.
  EXPECT_DOUBLE_EQ(c.UnitsPerMinute, 3.5 * 600 / 4);  // INT(3.5 + 0.5) = 4 minutes
  EXPECT_DOUBLE_EQ(c.UnitsPerTrace, 60 * c.UnitsPerMinute);
  EXPECT_FLOAT_EQ(static_cast<float>(c.Alpha), 0.011142f);  // whatever point 3 is
  ASSERT_TRUE(Calibrate(Straight(3.4 * 600), 1, TableGeometry(1), c).ok());
  EXPECT_DOUBLE_EQ(c.UnitsPerMinute, 3.4 * 600 / 3);
  // Other records take the slope from the trace spacing of point 3.
  ASSERT_TRUE(Calibrate(Straight(4 * 600), 4, {20, 10, 0}, c).ok());
  // Point 3 lies 200 units below, and a trace of 20 minutes is 12000 units long, so the slope is
  // 200 in 12000.
  EXPECT_DOUBLE_EQ(c.Alpha, std::atan(200.0 / (20 * 600)));

  // Each row takes away something the scale needs: a direction along X, a distance between points
  // 4 and 5, a whole minute up to point 6 (0.4 + 0.5 truncates to 0), or a nonzero record
  // geometry.
  struct Case {
    std::array<TabletXY, 6> points;
    RecordGeometry geometry;
    const char* message;
  };
  std::array<TabletXY, 6> vertical = Straight(2400);
  vertical[1].X = vertical[0].X;
  std::array<TabletXY, 6> sameMarks = Straight(2400);
  sameMarks[4] = sameMarks[3];
  const Case cases[] = {
      {vertical, TableGeometry(1), "Digitizing Error"},
      {sameMarks, TableGeometry(1), "Digitizing Error 1 on points 4-6"},
      {Straight(0.4 * 600), TableGeometry(1), "Digitizing Error 2 on points 4-6"},
      {Straight(2400), {20, 0, 0}, "Digitizing Error: the record leaves no usable scale"},
      {Straight(2400), {0, 10, 0}, "Digitizing Error: the record leaves no usable scale"},
  };
  for (const Case& k : cases) {
    const Status s = Calibrate(k.points, 4, k.geometry, c);
    EXPECT_EQ(s.message(), k.message);
  }
}

TEST(Calibration, PointsBecomeTimeAndAmplitude) {
  Calibration c;
  ASSERT_TRUE(Calibrate(Straight(2400), 1, TableGeometry(1), c).ok());
  // The origin is not among the six points, so it is set by hand before any conversion.
  c.Initial = {100, 500};
  c.Alpha = 0;  // a straight time line: u and v are x and y from the initial point
  TimeAmplitude p = PointToTimeAmplitude(c, {100 + 600, 500 + 400}, 0);
  EXPECT_NEAR(p.Time, 60, 1e-9);
  // At 15 mm a minute, 600 units make 40 units a mm, so 400 units are 10 mm or 10000 micrometres.
  // A pen radius of 0 leaves out the arc correction.
  EXPECT_NEAR(p.Amplitude, 400 / (600.0 / 15) * 1000, 1e-6);  // 10 mm
  // A pen of 100 mm: the 10 mm point lies on its arc.
  p = PointToTimeAmplitude(c, {100 + 600, 500 + 400}, 100);
  EXPECT_NEAR(p.Amplitude, 100 * std::asin(0.1) * 1000, 1e-6);
  // The arc carries the pen along the paper as it swings, so about 2 s are taken off the 60.
  EXPECT_NEAR(p.Time, 60 - (1 - std::cos(std::asin(0.1))) * 100 * 60 / 15, 1e-9);
  // Beyond the radius: a quarter turn.
  p = PointToTimeAmplitude(c, {100, 500 - 400}, 5);
  // A deflection of 10 mm on a 5 mm pen has no arcsine; the angle stops at 90 degrees and keeps
  // its sign.
  EXPECT_NEAR(p.Amplitude, -5 * std::acos(0.0) * 1000, 1e-6);
}

TEST(TracePoints, SortAndRotate) {
  std::vector<TracePoint> p = {{3.0, 1}, {3.0, 2}, {3.0, 3}};
  SortPointsByTime(p);
  EXPECT_NEAR(p[1].Time, 3.01, 1e-12);
  EXPECT_NEAR(p[2].Time, 3.02, 1e-12);
  EXPECT_EQ(p[2].Amplitude, 3);  // the first of equal times first
  // Moving the second 3.0 to 3.01 puts it past 3.005, so that point must move on as well, to 3.02.
  p = {{3.005, 3}, {3.0, 1}, {3.0, 2}};
  SortPointsByTime(p);
  EXPECT_EQ(p[0].Amplitude, 1);
  EXPECT_NEAR(p[2].Time, 3.02, 1e-12);

  const std::vector<TracePoint> digitized = {{1, 100}, {2, -200}, {3, 50}};
  const std::vector<TracePoint> turned = RotateSeismogram(digitized, 10, 15);
  const double w = std::tan(10 * std::acos(-1.0) / 180) * 100;
  // The factor 0.06 / 15 turns micrometres across the trace into seconds along it: w is about
  // 17.6, a shift of about 0.07 s.
  EXPECT_NEAR(turned[0].Time, 1 + w * 0.06 / 15, 1e-12);
  EXPECT_NEAR(turned[0].Amplitude, std::hypot(100, w), 1e-9);
  EXPECT_EQ(RotateSeismogram(digitized, 0, 15), digitized);  // from the digitized points
}

TEST(TracePoints, AFlatTracePlotsThroughTheMiddle) {
  const std::vector<TracePoint> flat = {{0, 0}, {1, 0}, {2, 0}};
  const double scale = PlotAmplitudeScale(flat);
  // With no peak to divide by, the scale falls back to 1.
  EXPECT_EQ(scale, 1);
  EXPECT_EQ(FnDigitAmplitudeY(0, scale, 479), 240);
  const std::vector<TracePoint> curve = PlotCurve({{0, 0}, {1, 10}, {2, 20}}, 0.5);
  ASSERT_EQ(curve.size(), 5u);  // 0 to 2 s at 0.5 s, the line removed
  for (const TracePoint& c : curve) EXPECT_NEAR(c.Amplitude, 0, 1e-4);
  // The type replaces only the middle letter of the component.
  EXPECT_EQ(DigComponentName("lpz", 5), "lvz");
  EXPECT_EQ(DigComponentName("lpz", 6), "laz");
  EXPECT_EQ(DigInstrumentCode(4), 9);
}

TEST(TabletLog, LinesReadBackAndNumbersOutsideTheArraysAreRefused) {
  LogHeader h;
  h.Station = "anmo";
  h.Component = "lpe";
  h.Instrument = 2;
  h.SeismogramType = 5;
  h.Hours = 22;
  h.Minutes = 45;
  h.Seconds = 8.5f;
  h.ClockCorrection = -250;
  h.PenRadius = 100;
  h.MinutesPerTrace = 20;
  h.MmPerMinute = 7.5f;
  std::string line;
  ASSERT_TRUE(FormatLogHeader(h, line).ok());
  EXPECT_EQ(line.size(), 69u);
  LogHeader back;
  // The station fills the first four columns, and its capitals must come back in lower case for
  // the headers to be equal.
  ASSERT_TRUE(ParseLogHeader("ANMO" + line.substr(4), {"digit.tmp", 1}, back).ok());
  EXPECT_EQ(back, h);

  ASSERT_TRUE(FormatLogPoint({1234, -56, 7}, line).ok());
  EXPECT_EQ(line, "    1234     -56    7");
  struct Case {
    const char* line;
    LogLine kind;
    const char* message;
  };
  const Case cases[] = {
      {"    1234     -56    7", LogLine::kPoint, ""},
      {"    1234     -56    0", LogLine::kSkip, ""},
      {"", LogLine::kEnd, ""},
      {"kev lpz11...", LogLine::kEnd, ""},
      {"    1234     -56 2001", LogLine::kPoint,
       "digit.tmp line 9: point number 2001 is outside 1 to 2000"},
      {"    1234     -56   -3", LogLine::kPoint, "point number -3 is outside 1 to 2000"},
      {"    12x4     -56    3", LogLine::kPoint,
       "digit.tmp line 9: X (columns 1-8) holds \"12x4\""},
  };
  for (const Case& c : cases) {
    LogLine kind = LogLine::kSkip;
    LogPoint p;
    const Status s = ParseLogPoint(c.line, {"digit.tmp", 9}, kind, p);
    // An empty message means that the line must be accepted. For refused lines the kind is not
    // compared, so the one in their rows has no effect.
    if (*c.message) {
      EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
      continue;
    }
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(kind, c.kind) << c.line;
  }
}

}  // namespace
}  // namespace krv
