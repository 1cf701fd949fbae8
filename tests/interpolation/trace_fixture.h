// Trace files with a pulse of known size, sign and time, written by the
// formats' own writers, and the way from such a file to the .INV record that
// trace editing appends, as KRVINT's screens take it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/dig_file.h"
#include "formats/dsn_file.h"
#include "formats/event_line.h"
#include "formats/inv_file.h"
#include "interpolation/distance_azimuth.h"
#include "interpolation/inv_record.h"
#include "interpolation/seismogram_select.h"
#include "interpolation/trace_reading.h"
#include "interpolation/trace_store.h"
#include "interpolation/travel_time.h"
#include "platform/files.h"
#include "setup/response_block.h"

namespace krv::testing {

inline std::string ShippedText(const char* name) {
  std::ifstream in(std::string(KRV_SOURCE_DIR "/data/") + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline TravelTimeTable ShippedTable() {
  TravelTimeTable table;
  EXPECT_TRUE(ReadTravelTimeTable(ShippedText("krj-b.dat"), "krj-b.dat", table).ok());
  return table;
}

// A Ricker wavelet: its peak `size` at `centre`, zero mean, and side lobes of
// -0.446 size at 3.9 s either side for a dominant frequency of 0.1 Hz.
inline double Ricker(double t, double centre, double size, double frequency = 0.1) {
  const double a = 3.14159265358979 * frequency * (t - centre);
  return size * (1 - 2 * a * a) * std::exp(-a * a);
}

// The origin of every event here: 23:50:00.0 on 91-05-23, at (0, 0), 33 km.
inline EventLine TestEvent() { return EventLine{"910523", 23, 50, 0, 0, 0, 33, "test"}; }

struct Clock {
  int hour, minute;
  float second;
};
// Seconds after the origin as a clock time of the day, as a record made
// after midnight shows it.
inline Clock ClockOf(double afterOrigin) {
  const double t = std::fmod(OriginSeconds(TestEvent()) + afterOrigin, 86400.0);
  Clock c;
  c.hour = static_cast<int>(std::floor(t / 3600));
  c.minute = static_cast<int>(std::floor((t - 3600.0 * c.hour) / 60));
  c.second = static_cast<float>(t - 3600.0 * c.hour - 60.0 * c.minute);
  return c;
}

// The predicted arrival that the reader will compute for a station.
inline double Predicted(float lat, float lon, WavePhase phase) {
  const EventLine e = TestEvent();
  static const TravelTimeTable table = ShippedTable();
  const float d = DistanceAzimuth(lat, lon, e.Latitude, e.Longitude).Distance;
  return TravelTime(table, phase, d, e.Depth).Time +
         EllipticityCorrection(phase, d, e.Latitude, lat);
}

struct PulseTrace {
  std::string station = "tst1";
  std::string component = "lpz";
  float lat = 0, lon = 30.5f;
  double centre = 0;    // s after the origin
  double size = 1000;   // on the paper (WWSSN, micrometres) or as ground motion (GDSN)
  double start = 0;     // s after the origin, of the first sample or point
  double length = 300;  // s
};

// A GDSN record of the pulse: raw counts = ground motion x |H(f0)|.
inline DsnTrace DsnPulse(const PulseTrace& p, float dt, float modulus, float a0) {
  DsnTrace t;
  t.Station = p.station;
  t.TypeCode = 4;
  t.Component = p.component;
  t.ResponseModulus = modulus;
  t.Date = DsnDateText(1991, 5, 23);
  const Clock c = ClockOf(p.start);
  t.Hour = c.hour;
  t.Minute = c.minute;
  t.Second = c.second;
  t.SampleInterval = dt;
  t.Latitude = p.lat;
  t.Longitude = p.lon;
  t.NormalisedGain = a0;
  t.Zeros = {{0, 0}, {0, 0}};
  t.Poles = {{-0.1f, 0.1f}, {-0.1f, -0.1f}};
  const int n = static_cast<int>(p.length / dt) + 1;
  for (int k = 0; k < n; ++k) {
    t.Samples.push_back(static_cast<float>(
        Ricker(p.start + k * static_cast<double>(dt), p.centre, p.size) * modulus));
  }
  return t;
}

// A digitized record of the pulse at irregular times, 0.2 to 0.4 s apart,
// one of them at the centre.
inline DigTrace DigPulse(const PulseTrace& p, float magnification) {
  DigTrace t;
  t.Station = p.station;
  t.Instrument = 1;
  t.Component = p.component;
  t.Magnification = magnification;
  t.Header = "test";
  const Clock c = ClockOf(p.start);
  t.Hour = c.hour;
  t.Minute = c.minute;
  t.Second = c.second;
  const double centre = std::round((p.centre - p.start) * 100) / 100;
  for (double at = 0, step = 0; at <= p.length; at += step) {
    t.Points.push_back({static_cast<float>(at), static_cast<float>(std::round(Ricker(
                                                    p.start + at, p.start + centre, p.size)))});
    step = 0.2 + 0.1 * (static_cast<int>(at * 10) % 3);
    if (at < centre && at + step > centre) step = centre - at;
  }
  return t;
}

inline std::vector<std::string> DsnFileLines(const std::vector<DsnTrace>& traces) {
  DsnFile f;
  f.Event = TestEvent();
  f.Traces = traces;
  std::string text;
  EXPECT_TRUE(WriteDsnFile(f, text).ok());
  return files::SplitLines(text);
}

inline std::vector<std::string> DigFileLines(const std::vector<DigTrace>& traces) {
  DigFile f;
  f.Event = TestEvent();
  f.Traces = traces;
  std::string text;
  EXPECT_TRUE(WriteDigFile(f, text).ok());
  return files::SplitLines(text);
}

// An input set in a temporary directory of its own, read from trace files.
class InputSet {
 public:
  InputSet() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("krv-input-") + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    store.Begin(dir_.string() + "/");
    table = ShippedTable();
    std::string list;
    const struct {
      const char* code;
      float lat, lon;
    } known[] = {{"tst1", 0, 30.5f},
                 {"tst2", 30, -30},
                 {"tst3", -30, 30},
                 {"tst4", 30, 30},
                 {"tst5", -30, -30}};
    for (const auto& k : known) {
      char line[64];
      std::snprintf(line, sizeof line, "%-4s%7.3f%9.3f%4d  %1d\n", k.code,
                    static_cast<double>(k.lat), static_cast<double>(k.lon), 1, 0);
      list += line;
    }
    stations = ParseStationList(list, "test stations").List;
  }
  ~InputSet() { std::filesystem::remove_all(dir_); }
  InputSet(const InputSet&) = delete;
  InputSet& operator=(const InputSet&) = delete;

  // Reads the file into the set; the messages are kept.
  TraceFileReading Read(const std::vector<std::string>& lines, TraceFileKind kind) {
    TraceReadingContext c;
    c.Stations = &stations;
    c.Table = &table;
    c.Event = TestEvent();
    c.TracesBefore = traces.size();
    c.Fault = [this](std::string_view m) { faults.emplace_back(m); };
    TraceFileReading reading = ReadTraceFile(lines, "test file", kind, c);
    for (InputTrace& t : reading.Traces) {
      EXPECT_TRUE(store.StoreTrace(t, t.Info).ok());
      EXPECT_TRUE(store.AppendResponse(t.Response, t.Info).ok());
      traces.Resize(traces.size() + 1);
      traces(traces.size()) = t.Info;
    }
    order = OrderSeismograms(traces);
    return reading;
  }

  int Find(const std::string& station, const std::string& component, Network net) const {
    return FindTrace(traces, order, 1, station, component, net);
  }

  // The .INV record of the seismogram as it is appended to the file, with
  // its default window and pick.
  std::string RecordText(EditedSeismogram& s) {
    SetCutWindow(s, defaults(s.PdtCode));
    std::vector<ResponseBlock> blocks;
    EXPECT_TRUE(store.Response(traces(s.TraceIndex), blocks).ok());
    InvTrace inv;
    const Status built = BuildInvTrace(s, traces(s.TraceIndex), WriteResponseText(blocks), inv);
    EXPECT_TRUE(built.ok()) << built.message();
    std::string text;
    const Status written = InvRecordText(inv, text);
    EXPECT_TRUE(written.ok()) << written.message();
    return text;
  }

  // The record written after the event line and read back by the data
  // file's reader.
  InvTrace Written(EditedSeismogram& s) {
    std::string line;
    EXPECT_TRUE(FormatEventLine(TestEvent(), line).ok());
    InvFile file;
    const Status read =
        ReadInvFile(files::SplitLines(line + "\n" + RecordText(s)), "test.inv", file);
    EXPECT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(file.Traces.size(), 1u);
    return file.Traces.empty() ? InvTrace{} : file.Traces.front();
  }

  EditedSeismogram LoadedP(int k, EditPhase phase) {
    EditedSeismogram s;
    const Status loaded = LoadPSeismogram(store, traces, k, phase, defaults, s);
    EXPECT_TRUE(loaded.ok()) << loaded.message();
    return s;
  }

  EditedSeismogram LoadedSh(int north, int east) {
    ShComponents c;
    c.North = north;
    c.East = east;
    EditedSeismogram s;
    bool noOverlap = false;
    const Status loaded = LoadShComponents(store, traces, defaults, c, s, noOverlap);
    EXPECT_TRUE(loaded.ok()) << loaded.message();
    s.X = RotateToSh(c.NorthSamples.Span(1, c.NorthSamples.size()),
                     c.EastSamples.Span(1, c.EastSamples.size()), s.BackAzimuth);
    return s;
  }

  InvTrace WrittenP(int k, EditPhase phase) {
    EditedSeismogram s = LoadedP(k, phase);
    return Written(s);
  }
  InvTrace WrittenSh(int north, int east) {
    EditedSeismogram s = LoadedSh(north, east);
    return Written(s);
  }

  TraceStore store;
  TravelTimeTable table;
  StationList stations;
  PdtDefaults defaults = InitialPdtDefaults();
  Vector1<TraceInfo> traces;
  Vector1<int> order;
  std::vector<std::string> faults;

 private:
  std::filesystem::path dir_;
};

}  // namespace krv::testing
