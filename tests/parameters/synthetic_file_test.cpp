// Synthetics and residuals written as a data file and read back with the
// data file's own reader; and the question before the data file in use is
// replaced.
#include "parameters/synthetic_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/inv_file.h"
#include "parameters/men2_fixture.h"
#include "platform/files.h"
#include "setup/response_store.h"
#include "shared/sample_store.h"

namespace krv {
namespace {

using testing::Men2Fixture;
using testing::SetSeismogram;

constexpr int kPoints = 60;
constexpr int kSynthPoints = 50;

float Observed(int i, int k) { return static_cast<float>(std::sin(0.3 * k + i) * 1e-4); }
float Synthetic(int i, int k) { return static_cast<float>(std::cos(0.2 * k - i) * 2e-4); }

// Three seismograms in memory: one with a fractional gain and polarity -1,
// one switched off, one without data.
void SetStores(ChainCommon& c) {
  ApplyCommonDefaults(c);
  c.data.InvHeader = "900614 740562 1176 12190 18 ocean";
  for (int i = 1; i <= 3; ++i) {
    SetSeismogram(c, i, i == 3 ? Pdt::WWLS : Pdt::WWLP, 40.0f * static_cast<float>(i));
    Seismogram& s = c.seis(i);
    s.DataPoints = kPoints;
    s.SynthPoints = kSynthPoints;
    s.StoreOffset = (i - 1) * kPoints;
    s.Po2 = 5;
    s.Gain = 1500.37f;
    s.Magnification = 3000;
    s.AmplitudeFactor = 1.25f;
    s.ArrivalOffset = 600;
    s.WindowTime = 12.5f;
    s.HighPass = 50;
  }
  c.seis(1).Polarity = -1;
  c.seis(2).InUse = false;
  c.seis(3).NoData = true;
  c.stores.TracesInMemory = 3;
  c.stores.SampleStore.Resize(2 * 3 * kPoints);
  for (int i = 1; i <= 3; ++i) {
    std::vector<float> d(kPoints), s(kSynthPoints);
    for (int k = 1; k <= kPoints; ++k) d[static_cast<std::size_t>(k - 1)] = Observed(i, k);
    for (int k = 1; k <= kSynthPoints; ++k) s[static_cast<std::size_t>(k - 1)] = Synthetic(i, k);
    ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 0, i, d));
    ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 1, i, s));
  }
}

Status NoResponse(const Seismogram&, ResponseText& text) {
  text = {};
  return Status::Ok();
}

// Written and read back as the set-up program reads a data file.
InvFile RoundTrip(ChainCommon& c, InvOutputKind kind) {
  InvFile file;
  std::string text;
  EXPECT_TRUE(BuildSyntheticInvFile(c, kind, NoResponse, file));
  EXPECT_TRUE(FormatSyntheticInvFile(file, text));
  InvFile back;
  const Status read = ReadInvFile(files::SplitLines(text), "written.inv", back);
  EXPECT_TRUE(read) << read.message();
  return back;
}

// What the inversion sees of a read-back sample: the file's sample as
// ground motion (x 0.0001 / gain), times the magnification and polarity.
double Seen(const InvTrace& t, const Seismogram& s, std::size_t k) {
  return t.Samples[k] * 1e-4 / t.Gain * s.Magnification * s.Polarity;
}

TEST(SyntheticFile, SyntheticsReadBackAsTheTracesTheInversionCompared) {
  ChainCommon c;
  SetStores(c);
  const InvFile back = RoundTrip(c, InvOutputKind::Synthetics);
  ASSERT_EQ(back.Traces.size(), 2u);  // seismogram 2 is off; 3 has no data but a synthetic
  EXPECT_EQ(back.Header, c.data.InvHeader);
  for (const InvTrace& t : back.Traces) {
    const int i = t.Station == "ST11" ? 1 : 3;
    const Seismogram& s = c.seis(i);
    EXPECT_EQ(t.Gain, 1500.0f);  // made whole, the samples scaled to match
    // In the data's frame: the synthetic starts at the sample where it was
    // aligned, and the times are the data's.
    EXPECT_EQ(t.PickSample, 5);
    ASSERT_EQ(t.Samples.size(), static_cast<std::size_t>(4 + kSynthPoints));
    EXPECT_FLOAT_EQ(t.StartTime, 600.0f);
    EXPECT_FLOAT_EQ(t.PredictedArrival, 12.5f);
    EXPECT_EQ(t.HighPass, 50.0f);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(t.Samples[k], 0.0f);
    double peak = 0;
    for (int k = 1; k <= kSynthPoints; ++k) {
      // The synthetic in data units: the data times the amplitude factor meets it.
      const double want = Synthetic(i, k) * s.Magnification / s.AmplitudeFactor;
      const auto at = static_cast<std::size_t>(k + 3);
      // A negative sample keeps four digits in its eleven columns (-.1053E+04).
      EXPECT_NEAR(Seen(t, s, at), want, 5e-4 * std::fabs(want)) << t.Station << " sample " << k;
      peak = std::max(peak, std::fabs(static_cast<double>(t.Samples[at])));
    }
    EXPECT_NEAR(t.Peak, peak, 1.0);
  }
}

TEST(SyntheticFile, ResidualsReadBackAsObservedMinusSynthetic) {
  ChainCommon c;
  SetStores(c);
  const InvFile back = RoundTrip(c, InvOutputKind::Residuals);
  ASSERT_EQ(back.Traces.size(), 1u);  // only seismogram 1 is in use with data
  const InvTrace& t = back.Traces[0];
  const Seismogram& s = c.seis(1);
  EXPECT_EQ(t.PickSample, 5);
  ASSERT_EQ(t.Samples.size(), static_cast<std::size_t>(kPoints));
  for (int k = 1; k <= kPoints; ++k) {
    const int j = k - 4;  // the synthetic sample under data sample k
    const double syn = j >= 1 && j <= kSynthPoints ? Synthetic(1, j) * s.Magnification : 0.0;
    const double observed = Observed(1, k) * s.Magnification * static_cast<double>(s.Polarity);
    const double want = (s.AmplitudeFactor * observed - syn) / s.AmplitudeFactor;
    EXPECT_NEAR(Seen(t, s, static_cast<std::size_t>(k - 1)), want, 5e-4 * std::fabs(want))
        << "sample " << k;
  }
}

TEST(SyntheticFile, LayoutOfAHundredSamplesAndAZeroResidual) {
  ChainCommon c;
  ApplyCommonDefaults(c);
  c.data.InvHeader = "900614 740562 1176 12190 18 flat";
  SetSeismogram(c, 1, Pdt::WWLP, 10);
  Seismogram& s = c.seis(1);
  s.DataPoints = 100;
  s.SynthPoints = 100;
  s.Po2 = 9;
  s.Gain = 1;
  c.stores.TracesInMemory = 1;
  c.stores.SampleStore.Resize(200);
  std::vector<float> same(100, 0.25f);
  ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 0, 1, same));
  ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 1, 1, same));
  InvFile file;
  std::string text;
  ASSERT_TRUE(BuildSyntheticInvFile(c, InvOutputKind::Synthetics, NoResponse, file));
  ASSERT_TRUE(FormatSyntheticInvFile(file, text));
  const std::vector<std::string> lines = files::SplitLines(text);
  // Aligned at sample 9: the event, the station, 8 zeros and 13 lines of samples.
  ASSERT_EQ(lines.size(), 1u + 1u + 14u);
  EXPECT_EQ(lines[1].substr(44, 10), "    9  108");
  EXPECT_EQ(lines[1].substr(4, 3), "101");  // P, displacement written "0", instrument 1
  std::string zeros;
  for (int k = 0; k < 8; ++k) zeros += " 0.0000E+00";
  EXPECT_EQ(lines[2], zeros);
  EXPECT_EQ(lines[15].size(), 44u);  // 12 lines of 8, then 4
  // Data equal to the synthetic leave a residual of 0, written with the peak 1.
  s.Po2 = 1;
  ASSERT_TRUE(BuildSyntheticInvFile(c, InvOutputKind::Residuals, NoResponse, file));
  ASSERT_EQ(file.Traces.size(), 1u);
  for (float v : file.Traces[0].Samples) EXPECT_EQ(v, 0.0f);
  text.clear();
  ASSERT_TRUE(FormatSyntheticInvFile(file, text));
  EXPECT_EQ(files::SplitLines(text)[1].substr(54, 8), "       1");
}

TEST(SyntheticFile, TheResponseBlockComesFromTheStoreOfParsedBlocks) {
  const std::string store = testing::TestFolder("krvmen2_instcons.tmp").string();
  (void)files::RemoveFile(store);
  ResponseBlock pz;
  pz.TypeCode = kRespPZ;
  pz.Counts = {1, 2};
  pz.RealsAfter = {2.5f};
  pz.Values = {0, 0, -0.1f, 0.2f, -0.1f, -0.2f};
  files::RecordFile file;
  ASSERT_TRUE(file.Open(store, 4));
  int last = 0, start = 0;
  ASSERT_TRUE(AppendResponseBlocks(file, {pz}, last, start));
  ASSERT_TRUE(file.Close());

  ChainCommon c;
  SetStores(c);
  c.seis(1).InstrumentCode = 4;
  c.seis(1).StationTypeCode = Pdt::GDLP;
  c.seis(1).InstRecord = start;
  c.seis(3).InstRecord = 0;  // no block
  InvFile written;
  std::string text;
  ASSERT_TRUE(
      BuildSyntheticInvFile(c, InvOutputKind::Synthetics, StoredResponseTexts(store), written));
  ASSERT_TRUE(FormatSyntheticInvFile(written, text));
  InvFile back;
  ASSERT_TRUE(ReadInvFile(files::SplitLines(text), "written.inv", back));
  EXPECT_EQ(back.Traces[0].Keyword, "PZ");
  ASSERT_FALSE(back.Traces[0].ResponseLines.empty());
  EXPECT_EQ(back.Traces[1].Keyword, "");
  // A record that holds no block is refused with the seismogram named.
  c.seis(1).InstRecord = 999;
  const Status bad =
      BuildSyntheticInvFile(c, InvOutputKind::Synthetics, StoredResponseTexts(store), written);
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.message().find("seismogram 1 (st11)"), std::string::npos) << bad.message();
  (void)files::RemoveFile(store);
}

TEST(SyntheticFile, NoScaleIsRefusedNamingTheSeismogram) {
  ChainCommon c;
  SetStores(c);
  c.seis(3).AmplitudeFactor = 0;
  InvFile file;
  const Status s = BuildSyntheticInvFile(c, InvOutputKind::Synthetics, NoResponse, file);
  ASSERT_FALSE(s);
  EXPECT_NE(s.message().find("seismogram 3 (st13)"), std::string::npos) << s.message();
}

// The question before the data file in use is replaced, however its name
// is typed; other names are written without one.
TEST(SyntheticFile, TheDataFileInUseIsAskedAboutHoweverItIsTyped) {
  const std::filesystem::path dir = testing::TestFolder("krvmen2_inv_ask");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string data = (dir / "Quake.INV").string();
  ASSERT_TRUE(files::ReplaceFile(data, "the user's data\n"));
  auto fixture = [&] {
    Men2Fixture f;
    SetStores(*f.common);
    f.common->protocol.RunCount = 1;
    f.common->data.IoPrefix = (dir / "Quake").string();
    f.common->data.InvFileName = data;
    return f;
  };
  const std::string d = dir.string() + "/";
  for (const std::string& typed :
       {d + "Quake", d + "quake", d + "QUAKE.inv", d + "./Quake.INV",
        d + "../" + dir.filename().string() + "/quake.inv", d + "quake.prm"}) {
    Men2Fixture f = fixture();
    ASSERT_EQ(f.Key('d', typed + "\rn\r").next, ChainProgram::KrvMen1) << typed;
    EXPECT_NE(f.Row(4).find("The input file will be overwritten, OK? (y/n)"), std::string::npos)
        << typed;
    std::string kept;
    ASSERT_TRUE(files::ReadText(data, kept));
    EXPECT_EQ(kept, "the user's data\n") << typed;
  }
  Men2Fixture yes = fixture();
  ASSERT_EQ(yes.Key('d', d + "quake\ry\r1\r").next, ChainProgram::KrvMen1);
  InvFile back;
  std::vector<std::string> lines;
  ASSERT_TRUE(files::ReadLines(data, lines));
  ASSERT_TRUE(ReadInvFile(lines, data, back));
  EXPECT_EQ(back.Traces.size(), 1u);  // residuals

  Men2Fixture other = fixture();
  ASSERT_EQ(other.Key('d', d + "synth\r0\r").next, ChainProgram::KrvMen1);
  EXPECT_TRUE(files::Exists(d + "synth.inv"));
  EXPECT_EQ(other.Row(4).find("overwritten"), std::string::npos);

  Men2Fixture early = fixture();
  early.common->protocol.RunCount = 0;
  ASSERT_EQ(early.Key('d', " ").next, ChainProgram::KrvMen1);
  EXPECT_NE(early.Row(early.common->config.TextRows).find("Synthetics not yet calculated."),
            std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace krv
