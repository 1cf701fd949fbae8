// What KRVINT writes, the set-up program of the inversion reads: the data
// file's reader takes the station table, the responses and the samples.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/chain_common.h"
#include "interpolation/trace_fixture.h"
#include "setup/data_reader.h"
#include "shared/sample_store.h"

namespace krv {
namespace {

using testing::InputSet;
using testing::Predicted;
using testing::PulseTrace;

// Three records, a GDSN P, a WWSSN P and an SH rotated from two GDSN horizontals, are joined under
// one event line and loaded by the set-up reader. Each record is also read back alone with
// ReadInvFile, and those values, not the pulses put in, are what the loaded station table is
// checked against.
TEST(KrvMainReads, TheSeismogramsThatKrvIntWrites) {
  InputSet set;
  PulseTrace p;  // tst1 lpz, GDSN
  p.centre = Predicted(p.lat, p.lon, WavePhase::P);
  p.start = p.centre - 150;
  p.size = -3e-6;
  PulseTrace w = p;  // tst4 lpz, WWSSN
  w.station = "tst4";
  w.lat = w.lon = 30;
  // Rounding twice the time and halving puts the peak on the 0.5 s grid, so 372.74 would become
  // 372.5.
  w.centre = std::round(2 * Predicted(w.lat, w.lon, WavePhase::P)) / 2;
  w.start = w.centre - 100.37;
  w.size = 700;
  PulseTrace n = p, e = p;  // tst1 lpn and lpe
  n.component = "lpn";
  e.component = "lpe";
  // Both horizontals peak at the same S time, because the rotation adds them sample by sample.
  n.centre = e.centre = Predicted(p.lat, p.lon, WavePhase::S);
  n.start = e.start = n.centre - 170;
  n.size = 2e-6;
  e.size = 1e-6;
  // A negative A0 on both horizontals makes the writer turn the samples and the block's gain
  // together.
  set.Read(testing::DsnFileLines({testing::DsnPulse(p, 1, 4e5f, 0.95f),
                                  testing::DsnPulse(n, 1, 4e5f, -0.95f),
                                  testing::DsnPulse(e, 1, 4e5f, -0.95f)}),
           TraceFileKind::Dsn);
  set.Read(testing::DigFileLines({testing::DigPulse(w, 3000)}), TraceFileKind::Dig);
  // The message is evaluated only when the assertion fails, so front() is never called on an empty
  // list.
  ASSERT_TRUE(set.faults.empty()) << set.faults.front();

  std::string text;
  ASSERT_TRUE(FormatEventLine(testing::TestEvent(), text).ok());
  text += "\n";
  std::vector<EditedSeismogram> edited;
  edited.push_back(set.LoadedP(set.Find("tst1", "lpz", Network::Gdsn), EditPhase::LpP));
  edited.push_back(set.LoadedP(set.Find("tst4", "lpz", Network::Wwssn), EditPhase::LpP));
  edited.push_back(
      set.LoadedSh(set.Find("tst1", "lpn", Network::Gdsn), set.Find("tst1", "lpe", Network::Gdsn)));
  std::vector<InvTrace> written;
  for (EditedSeismogram& s : edited) {
    const std::string record = set.RecordText(s);
    text += record;
    InvFile one;
    // The reader takes the first line as the header, so a bare event line in front lets a single
    // record be parsed by itself.
    ASSERT_TRUE(ReadInvFile(files::SplitLines("9105232350\n" + record), "one", one).ok());
    written.push_back(one.Traces.at(0));
  }

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("krv-krvmain-reads-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto common = std::make_unique<ChainCommon>();
  ApplyCommonDefaults(*common);
  common->config.TempDir = dir.string() + "/";
  const std::vector<std::string> lines = files::SplitLines(text);
  const DataReadResult r = LoadDataFile(lines, "KRVINT.INV", static_cast<std::int64_t>(text.size()),
                                        1L << 26, {}, *common);
  ASSERT_TRUE(r.Outcome.ok()) << r.Outcome.message();
  const ChainCommon& c = *common;
  ASSERT_EQ(c.data.StationCount, 3);
  // In the order the records were appended to the text, which is also the order of the station
  // numbers.
  const Pdt pdts[] = {Pdt::GDLP, Pdt::WWLP, Pdt::GDLS};
  // Stations count from 1, the written records from 0.
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const Seismogram& s = c.seis(i);
    const InvTrace& t = written[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(s.StationTypeCode, pdts[i - 1]);
    EXPECT_EQ(s.DataPoints, static_cast<int>(t.Samples.size()));
    EXPECT_FLOAT_EQ(s.SampleInterval, t.SampleInterval);
    EXPECT_NEAR(s.ArrivalOffset, t.StartTime, 0.006);
    // Each sample as the inversion takes it: the file's value x 0.0001 / gain.
    std::vector<float> x(static_cast<std::size_t>(s.DataPoints));
    ASSERT_TRUE(GetSeismogramSamples(common->stores, common->seis, StoreMode::Fetch, 0, i, x).ok());
    const std::size_t pick = static_cast<std::size_t>(t.PickSample - 1);
    // A value of 700 at gain 3000 becomes 700 x 0.0001 / 3000, about 2.33e-5. The tolerance is
    // relative because the GDSN samples, at a gain of 1, are smaller by several orders of
    // magnitude.
    EXPECT_NEAR(x[pick], t.Samples[pick] * 0.0001 / s.Gain, 1e-4 * std::fabs(x[pick]));
  }
  // The sign of the ground motion survives, the turned block gain included.
  EXPECT_LT(written[0].Samples[static_cast<std::size_t>(written[0].PickSample - 1)], 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace krv
