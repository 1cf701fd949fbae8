// A pulse of known size, sign and arrival time goes from a .DIG or a .DSN
// file through reading, loading, rotation and the default window and pick
// into the .INV record, which the data file's reader takes back.
#include <gtest/gtest.h>

#include <cmath>

#include "interpolation/trace_fixture.h"

namespace krv {
namespace {

using testing::DigFileLines;
using testing::DigPulse;
using testing::DsnFileLines;
using testing::DsnPulse;
using testing::InputSet;
using testing::Predicted;
using testing::PulseTrace;

// The pick of the record names the pulse: the sample there is the pulse's
// peak, the largest of the record, at the pulse's time.
void ExpectPulseAtPick(const InvTrace& inv, double size, double centre) {
  ASSERT_GE(inv.PickSample, 1);
  ASSERT_LE(inv.PickSample, static_cast<int>(inv.Samples.size()));
  const float atPick = inv.Samples[static_cast<std::size_t>(inv.PickSample - 1)];
  EXPECT_NEAR(atPick, size, 0.01 * std::fabs(size));
  float peak = 0;
  for (float v : inv.Samples) peak = std::max(peak, std::fabs(v));
  EXPECT_FLOAT_EQ(peak, std::fabs(atPick));
  EXPECT_NEAR(inv.Peak, std::round(std::fabs(size)), 0.01 * std::fabs(size) + 0.5);
  const double pickTime =
      inv.StartTime + (inv.PickSample - 1) * static_cast<double>(inv.SampleInterval);
  EXPECT_NEAR(pickTime, centre, 0.011);
}

// The gain of the record's response block, as the inversion will read it.
float BlockGain(const InvTrace& inv) {
  TextCursor text("test.inv", inv.ResponseLines);
  const ParsedResponse parsed = ParseInstrumentResponse(text, inv.Keyword, {}, 1.0f);
  EXPECT_TRUE(parsed.Outcome.ok()) << parsed.Outcome.message();
  return parsed.ResponseGain;
}

// P from a GDSN record: counts / |H(f0)| is the ground motion; a negative
// gain of the block turns the samples and the block's gain together, so the
// record and its response keep the sign of the recording.
TEST(PulseToInv, PFromGdsnKeepsSizeSignAndTime) {
  const struct {
    double size;
    float a0;
  } cases[] = {{2.5e-6, 0.9544f}, {-2.5e-6, 0.9544f}, {2.5e-6, -0.9544f}, {-4e-3, -12.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << ", A0 " << c.a0);
    InputSet set;
    PulseTrace p;
    p.centre = Predicted(p.lat, p.lon, WavePhase::P);
    p.size = c.size;
    p.start = p.centre - 150;  // the pulse on the sample grid
    set.Read(DsnFileLines({DsnPulse(p, 1.0f, 3.7e5f, c.a0)}), TraceFileKind::Dsn);
    const int k = set.Find("tst1", "lpz", Network::Gdsn);
    ASSERT_NE(k, 0);
    const InvTrace inv = set.WrittenP(k, EditPhase::LpP);
    EXPECT_EQ(inv.Station, "tst1");
    EXPECT_EQ(inv.PhaseCode, Phase::P);
    EXPECT_EQ(inv.Instrument, 4);
    EXPECT_EQ(inv.Gain, 1);
    EXPECT_FLOAT_EQ(inv.SampleInterval, 1.0f);
    EXPECT_EQ(inv.Keyword, "PZ");
    // Each sample written is one of the record's, at its own time.
    const double offset = inv.StartTime - p.start;
    EXPECT_NEAR(offset, std::round(offset), 0.006);
    EXPECT_NEAR(inv.PredictedArrival, p.centre - inv.StartTime, 0.006);
    const float gain = BlockGain(inv);
    EXPECT_FLOAT_EQ(std::fabs(gain), std::fabs(c.a0));
    const double sign = gain / c.a0;  // the block turned or not
    ExpectPulseAtPick(inv, c.size * sign, p.centre);
    EXPECT_GT(gain, 0);  // what the block carries is positive after the turn
  }
}

// P from a digitized record: points on the paper, resampled at the interval
// of the phase-data type, the magnification as the gain; a negative
// magnification turns the points.
TEST(PulseToInv, PFromWwssnKeepsSizeSignAndTime) {
  const struct {
    double size;
    float magnification;
    double written;
  } cases[] = {{800, 1500, 800}, {-800, 1500, -800}, {800, -3000, -800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "size " << c.size << ", magnification " << c.magnification);
    InputSet set;
    PulseTrace p;
    // The pulse at the sample of the 0.5 s grid nearest the prediction, so
    // that the default pick is on it.
    p.centre = std::round(2 * Predicted(p.lat, p.lon, WavePhase::P)) / 2;
    p.size = c.size;
    p.start = p.centre - 151.37;
    set.Read(DigFileLines({DigPulse(p, c.magnification)}), TraceFileKind::Dig);
    EXPECT_TRUE(set.faults.empty()) << set.faults.front();
    const int k = set.Find("tst1", "lpz", Network::Wwssn);
    ASSERT_NE(k, 0);
    const InvTrace inv = set.WrittenP(k, EditPhase::LpP);
    EXPECT_EQ(inv.PhaseCode, Phase::P);
    EXPECT_EQ(inv.Instrument, 1);
    EXPECT_EQ(inv.Gain, std::fabs(c.magnification));
    EXPECT_FLOAT_EQ(inv.SampleInterval, 0.5f);
    EXPECT_EQ(inv.Keyword, "");
    EXPECT_TRUE(inv.ResponseLines.empty());
    EXPECT_EQ(inv.Samples.size(), 120u);  // L + 1 = nearest(60 / 0.5 - 1) + 1 samples
    ExpectPulseAtPick(inv, c.written, p.centre);
  }
}

// A sample interval that two decimals cannot hold keeps its third decimal
// in the same six columns.
TEST(PulseToInv, ShortPeriodIntervalOfThreeDecimals) {
  InputSet set;
  set.defaults(3).Dt = 0.025f;
  PulseTrace p;
  p.component = "spz";
  p.centre = std::round(40 * Predicted(p.lat, p.lon, WavePhase::P)) / 40;
  p.start = p.centre - 30.37;
  p.length = 60;
  DigTrace t = DigPulse(p, 25000);
  t.Instrument = 3;
  set.Read(DigFileLines({t}), TraceFileKind::Dig);
  const InvTrace inv = set.WrittenP(set.Find("tst1", "spz", Network::Wwssn), EditPhase::SpP);
  EXPECT_EQ(inv.SampleInterval, 0.025f);
  EXPECT_EQ(inv.Instrument, 3);
  std::string line;
  ASSERT_TRUE(FormatInvStationLine(inv, "test", line).ok());
  EXPECT_EQ(line.substr(62, 6), " 0.025");
}

// SH from the two horizontals: the transverse motion, positive to the right
// of the direction of travel seen from above, is N sin(baz) - E cos(baz)
// for the back-azimuth baz. Each quadrant of baz gives the pulse back.
TEST(PulseToInv, ShFromBackAzimuthsInAllFourQuadrants) {
  const struct {
    const char* station;
    float lat, lon;
    int quadrant;  // of the back-azimuth: 1 for 0-90 ...
  } stations[] = {
      {"tst5", -30, -30, 1}, {"tst2", 30, -30, 2}, {"tst4", 30, 30, 3}, {"tst3", -30, 30, 4}};
  for (const auto& st : stations) {
    for (const bool digitized : {false, true}) {
      for (const double size : {1.0, -1.0}) {
        SCOPED_TRACE(::testing::Message()
                     << st.station << (digitized ? " WWSSN" : " GDSN") << " " << size);
        const EventLine e = testing::TestEvent();
        const double baz =
            DistanceAzimuth(e.Latitude, e.Longitude, st.lat, st.lon).Azimuth * kPi / 180;
        ASSERT_EQ(static_cast<int>(baz / (kPi / 2)) + 1, st.quadrant);
        const double arrival = Predicted(st.lat, st.lon, WavePhase::S);
        PulseTrace north, east;
        north.station = east.station = st.station;
        north.lat = east.lat = st.lat;
        north.lon = east.lon = st.lon;
        north.component = "lpn";
        east.component = "lpe";
        InputSet set;
        InvTrace inv;
        if (digitized) {
          // 1 s samples; the east record at half the magnification.
          north.centre = east.centre = std::round(arrival);
          north.start = east.start = north.centre - 160.45;
          north.size = 1000 * std::sin(baz) * size;
          east.size = -500 * std::cos(baz) * size;
          set.Read(DigFileLines({DigPulse(north, 1500), DigPulse(east, 750)}), TraceFileKind::Dig);
          inv = set.WrittenSh(set.Find(st.station, "lpn", Network::Wwssn),
                              set.Find(st.station, "lpe", Network::Wwssn));
          EXPECT_EQ(inv.Gain, 1500);
          ExpectPulseAtPick(inv, 1000 * size, north.centre);
        } else {
          north.centre = east.centre = arrival;
          north.start = east.start = arrival - 170;
          north.size = 1e-5 * std::sin(baz) * size;
          east.size = -1e-5 * std::cos(baz) * size;
          set.Read(
              DsnFileLines({DsnPulse(north, 1.0f, 2e6f, 0.95f), DsnPulse(east, 1.0f, 4e6f, 0.95f)}),
              TraceFileKind::Dsn);
          inv = set.WrittenSh(set.Find(st.station, "lpn", Network::Gdsn),
                              set.Find(st.station, "lpe", Network::Gdsn));
          EXPECT_EQ(inv.Gain, 1);
          ExpectPulseAtPick(inv, 1e-5 * size, arrival);
        }
        EXPECT_EQ(inv.PhaseCode, Phase::SH);
        EXPECT_EQ(inv.Station, st.station);
      }
    }
  }
}

// The event line and the geometry of the record, against hand values: a
// station on the equator 30.5 degrees east of an event at (0, 0) on the
// surface; the Jeffreys-Bullen P time 372.5 + 0.5 x 8.8 s and the
// ellipticity term 0.42 s.
TEST(PulseToInv, GeometryAndPredictionOfTheRecord) {
  InputSet set;
  PulseTrace p;
  p.start = 250;
  p.centre = 377.32;
  p.size = 1e-6;
  DsnFile f;
  f.Event = EventLine{"910523", 23, 50, 0, 0, 0, 0, ""};
  f.Traces = {DsnPulse(p, 0.5f, 1e6f, 1.0f)};
  std::string text;
  ASSERT_TRUE(WriteDsnFile(f, text).ok());
  TraceReadingContext c;
  c.Stations = &set.stations;
  c.Table = &set.table;
  c.Event = *f.Event;
  const TraceFileReading reading =
      ReadTraceFile(files::SplitLines(text), "t.dsn", TraceFileKind::Dsn, c);
  ASSERT_EQ(reading.Traces.size(), 1u);
  const TraceInfo& t = reading.Traces[0].Info;
  EXPECT_NEAR(t.Distance, 30.5, 5e-4);
  EXPECT_NEAR(t.Azimuth, 90, 5e-3);
  EXPECT_NEAR(t.BackAzimuth, 270, 5e-3);
  EXPECT_NEAR(t.Predicted, 377.32, 0.01);
  EXPECT_EQ(t.PdtCode, 4);
  EXPECT_FLOAT_EQ(t.Dt, 0.5f);
}

}  // namespace
}  // namespace krv
