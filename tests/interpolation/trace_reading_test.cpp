/*
 * Writes trace records as text, damages some of them and checks what ReadTraceFile keeps and
 * reports. The tests of whole files mostly go through InputSet::Read, which stores the accepted
 * traces and gathers the fault messages, so later reads into the same set add to earlier ones. The
 * test of the limits fills a context of its own. The last tests call the clock, component, time
 * and ordering functions directly.
 */
#include "interpolation/trace_reading.h"

#include <gtest/gtest.h>

#include "interpolation/trace_fixture.h"

namespace krv {
namespace {

using testing::DigPulse;
using testing::DsnPulse;
using testing::InputSet;
using testing::PulseTrace;

PulseTrace Pulse(const char* station, const char* component, double length = 200) {
  PulseTrace p;
  p.station = station;
  p.component = component;
  p.centre = 400;
  p.start = 300;
  p.length = length;
  p.size = station[0] == 'x' ? 1 : 100;
  return p;
}

std::string DsnText(const DsnTrace& t) {
  std::string text;
  EXPECT_TRUE(FormatDsnTrace(t, "test", text).ok());
  return text;
}

std::string DigText(const DigTrace& t) {
  std::string text;
  const Status s = FormatDigTrace(t, "test", text);
  EXPECT_TRUE(s.ok()) << s.message();
  return text;
}

// Characters first..last (from 1) of the first line replaced.
std::string Damaged(std::string text, int first, std::string_view with) {
  // Overwriting keeps the length, so the columns behind the damage stay where they were. The text
  // is passed by value, so the caller's record stays good.
  return text.replace(static_cast<std::size_t>(first - 1), with.size(), with);
}

// The last line of a record dropped: the next header comes before its end.
std::string CutShort(std::string text) {
  // Starting at size - 2 skips the newline that ends the text, so the one found ends the last line
  // but one, and the substring keeps it.
  const std::size_t last = text.rfind('\n', text.size() - 2);
  return text.substr(0, last + 1);
}

std::string EventText() {
  std::string line;
  EXPECT_TRUE(FormatEventLine(testing::TestEvent(), line).ok());
  return line + "\n";
}

constexpr const char* kNoCoordinates = " *** station coordinates not found ";

struct Expected {
  const char* station;
  const char* fault;  // empty: the trace is read
};

// Walks the entries, which are in file order, with two counters: read for the stored traces,
// indexed from 1, and fault for the messages, indexed from 0. Each moves only for its own kind of
// entry, and the totals at the end catch traces or messages that no entry names.
void ExpectReading(InputSet& set, const std::vector<Expected>& expected) {
  int read = 0;
  std::size_t fault = 0;
  for (const Expected& e : expected) {
    if (std::string(e.fault).empty()) {
      ++read;
      ASSERT_GE(set.traces.size(), read);
      EXPECT_EQ(set.traces(read).Station, e.station);
      continue;
    }
    ASSERT_LT(fault, set.faults.size()) << e.station;
    const std::string& m = set.faults[fault++];
    EXPECT_EQ(m.rfind("test file line ", 0), 0u) << m;
    EXPECT_NE(m.find(std::string("(") + e.station + ")"), std::string::npos) << m;
    EXPECT_NE(m.find(e.fault), std::string::npos) << m;
    // A station without coordinates is told in the words it always had.
    if (m.find(kNoCoordinates) == std::string::npos) {
      EXPECT_NE(m.find("passed over"), std::string::npos) << m;
    }
  }
  EXPECT_EQ(set.traces.size(), read);
  EXPECT_EQ(set.faults.size(), fault);
}

// Each bad trace is passed over with a message, and the traces around it
// are read.
TEST(ReadTraceFile, BadGdsnTracesArePassedOverAndTheRestKept) {
  InputSet set;
  const DsnTrace good = DsnPulse(Pulse("tst1", "lpz"), 1.0f, 1e5f, 0.9f);
  DsnTrace unknown = good, tooShort = good;
  unknown.Station = "tst3";
  unknown.Component = "lpx";
  tooShort.Station = "tst5";
  tooShort.Samples.resize(3);
  DsnTrace second = good, third = good;
  second.Station = "tst2";
  third.Station = "tst4";
  // Columns 9-18 of the header line hold the response modulus and 40-44 the sample interval. The
  // trace that is cut short needs another behind it, whose header the reader meets too early; that
  // trace, tst2, must still be read.
  const std::string text = EventText() + DsnText(good) + Damaged(DsnText(good), 9, "0.0000E+00") +
                           Damaged(DsnText(good), 40, " 0.00") + DsnText(unknown) +
                           CutShort(DsnText(good)) + DsnText(second) + DsnText(tooShort) +
                           DsnText(third);
  set.Read(files::SplitLines(text), TraceFileKind::Dsn);
  ExpectReading(set, {{"tst1", ""},
                      {"tst1", "response modulus 0"},
                      {"tst1", "sample interval 0 s is not above 0"},
                      {"tst3", "component \"lpx\""},
                      {"tst1", "the next trace begins after"},
                      {"tst2", ""},
                      {"tst5", "too short to edit"},
                      {"tst4", ""}});
  // Trace numbers count the refused traces as well: faults[3] belongs to the fifth trace of the
  // file.
  EXPECT_NE(set.faults[0].find("trace 2 (tst1)"), std::string::npos) << set.faults[0];
  EXPECT_NE(set.faults[3].find("trace 5 (tst1)"), std::string::npos) << set.faults[3];
}

// The response keyword after a GDSN header gives the block that is parsed:
// a TS block is not taken for a pole-zero block.
TEST(ReadTraceFile, AGdsnTraceTakesTheBlockOfItsKeyword) {
  DsnTrace bare = DsnPulse(Pulse("tst1", "lpz"), 1.0f, 1e5f, 0.9f);
  // Without zeros and poles the record carries no values of that block, so a TS block can be put
  // in by hand.
  bare.Zeros.clear();
  bare.Poles.clear();
  std::vector<std::string> ts = files::SplitLines(DsnText(bare));
  ts[0] += "TS";
  ts[1] = std::to_string(bare.Samples.size()) + " 1.0 2.0 3";
  ts.insert(ts.begin() + 2, " 0.5 0.25 0.125");
  std::vector<std::string> pz = files::SplitLines(DsnText(bare));
  pz[0] += "6PZ";
  InputSet set;
  set.Read(ts, TraceFileKind::Dsn);
  set.Read(pz, TraceFileKind::Dsn);
  ASSERT_EQ(set.traces.size(), 2) << (set.faults.empty() ? "" : set.faults[0]);
  EXPECT_EQ(set.traces(1).ResponseType, kRespTS);
  EXPECT_EQ(set.traces(2).ResponseType, kRespPZ);
  EXPECT_EQ(set.traces(1).PointCount, set.traces(2).PointCount);
}

TEST(ReadTraceFile, BadDigitizedTracesArePassedOverAndTheRestKept) {
  InputSet set;
  const DigTrace good = DigPulse(Pulse("tst1", "lpz"), 1500);
  DigTrace other = good, flat = good, unknown = good, nowhere = good, bb = good;
  other.Instrument = 9;
  flat.Station = "tst2";
  flat.Magnification = 0;
  unknown.Component = "lpq";
  nowhere.Station = "abcd";
  bb.Station = "tst3";
  bb.Component = "bbz";  // no WWSSN broadband type
  DigTrace last = good;
  last.Station = "tst4";
  last.Component = "lvn";  // a velocity record: lpn with motion 1
  const std::string text = EventText() + DigText(good) + DigText(other) + DigText(flat) +
                           DigText(unknown) + CutShort(DigText(good)) + DigText(nowhere) +
                           DigText(bb) + DigText(last);
  set.Read(files::SplitLines(text), TraceFileKind::Dig);
  ExpectReading(set, {{"tst1", ""},
                      {"tst1", "instrument code 9"},
                      {"tst2", "magnification of 0"},
                      {"tst1", "component \"lpq\""},
                      {"tst1", "the next trace begins after"},
                      {"abcd", "(abcd) *** station coordinates not found "},
                      {"tst3", "component \"bbz\" of a WWSSN trace"},
                      {"tst4", ""}});
  // The second trace kept is the last one of the file: lvn has become lpn with motion 1, and the
  // magnification comes through as the gain.
  const TraceInfo& velocity = set.traces(2);
  EXPECT_EQ(velocity.Component, "lpn");
  EXPECT_EQ(velocity.Motion, 1);
  EXPECT_EQ(velocity.PdtCode, 2);
  EXPECT_EQ(velocity.Gain, 1500);
}

TEST(ReadTraceFile, LimitsOfTheInputSet) {
  InputSet set;
  // More than 3072 samples are cut to 3072.
  std::vector<std::string> progress;
  const DsnTrace longTrace = DsnPulse(Pulse("tst1", "spz", 3200 * 0.05), 0.05f, 1e5f, 0.9f);
  ASSERT_GT(longTrace.Samples.size(), 3072u);
  // InputSet::Read sets neither Progress nor Stop, so the context is filled here. The set only
  // lends its station list and table; these traces are not added to it.
  TraceReadingContext c;
  c.Stations = &set.stations;
  c.Table = &set.table;
  c.Event = testing::TestEvent();
  c.Progress = [&](std::string_view line) { progress.emplace_back(line); };
  DsnTrace spz = longTrace;
  spz.TypeCode = 5;
  TraceFileReading r =
      ReadTraceFile(files::SplitLines(DsnText(spz)), "t.dsn", TraceFileKind::Dsn, c);
  ASSERT_EQ(r.Traces.size(), 1u);
  EXPECT_EQ(r.Traces[0].Info.PointCount, 3072);
  EXPECT_EQ(r.Traces[0].Values.size(), 3072u);
  // 3072 samples span 3071 intervals, 153.55 s, so the end time follows the shortened trace and
  // not the 160 s that were written.
  EXPECT_FLOAT_EQ(r.Traces[0].Info.EndTime, r.Traces[0].Info.StartTime + 3071 * 0.05f);
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(progress[0], " 1 Reading station tst1  Phase spz Type GDSNd");
  EXPECT_EQ(progress[1], "More than 3072 points; truncating");

  // The 100th trace of the set ends the reading of the file.
  const DsnTrace t = DsnPulse(Pulse("tst1", "lpz"), 1.0f, 1e5f, 0.9f);
  // With 99 traces already in the set there is room for one: the first record is read, Full is set
  // and the other two are left.
  c.TracesBefore = 99;
  r = ReadTraceFile(files::SplitLines(DsnText(t) + DsnText(t) + DsnText(t)), "t.dsn",
                    TraceFileKind::Dsn, c);
  EXPECT_EQ(r.Traces.size(), 1u);
  EXPECT_TRUE(r.Full);

  // A key asked for a stop before the first trace.
  c.TracesBefore = 0;
  c.Stop = [] { return true; };
  r = ReadTraceFile(files::SplitLines(DsnText(t)), "t.dsn", TraceFileKind::Dsn, c);
  EXPECT_TRUE(r.Traces.empty());
  EXPECT_TRUE(r.Stopped);
}

// A record on the other side of midnight from its event is a day apart on
// the clock.
TEST(TraceStartTime, AcrossMidnight) {
  // The origin is 86399.9 s into the day. 00:00:10 gives 10 - 86399.9 = -86389.9, more than half a
  // day early, so a day is added: 10.1. 23:59:50 gives -9.9 and stays. 24:10:00 is 87000 s and
  // gives 600.1 with no shift.
  const double lateOrigin = 23 * 3600 + 59 * 60 + 59.9;
  EXPECT_NEAR(TraceStartTime(0, 0, 10, lateOrigin), 10.1, 1e-3);
  EXPECT_NEAR(TraceStartTime(23, 59, 50, lateOrigin), -9.9, 1e-3);
  EXPECT_NEAR(TraceStartTime(24, 10, 0, lateOrigin), 600.1, 1e-3);  // an hour not wrapped
  // The other way round, 86390 - 5 = 86385 is more than half a day late, so a day is taken off,
  // which leaves -15.
  const double earlyOrigin = 5;
  EXPECT_NEAR(TraceStartTime(23, 59, 50, earlyOrigin), -15, 1e-3);
  EXPECT_NEAR(TraceStartTime(0, 10, 0, earlyOrigin), 595, 1e-3);
  EXPECT_NEAR(TraceStartTime(12, 0, 0, 0), 43200, 1e-3);  // half a day is kept
}

TEST(ReadTraceFile, ARecordAfterMidnightKeepsItsTimes) {
  InputSet set;  // the event at 23:50:00
  PulseTrace p = Pulse("tst1", "lpz");
  p.start = 700;  // 00:01:40
  p.centre = 800;
  set.Read(testing::DsnFileLines({DsnPulse(p, 1.0f, 1e5f, 0.9f)}), TraceFileKind::Dsn);
  ASSERT_EQ(set.traces.size(), 1);
  // The clock shows 100 s and the origin is at 85800 s; the difference of -85700 plus a day gives
  // 700.
  EXPECT_NEAR(set.traces(1).StartTime, 700, 0.006);
}

// The second letter carries the motion, v for 1 and a for 2, and the first decides what replaces
// it: p after l or s, b after b.
TEST(SplitMotion, LettersOfVelocityAndAcceleration) {
  const struct {
    const char* in;
    const char* component;
    int motion;
  } cases[] = {{"lpz", "lpz", 0}, {"lvz", "lpz", 1}, {"bvz", "bbz", 1},
               {"laz", "lpz", 2}, {"spz", "spz", 0}, {"sve", "spe", 1}};
  for (const auto& c : cases) {
    const ComponentMotion cm = SplitMotion(c.in);
    EXPECT_EQ(cm.Component, c.component) << c.in;
    EXPECT_EQ(cm.Motion, c.motion) << c.in;
  }
}

TEST(MakeTimesRise, EqualTimesComeOutApart) {
  std::vector<float> t = {3.0f, 3.0f, 3.0f, 3.5f};
  // Each time is held against the one before it as already moved: the second 3.0 becomes 3.01, the
  // third has to pass that and becomes 3.02, and 3.5 is later anyway and stays.
  MakeTimesRise(t);
  EXPECT_FLOAT_EQ(t[1], 3.01f);
  EXPECT_FLOAT_EQ(t[2], 3.02f);
  EXPECT_FLOAT_EQ(t[3], 3.5f);
}

TEST(OrderSeismograms, VerticalsByAzimuthThenHorizontals) {
  const auto trace = [](const char* component, float azimuth, float dt, int motion = 0) {
    TraceInfo t;
    t.Component = component;
    t.Azimuth = azimuth;
    t.Dt = dt;
    t.Motion = motion;
    return t;
  };
  Vector1<TraceInfo> traces(7);
  traces(1) = trace("lpe", 5, 1);
  traces(2) = trace("lpz", 10, 1);
  traces(3) = trace("lpn", 5, 1);
  traces(4) = trace("bbz", 10, 0.2f);
  traces(5) = trace("spz", 10, 0.05f);
  traces(6) = trace("lpz", 10, 0);  // digitized: before the GDSN trace
  traces(7) = trace("lpz", 200, 1);
  const Vector1<int> order = OrderSeismograms(traces);
  // The values are indices into traces. At azimuth 10 the order is spz, bbz, lpz, and Dt decides
  // only between the two lpz traces; azimuth 200 follows. The horizontals come last in spite of
  // their azimuth of 5, lpn before lpe.
  const int expected[] = {5, 4, 6, 2, 7, 3, 1};
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(order(k), expected[k - 1]) << k;
}

}  // namespace
}  // namespace krv
