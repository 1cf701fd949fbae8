// KRVDIG with a tablet played on a pseudo-terminal: the board test, a known
// curve digitized on a tilted record and read back from the .DIG, the same
// .DIG from a replay of the tablet log, and a tablet that stops or is
// unplugged in the middle of a record.
#include <gtest/gtest.h>

#include <cmath>

#include "digitizing/krvdig.h"
#include "digitizing/pseudo_tablet.h"
#include "formats/dig_file.h"
#include "platform/files.h"
#include "support/entry_fixture.h"

namespace krv {
namespace {

using testing::PseudoTablet;
using testing::TabletFrontEnd;
using testing::TabletScript;

// The record: WWSSN long period (15 mm/min, helix slope 0.011142) laid 4
// degrees off the tablet's X axis, on a tablet of 0.025 mm a unit (600 units
// a minute), written by a pen of 100 mm.
constexpr double kTheta = 4 * 3.14159265358979 / 180;
constexpr double kUnitsPerMinute = 600;
constexpr double kUnitsPerMm = kUnitsPerMinute / 15;
constexpr double kAlpha = 0.011142f;
constexpr double kPen = 100;
constexpr double kXi = 5000, kYi = 7000;  // the initial point

// The curve as the ground motion left it on the paper: mm at s after the initial point.
double Curve(double t) { return 8 * std::sin(2 * 3.14159265358979 * t / 20) * std::exp(-t / 60); }

// Along and across the trace, in tablet units, to the tablet's own axes.
std::pair<long, long> Tablet(double u, double v) {
  return {std::lround(kXi + u * std::cos(kTheta) - v * std::sin(kTheta)),
          std::lround(kYi + u * std::sin(kTheta) + v * std::cos(kTheta))};
}

// Where the pen put the point of time t: the arc and the helix undone.
std::pair<long, long> PenPoint(double t) {
  const double phi = Curve(t) / kPen;
  const double paper = kPen * std::sin(phi);
  const double shifted = t + (1 - std::cos(phi)) * kPen * 60 / 15;
  const double v = paper * kUnitsPerMm * std::cos(kAlpha);
  const double w = std::tan(kAlpha) * v;
  return Tablet(shifted * kUnitsPerMinute / 60 - w, v);
}

constexpr int kPoints = 121;  // 0 to 60 s at 0.5 s
double PointTime(int k) { return 0.5 * k; }

TabletScript& Calibration(TabletScript& s) {
  const std::pair<long, long> points[] = {Tablet(-300, 0),    Tablet(7000, 0),
                                          Tablet(2000, -400), Tablet(600, 0),
                                          Tablet(1200, 0),    Tablet(600 + 6 * kUnitsPerMinute, 0),
                                          Tablet(0, 0)};
  for (const auto& [x, y] : points) s.Record(x, y, 1);
  return s;
}

// Banner, board input, the message, the position test, the station.
TabletScript BoardStart() {
  TabletScript s;
  s.Keys(" d ").Record(1000, 1000, 2).Record(0, 0, 4);
  s.Keys("sanmo\rp100\ri22,45,8.5\r");
  return s;
}

class TabletSession : public testing::EntryFixture {
 protected:
  int Run(PseudoTablet& tablet, const TabletScript& script) {
    return RunOn(std::make_unique<TabletFrontEnd>(tablet, script.Steps()), RunKrvDig);
  }
  DigFile ReadDig(const std::string& name) {
    std::vector<std::string> lines;
    EXPECT_TRUE(files::ReadLines(name, lines).ok()) << name;
    DigFile file;
    const Status s = ReadDigFile(lines, name, file);
    EXPECT_TRUE(s.ok()) << s.message();
    return file;
  }
};

TEST_F(TabletSession, AKnownCurveComesBackAndItsLogReplaysTheSame) {
  PseudoTablet tablet;
  ASSERT_TRUE(tablet.Ready());
  TabletScript s = BoardStart();
  s.Keys("d");
  Calibration(s);
  for (int k = 0; k < kPoints; ++k) {
    const auto [x, y] = PenPoint(PointTime(k));
    s.Record(x, y, 1);
  }
  s.Record(0, 0, 4).Keys("p ").Keys("s").Keys("n").Keys("qy");
  ASSERT_EQ(Run(tablet, s), 0) << ScreenText();
  EXPECT_EQ(tablet.Received().substr(0, 5), std::string(" \0\rBj", 5));

  const DigFile board = ReadDig("digit.dig");
  ASSERT_EQ(board.Traces.size(), 1u);
  const DigTrace& t = board.Traces[0];
  EXPECT_EQ(t.Station, "anmo");
  EXPECT_EQ(t.Component, "lpz");
  EXPECT_EQ(t.Instrument, 1);
  EXPECT_EQ(t.Hour, 22);
  EXPECT_EQ(t.Minute, 45);
  EXPECT_FLOAT_EQ(t.Second, 8.5f);
  ASSERT_EQ(t.Points.size(), static_cast<std::size_t>(kPoints));
  // One tablet unit is 0.1 s along the trace and 25 micrometres across it;
  // rounding puts a point at most half a unit off on each axis.
  const double unitSeconds = 60 / kUnitsPerMinute;
  const double unitMicrometres = 1000 / kUnitsPerMm;
  double worstTime = 0, worstAmplitude = 0;
  for (int k = 0; k < kPoints; ++k) {
    const DigPoint& p = t.Points[static_cast<std::size_t>(k)];
    worstTime = std::max(worstTime, std::fabs(p.Time - PointTime(k)));
    worstAmplitude = std::max(worstAmplitude, std::fabs(p.Amplitude - 1000 * Curve(PointTime(k))));
  }
  EXPECT_LE(worstTime, unitSeconds) << worstTime;
  EXPECT_LE(worstAmplitude, unitMicrometres) << worstAmplitude;
  const std::string log = Get(work_ / "digit.tmp");
  EXPECT_EQ(files::SplitLines(log).size(), 1u + 7 + kPoints);

  // The log played back, into another file.
  TabletScript replay;
  replay.Keys(" f\r").Keys("freplay\r").Keys("d").Keys("sn");
  ASSERT_EQ(Run(tablet, replay), 0) << ScreenText();
  EXPECT_EQ(Get(work_ / "replay.dig"), Get(work_ / "digit.dig"));
}

TEST_F(TabletSession, ATabletThatStopsMidRecordNeverHangsAndThePointsStay) {
  PseudoTablet tablet;
  ASSERT_TRUE(tablet.Ready());
  TabletScript s = BoardStart();
  s.Keys("d");
  Calibration(s);
  for (int k = 0; k < 5; ++k) {
    const auto [x, y] = PenPoint(PointTime(k));
    s.Record(x, y, 1);
  }
  s.Bytes("5123,70");  // and nothing more
  s.Key(key::kEsc).Keys("s").Keys("n").Keys("qy");
  ASSERT_EQ(Run(tablet, s), 0) << ScreenText();
  ASSERT_EQ(ReadDig("digit.dig").Traces.size(), 1u);
  EXPECT_EQ(ReadDig("digit.dig").Traces[0].Points.size(), 5u);

  // Unplugged after three points: Esc still ends the waveform.
  PseudoTablet second;
  ASSERT_TRUE(second.Ready());
  TabletScript u = BoardStart();
  u.Keys("d");
  Calibration(u);
  for (int k = 0; k < 3; ++k) {
    const auto [x, y] = PenPoint(PointTime(k));
    u.Record(x, y, 1);
  }
  u.Bytes("5123,").Unplug().Key(key::kEsc).Keys("s").Keys("n").Keys("qy");
  ASSERT_EQ(Run(second, u), 0) << ScreenText();
  ASSERT_EQ(ReadDig("digit.dig").Traces.size(), 2u);
  EXPECT_EQ(ReadDig("digit.dig").Traces[1].Points.size(), 3u);
}

// The end button before the first point of the waveform leads to the
// PLOT/EDIT MENU, where A digitizes the points on the calibration made.
TEST_F(TabletSession, TheEndButtonBeforeAnyPointKeepsTheCalibrationForA) {
  PseudoTablet tablet;
  ASSERT_TRUE(tablet.Ready());
  TabletScript s = BoardStart();
  s.Keys("d");
  Calibration(s).Record(0, 0, 4).Keys("a");
  constexpr int kAdded = 5;
  for (int k = 0; k < kAdded; ++k) {
    const auto [x, y] = PenPoint(PointTime(k));
    s.Record(x, y, 1);
  }
  s.Record(0, 0, 4).Keys("s").Keys("n").Keys("qy");
  ASSERT_EQ(Run(tablet, s), 0) << ScreenText();
  const DigFile dig = ReadDig("digit.dig");
  ASSERT_EQ(dig.Traces.size(), 1u);
  ASSERT_EQ(dig.Traces[0].Points.size(), static_cast<std::size_t>(kAdded));
  for (int k = 0; k < kAdded; ++k) {
    EXPECT_NEAR(dig.Traces[0].Points[static_cast<std::size_t>(k)].Time, PointTime(k),
                60 / kUnitsPerMinute);
  }
  EXPECT_EQ(files::SplitLines(Get(work_ / "digit.tmp")).size(), 1u + 7 + kAdded);
}

TEST_F(TabletSession, ASilentTabletFailsTheBoardTest) {
  PseudoTablet tablet;
  ASSERT_TRUE(tablet.Ready());
  Put(root_ / "dig.set", "Silent board\n1\n9600,N,8,1\n4\n1\n3,1,2,3\n\n\nxx\\.\nO\n\n");
  TabletScript s;
  s.Keys(" d");
  EXPECT_EQ(Run(tablet, s), 3);
  EXPECT_NE(ScreenText().find("Board did not respond to self test command using COM1"),
            std::string::npos)
      << ScreenText();
}

}  // namespace
}  // namespace krv
