// An earthquake taken the way a user takes one: its retrieval files through
// the built KRVGDSN and KRVINT by keys on the pipe, with the iasp91 table, the
// default windows and no filter.
//
// A small synthetic one goes on into the set-up program's data reader, and
// then through KRVPREV and the chain to a summary and a figure.
//
// Each record holds a Ricker pulse of a known ground size on the sample
// nearest the predicted arrival. The records start off the whole second, each
// predicted arrival a tenth of a sample or more from the middle between two,
// and the instrument constant carries a decimal exponent. The reader must
// find every station, the pick on the pulse at the pulse's time, and the
// pulse's size times 0.0001.
//
// The recordings of a real one, when KRV_RECORDINGS names their folder (they
// are other people's data and are not kept with the project), give the
// traces of the data file that comes with them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "common/chain_common.h"
#include "formats/event_line.h"
#include "formats/inv_file.h"
#include "gdsn/retrv_builder.h"
#include "interpolation/distance_azimuth.h"
#include "interpolation/travel_time.h"
#include "platform/files.h"
#include "setup/data_reader.h"
#include "shared/sample_store.h"

namespace krv {
namespace {

namespace fs = std::filesystem;
using testing::RetrvBuilder;

// 2015-08-11 (day 223) 03:12:30.0, 10.5 N, 120.25 E, 33 km.
constexpr double kOrigin = 3 * 3600 + 12 * 60 + 30.0;
constexpr float kLatitude = 10.5f, kLongitude = 120.25f, kDepth = 33;
constexpr double kPi = 3.14159265358979;

struct Station {
  std::string code;  // as the retrieval file has it
  float lat, lon;
  double p, sh;  // ground size of the P and SH pulses; 0: no such record
};
const Station kStations[] = {
    {"ABCD", 40, 140, 3.0, 2.5},  // azimuth 27.5
    {"EFG ", -30, 151, -2.0, 0},  // 144.8
    {"HIJK", 50, 60, 1.5, -1.2},  // 321.1
};

// The station code as the programs write it: lower case, without blanks.
std::string Code(const Station& s) {
  std::string code;
  for (char c : s.code) {
    if (c != ' ') code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return code;
}

double Ricker(double t, double size) {
  const double a = kPi * 0.1 * t;
  return size * (1 - 2 * a * a) * std::exp(-a * a);
}

// |H(0.04 Hz)| of the builder's two zeros at 0 and two poles, times the gain.
double ModulusAtReference(const RetrvBuilder::Header& h, double gain) {
  const std::complex<double> s(0, 2 * kPi * 0.04);
  std::complex<double> response(gain, 0);
  for (const Complex& z : h.zeros) response *= s - std::complex<double>(z.re, z.im);
  for (const Complex& p : h.poles) response /= s - std::complex<double>(p.re, p.im);
  return std::abs(response);
}

struct Record {
  RetrvBuilder::Header header;
  std::vector<float> counts;
  double pulse = 0;  // s after the origin
};

// A record of 1 sps from `fraction` s after the whole second about `lead` s
// before the predicted arrival, with the pulse (ground size x the modulus, in
// counts) on the nearest sample.
Record MakeRecord(const Station& s, const char* component, double predicted, double size,
                  float constant, double lead, double fraction, int samples) {
  Record r;
  r.header.station = s.code;
  r.header.component = component;
  r.header.latitude = s.lat;
  r.header.longitude = s.lon;
  r.header.year = 2015;
  r.header.day = 223;
  r.header.constant = constant;  // x 10^2 by the third flag
  r.header.flags[2] = 2;
  const double start = std::floor(predicted - lead) + fraction;
  const double clock = kOrigin + start;
  r.header.hour = static_cast<int>(clock / 3600);
  r.header.minute = static_cast<int>((clock - 3600 * r.header.hour) / 60);
  r.header.seconds = static_cast<float>(clock - 3600 * r.header.hour - 60 * r.header.minute);
  const double counts = size * ModulusAtReference(r.header, constant * 100.0);
  const double k0 = std::round(predicted - start);
  r.pulse = start + k0;
  for (int k = 0; k < samples; ++k) {
    r.counts.push_back(static_cast<float>(Ricker(k - k0, counts)));
  }
  return r;
}

void Write(const fs::path& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
}

class DataPreparation : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string scratch = (fs::temp_directory_path() / "krv-preparation-XXXXXX").string();
    ASSERT_NE(::mkdtemp(scratch.data()), nullptr);
    top_ = scratch;
    fs::create_directories(top_ / "root" / "tmp");
    fs::create_directories(top_ / "work");
    Write(top_ / "root" / "krv.set", std::string(KRV_BIN_DIR) + "/\n" +
                                         (top_ / "root" / "tmp").string() +
                                         "/\n 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3\n1\n");
  }
  void TearDown() override { fs::remove_all(top_); }

  // The built program in the working folder, its keys on standard input; the
  // exit status, and its last screen in `screen_`.
  int RunBuilt(const std::string& program, const std::string& keys) {
    const fs::path work = top_ / "work";
    Write(work / (program + ".keys"), keys);
    const std::string command = "cd '" + work.string() + "' && KRV_ROOT='" +
                                (top_ / "root").string() + "' KRV_DISPLAY=pipe '" KRV_BIN_DIR "/" +
                                program + "' <" + program + ".keys >" + program + ".screen 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(work / (program + ".screen"));
    std::ostringstream text;
    text << in.rdbuf();
    screen_ = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // KRVGDSN on the files PREFIX.LPZ, .LPN and .LPE in the working folder, with
  // the hypocentre of `event`, writing `traces` whole traces; then KRVINT on
  // the .DSN, writing `p` P and then `sh` SH seismograms. Both end by Q.
  void PrepareData(const std::string& prefix, const EventLine& event, int traces, int p, int sh) {
    std::ostringstream keys;
    keys << " n" << prefix << "\rh" << event.Date << "\r" << event.Hour << "\r" << event.Minute
         << "\r" << event.Second << "\r" << event.Latitude << "\r" << event.Longitude << "\r"
         << event.Depth << "\rb";
    for (int k = 0; k < traces; ++k) keys << " w";
    ASSERT_EQ(RunBuilt("krvgdsn", keys.str() + "qy"), 0) << screen_;
    std::string choices = " 421in\ry\r" + prefix + "\rb";
    for (int k = 0; k < p; ++k) choices += "n\rwn";
    for (int k = 0; k < sh; ++k) choices += "n\r\rwn";
    ASSERT_EQ(RunBuilt("krvint", choices + "m\r\x1bqy"), 0) << screen_;
  }

  // A PostScript file that Ghostscript reads without a complaint and that
  // puts ink on the page (skipped where Ghostscript is not installed).
  void ExpectPostScriptPage(const fs::path& file) {
    ASSERT_TRUE(fs::exists(file)) << file << "\n" << screen_;
    if (std::system("command -v gs >/dev/null 2>&1") != 0) return;
    const fs::path ink = top_ / "ink.txt";
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=inkcov -o- '" +
                                file.string() + "' >'" + ink.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(ink);
    ASSERT_EQ(status, 0) << file << ": " << std::string(std::istreambuf_iterator<char>(in), {});
    double c = 0, m = 0, y = 0, k = 0;
    ASSERT_TRUE(in >> c >> m >> y >> k) << file << ": Ghostscript said something else";
    EXPECT_GT(c + m + y + k, 0.001) << file << " is blank";
  }

  fs::path top_;
  std::string screen_;
};

TEST_F(DataPreparation, ARetrievalGoesFromKrvGdsnAndKrvIntToASummaryAndAFigure) {
  std::string tableText;
  ASSERT_TRUE(files::ReadText(KRV_BIN_DIR "/kriasp91.dat", tableText).ok());
  TravelTimeTable table;
  ASSERT_TRUE(ReadTravelTimeTable(tableText, "kriasp91.dat", table).ok());
  const auto predicted = [&](const Station& s, WavePhase phase) {
    const float d = DistanceAzimuth(s.lat, s.lon, kLatitude, kLongitude).Distance;
    return TravelTime(table, phase, d, kDepth).Time +
           EllipticityCorrection(phase, d, kLatitude, s.lat);
  };

  // What the reader must find, in the order KRVINT writes: P, then SH, each by azimuth.
  struct Expected {
    std::string station;
    Pdt pdt;
    int pick, points;
    double pulse, size;
    float distance, azimuth;
  };
  std::vector<Expected> expected;
  RetrvBuilder z, n, e;
  for (const Station& s : kStations) {
    const DistanceAndAzimuth da = DistanceAzimuth(s.lat, s.lon, kLatitude, kLongitude);
    const Record r = MakeRecord(s, "LPZ ", predicted(s, WavePhase::P), s.p, 4.772f, 100, 0.3, 300);
    z.Trace(r.header,
            {{r.counts.begin(), r.counts.begin() + 150}, {r.counts.begin() + 150, r.counts.end()}});
    expected.push_back({Code(s), Pdt::GDLP, 15, 100, r.pulse, s.p, da.Distance, da.Azimuth});
  }
  for (const Station& s : kStations) {
    if (s.sh == 0) continue;
    const DistanceAndAzimuth da = DistanceAzimuth(s.lat, s.lon, kLatitude, kLongitude);
    const double back = DistanceAzimuth(kLatitude, kLongitude, s.lat, s.lon).Azimuth * kPi / 180;
    // SH = sin(back-azimuth) N - cos(back-azimuth) E; north and east have instruments apart.
    const double t = predicted(s, WavePhase::S);
    const Record rn = MakeRecord(s, "LPN ", t, s.sh * std::sin(back), 4.772f, 120, 0.1, 320);
    const Record re = MakeRecord(s, "LPE ", t, -s.sh * std::cos(back), 9.544f, 120, 0.1, 320);
    n.Trace(rn.header, {rn.counts});
    e.Trace(re.header, {re.counts});
    expected.push_back({Code(s), Pdt::GDLS, 20, 120, rn.pulse, s.sh, da.Distance, da.Azimuth});
  }
  for (RetrvBuilder* b : {&z, &n, &e}) b->End();
  const fs::path work = top_ / "work";
  Write(work / "SYN.LPZ", std::string(z.bytes.begin(), z.bytes.end()));
  Write(work / "SYN.LPN", std::string(n.bytes.begin(), n.bytes.end()));
  Write(work / "SYN.LPE", std::string(e.bytes.begin(), e.bytes.end()));

  const EventLine event{"150811", 3, 12, 30, kLatitude, kLongitude, kDepth, ""};
  ASSERT_NO_FATAL_FAILURE(PrepareData("SYN", event, 7, 3, 2));

  std::vector<std::string> lines;
  ASSERT_TRUE(files::ReadLines((work / "SYN.inv").string(), lines).ok());
  auto common = std::make_unique<ChainCommon>();
  ApplyCommonDefaults(*common);
  common->config.TempDir = (top_ / "root" / "tmp").string() + "/";
  const auto length = files::FileLength((work / "SYN.inv").string());
  ASSERT_TRUE(length.has_value());
  const DataReadResult read = LoadDataFile(lines, "SYN.inv", *length, 1L << 26, {}, *common);
  ASSERT_TRUE(read.Outcome.ok()) << read.Outcome.message();
  ASSERT_EQ(common->data.StationCount, static_cast<int>(expected.size()));
  for (int i = 1; i <= common->data.StationCount; ++i) {
    const Expected& want = expected[static_cast<std::size_t>(i - 1)];
    const Seismogram& s = common->seis(i);
    SCOPED_TRACE(want.station);
    EXPECT_EQ(s.StationName, want.station);
    EXPECT_EQ(s.StationTypeCode, want.pdt);
    EXPECT_EQ(s.Po1, want.pick);
    ASSERT_EQ(s.DataPoints, want.points);
    EXPECT_NEAR(s.Distance, want.distance, 0.006);
    EXPECT_NEAR(s.Azimuth, want.azimuth, 0.006);
    // The pick lies on the pulse, at the pulse's time after the origin.
    EXPECT_NEAR(s.ArrivalOffset + static_cast<float>(s.Po1 - 1) * s.SampleInterval, want.pulse,
                0.006);
    std::vector<float> x(static_cast<std::size_t>(s.DataPoints));
    ASSERT_TRUE(GetSeismogramSamples(common->stores, common->seis, StoreMode::Fetch, 0, i, x).ok());
    const float atPick = x[static_cast<std::size_t>(s.Po1 - 1)];
    EXPECT_NEAR(atPick, want.size * 1e-4, 1e-3 * std::fabs(want.size * 1e-4));
    for (float v : x) EXPECT_LE(std::fabs(v), std::fabs(atPick));
  }

  // On as far as the paper: a preview page, then KRV without a parameter
  // file (the model menu and the inversion parameter menu are left as they
  // come), an iteration, the summary and a PostScript figure. The pulses
  // are no earthquake's, so the source is not sought: more iterations run
  // off to errors too large for the summary's fields.
  ASSERT_EQ(RunBuilt("krvprev", " iSYN.inv\rosyn\rf2\rpqy"), 0) << screen_;
  ExpectPostScriptPage(work / "SYNa.plt");
  ASSERT_EQ(RunBuilt("krv", " iSYN\rrq\r\rc\x1b\x1bi1\ra\rpf2\rgsyn\rp-1\r\x1bqy"), 0) << screen_;
  std::vector<std::string> summary;
  ASSERT_TRUE(files::ReadLines((work / "SYN.sum").string(), summary).ok()) << screen_;
  EXPECT_NE(std::find(summary.begin(), summary.end(), "-- Source number 1 --"), summary.end());
  for (const std::string& line : summary) {
    EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
  }
  ExpectPostScriptPage(work / "syn.psh");
}

// The samples less their least-squares line.
std::vector<double> Detrended(std::span<const float> x) {
  const double n = static_cast<double>(x.size()), middle = (n - 1) / 2;
  double mean = 0, slope = 0, spread = 0;
  for (float v : x) mean += v / n;
  for (std::size_t k = 0; k < x.size(); ++k) {
    slope += (static_cast<double>(k) - middle) * (x[k] - mean);
    spread += (static_cast<double>(k) - middle) * (static_cast<double>(k) - middle);
  }
  slope = spread > 0 ? slope / spread : 0;
  std::vector<double> out;
  for (std::size_t k = 0; k < x.size(); ++k) {
    out.push_back(x[k] - mean - slope * (static_cast<double>(k) - middle));
  }
  return out;
}

InvFile ReadInv(const std::string& name) {
  std::vector<std::string> lines;
  InvFile inv;
  EXPECT_TRUE(files::ReadLines(name, lines).ok()) << name;
  const Status read = ReadInvFile(lines, name, inv);
  EXPECT_TRUE(read.ok()) << read.message();
  return inv;
}

// Every trace of the data file that comes with the recordings, as it says:
// to within one sample of timing and the removed trend. Its samples have
// four digits, so a sample may differ by 5E-4 of its exponent's unit, and
// the positions by one unit of their last decimal.
TEST_F(DataPreparation, TheRecordingsGiveTheTracesOfTheirDataFile) {
  const char* folder = std::getenv("KRV_RECORDINGS");
  const fs::path recordings = folder ? folder : "";
  if (!folder || !fs::exists(recordings / "chile.inv")) {
    GTEST_SKIP() << "KRV_RECORDINGS names no folder of recordings";
  }
  const InvFile want = ReadInv((recordings / "chile.inv").string());
  EventLine event;
  ASSERT_TRUE(ParseEventLine(want.Header, {"chile.inv", 1}, event).ok());
  int p = 0, sh = 0;
  for (const InvTrace& t : want.Traces) ++(t.PhaseCode == Phase::P ? p : sh);
  for (const char* component : {"chile.lpz", "chile.lpn", "chile.lpe"}) {
    fs::copy_file(recordings / component, top_ / "work" / component);
  }
  ASSERT_NO_FATAL_FAILURE(PrepareData("chile", event, p + 2 * sh, p, sh));

  const InvFile got = ReadInv((top_ / "work" / "chile.inv").string());
  ASSERT_EQ(got.Traces.size(), want.Traces.size());
  for (const InvTrace& w : want.Traces) {
    SCOPED_TRACE(w.Station + (w.PhaseCode == Phase::P ? " P" : " SH"));
    const auto found = std::find_if(got.Traces.begin(), got.Traces.end(), [&](const InvTrace& t) {
      return t.Station == w.Station && t.PhaseCode == w.PhaseCode;
    });
    ASSERT_NE(found, got.Traces.end());
    const InvTrace& g = *found;
    EXPECT_NEAR(g.Distance, w.Distance, 0.0101);
    EXPECT_NEAR(g.Azimuth, w.Azimuth, 0.0101);
    EXPECT_EQ(g.Gain, w.Gain);
    ASSERT_EQ(g.SampleInterval, w.SampleInterval);
    const int shift = static_cast<int>(std::lround((g.StartTime - w.StartTime) / w.SampleInterval));
    EXPECT_NEAR(g.StartTime, w.StartTime, 1.001 * w.SampleInterval);
    // The samples at the same times, each set less its own trend.
    const int from = std::max(0, shift), to = std::min(static_cast<int>(w.Samples.size()),
                                                       static_cast<int>(g.Samples.size()) + shift);
    ASSERT_GT(to - from, static_cast<int>(w.Samples.size()) - 2);
    const std::vector<double> a = Detrended(std::span(w.Samples).subspan(from, to - from));
    const std::vector<double> b = Detrended(std::span(g.Samples).subspan(from - shift, to - from));
    double peak = 0, worst = 0;
    for (float v : w.Samples) peak = std::max(peak, std::fabs(static_cast<double>(v)));
    for (std::size_t k = 0; k < a.size(); ++k) worst = std::max(worst, std::fabs(a[k] - b[k]));
    EXPECT_LT(worst, 1e-3 * peak);
  }
}

}  // namespace
}  // namespace krv
