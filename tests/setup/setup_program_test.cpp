// The set-up program driven by keys: every case from key R to the hand-over,
// the stores it leaves, and what stays the same however it is reached.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "formats/inv_file.h"
#include "formats/prm_file.h"
#include "platform/files.h"
#include "setup/parameter_reader.h"
#include "setup/setup_fixture.h"

namespace krv::testing {
namespace {

bool AllFinite(const std::vector<std::vector<float>>& traces) {
  for (const auto& t : traces) {
    for (float v : t) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

bool AnyNonZero(const std::vector<float>& t) {
  for (float v : t) {
    if (v != 0) return true;
  }
  return false;
}

struct Case {
  std::string name;
  std::string folder;  // empty: the committed test data
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const char* name : {"krvtest", "ocean", "layered", "tensor", "doublet", "largest"}) {
    cases.push_back({name, ""});
  }
  if (const std::string chile = SharedPath("recordings/chile.inv"); !chile.empty()) {
    cases.push_back({"chile", std::filesystem::path(chile).parent_path().string()});
  }
  return cases;
}

std::string PathOf(const Case& c, const std::string& extension) {
  return c.folder.empty() ? DataPath(c.name + extension) : c.folder + "/" + c.name + extension;
}

std::string WrittenParameterFile(const ChainCommon& c) {
  std::string text;
  const Status s = WritePrmFile(ParameterFileOf(c), text);
  EXPECT_TRUE(s.ok()) << s.message();
  return text;
}

TEST(SetupProgram, EveryCaseReachesTheHandOverAndItsParameterFileReadsBackTheSame) {
  for (const Case& k : Cases()) {
    SCOPED_TRACE(k.name);
    SetupFixture f;
    f.Place(PathOf(k, ".prm"));
    f.Place(PathOf(k, ".inv"));
    const SetupRun run = f.Load(k.name, k.name);
    ASSERT_EQ(run.next, ChainProgram::KrvMen1) << f.Screen();
    ChainCommon& c = *f.common;
    InvFile inv;
    std::vector<std::string> lines;
    ASSERT_TRUE(files::ReadLines(PathOf(k, ".inv"), lines).ok());
    ASSERT_TRUE(ReadInvFile(lines, k.name, inv, 50).ok());
    EXPECT_EQ(c.data.StationCount, static_cast<int>(inv.Traces.size()));
    EXPECT_FALSE(c.protocol.NoDataRead || c.protocol.RedoCrustal || c.protocol.RedoConvolution ||
                 c.protocol.RedoInstrument || c.protocol.NewPrefix);
    const StoreSnapshot snap = Snapshot(c);
    EXPECT_TRUE(AllFinite(snap.observed) && AllFinite(snap.elementary) &&
                AllFinite(snap.responses));
    for (int i = 1; i <= c.data.StationCount; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(AnyNonZero(snap.responses[static_cast<std::size_t>(i - 1)]));
      EXPECT_TRUE(AnyNonZero(snap.observed[static_cast<std::size_t>(i - 1)]));
      EXPECT_FALSE(AnyNonZero(snap.synthetic[static_cast<std::size_t>(i - 1)]));
      EXPECT_GT(c.seis(i).ApparentTau(1), 0);
      EXPECT_GT(c.seis(i).Slowness, 0);
    }
    EXPECT_TRUE(files::Exists(c.config.TempDir + "amps.tmp"));
    EXPECT_TRUE(files::Exists("kriresp.dbg"));

    // What is written after reading reads back as the same state.
    const std::string written = WrittenParameterFile(c);
    PrmFile original, back;
    std::vector<std::string> prmLines;
    ASSERT_TRUE(files::ReadLines(PathOf(k, ".prm"), prmLines).ok());
    ASSERT_TRUE(ReadPrmFile(prmLines, "original", original).ok());
    ASSERT_TRUE(ReadPrmFile(files::SplitLines(written), "written", back).ok());
    EXPECT_EQ(back, original);
    f.Write("again.prm", written);
    ASSERT_EQ(f.Run("ragain\r"
                    "c")
                  .next,
              ChainProgram::KrvMen1)
        << f.Screen();
    EXPECT_EQ(WrittenParameterFile(*f.common), written);
  }
}

TEST(SetupProgram, SpooledAndInMemoryRunsGiveIdenticalStores) {
  SetupFixture inMemory, spooled;
  for (SetupFixture* f : {&inMemory, &spooled}) {
    f->Place(DataPath("largest.prm"));
    f->Place(DataPath("largest.inv"));
  }
  inMemory.common->stores.SampleStoreSize = 200000;
  spooled.common->stores.SampleStoreSize = 3000;
  ASSERT_EQ(inMemory.Load("largest", "largest").next, ChainProgram::KrvMen1);
  ASSERT_EQ(spooled.Load("largest", "largest").next, ChainProgram::KrvMen1);
  EXPECT_EQ(inMemory.common->stores.TracesInMemory, 50);
  EXPECT_EQ(spooled.common->stores.TracesInMemory, 2);
  EXPECT_TRUE(Snapshot(*inMemory.common) == Snapshot(*spooled.common));
  EXPECT_TRUE(inMemory.common->seis == spooled.common->seis);
}

// A GDSN velocity record: its response is converted to displacement, so its
// magnification at the reference frequency is not the gain of the file.
std::string VelocityCase() {
  std::vector<std::string> lines;
  EXPECT_TRUE(files::ReadLines(DataPath("krvtest.inv"), lines).ok());
  std::string text = lines[0] + "\n";
  int traces = 0;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::string line = lines[k];
    const bool station = !line.empty() && std::isalpha(static_cast<unsigned char>(line[0]));
    if (station && ++traces > 3) break;
    if (station && line[6] == '4') line[5] = '2';
    text += line + "\n";
  }
  return text;
}

TEST(SetupProgram, AnyNumberOfPassesWithOrWithoutStoredResponsesGivesTheSameData) {
  SetupFixture f;
  f.Write("vel.inv", VelocityCase());
  // No parameter file; the note of the normalised gain; C.
  ASSERT_EQ(f.Run("r\x1bvel\r\rc").next, ChainProgram::KrvMen1) << f.Screen();
  ChainCommon& c = *f.common;
  ASSERT_NE(c.seis(2).Gain, c.seis(2).GainAsRead);  // the velocity record was normalised
  const StoreSnapshot first = Snapshot(c);
  // Computed again; read back through key G; a t* changed and changed back.
  ASSERT_EQ(f.Run("gyc").next, ChainProgram::KrvMen1);
  EXPECT_TRUE(Snapshot(c) == first);
  ASSERT_EQ(f.Run("gnc").next, ChainProgram::KrvMen1);
  EXPECT_TRUE(Snapshot(c) == first);
  ASSERT_EQ(f.Run("c").next, ChainProgram::KrvMen1);
  EXPECT_TRUE(Snapshot(c) == first);
  // A new read of the same data with the stored responses: matched to the data.
  ASSERT_EQ(f.Run("ivel\rr\x1bvel\r\rgnc").next, ChainProgram::KrvMen1) << f.Screen();
  EXPECT_TRUE(Snapshot(c) == first);
}

// Started without KRV (the block all zero) it stops before it touches a field.
TEST(SetupProgram, StartedAloneItRefusesAndChangesNothing) {
  SetupFixture f;
  ChainCommon& c = *f.common;
  c.protocol = Protocol{};
  c.data = DataSet{};
  c.crust = Crust{};
  EXPECT_EQ(f.Run("c").exitStatus, 1);
  EXPECT_NE(f.Screen().find(" This program cannot run alone; start with KRV."), std::string::npos)
      << f.Screen();
  EXPECT_TRUE(c.protocol == Protocol{});
  EXPECT_TRUE(c.data == DataSet{});
  EXPECT_TRUE(c.crust == Crust{});
}

// Ctrl-C at the key prompt asks to quit as q does, also when a quit answered
// N has left the field empty.
TEST(SetupProgram, CtrlCAsksToQuitAsQDoes) {
  SetupFixture f;
  EXPECT_EQ(f.Run("qn\x03y").exitStatus, 0) << f.Screen();
}

// A rupture faster than a wave makes its element vanish: new values are
// asked for, offered as they stand, until every element keeps a duration.
TEST(SetupProgram, ARuptureTooFastAsksForValuesUntilEveryElementLasts) {
  SetupFixture f;
  f.Place(DataPath("krvtest.prm"));
  f.Place(DataPath("krvtest.inv"));
  EXPECT_EQ(f.Load("krvtest", "krvtest", "v20\r0\r-90\rc").exitStatus, 3);
  EXPECT_NE(f.Screen().find("VRUPT is too large, TAU is negative"), std::string::npos);
  EXPECT_NE(f.Screen().find("Enter new rupture velocity,azimuth,plunge ->20 0 -90"),
            std::string::npos)
      << f.Screen();
  // Enter takes the values offered; still too fast, so they are asked again.
  EXPECT_EQ(f.Run("c\r").exitStatus, 3);
  EXPECT_EQ(f.Screen().find("Entry error"), std::string::npos) << f.Screen();
  EXPECT_NE(f.Screen().find("VRUPT is too large"), std::string::npos);
  // Three valid numbers are taken; what follows them is not read.
  EXPECT_EQ(f.Run("c2 0 -95 7\r").next, ChainProgram::KrvMen1) << f.Screen();
  EXPECT_FLOAT_EQ(f.common->inversion.RuptureVelocity, 2);
  EXPECT_FLOAT_EQ(f.common->inversion.RupturePlunge, -95);  // taken as typed
}

TEST(SetupProgram, ANewDataReadStartsWithZeroSynthetics) {
  SetupFixture f;
  f.Place(DataPath("krvtest.prm"));
  f.Place(DataPath("krvtest.inv"));
  ChainCommon& c = *f.common;
  c.stores.SampleStoreSize = 1000;
  c.stores.SampleStore.Fill(7.0f);
  std::vector<float> junk(100000, 7.0f);
  std::string bytes(junk.size() * 4, '\x40');
  ASSERT_TRUE(files::ReplaceFile(c.stores.SeisTmpName, bytes).ok());
  ASSERT_EQ(f.Load("krvtest", "krvtest").next, ChainProgram::KrvMen1);
  ASSERT_LT(c.stores.TracesInMemory, c.data.StationCount);
  for (const auto& synthetic : Snapshot(c).synthetic) EXPECT_FALSE(AnyNonZero(synthetic));
}

TEST(SetupProgram, StationTableEditorReachesAllFiftySeismograms) {
  SetupFixture f;
  f.Place(DataPath("largest.prm"));
  f.Place(DataPath("largest.inv"));
  ASSERT_EQ(f.Load("largest", "largest").next, ChainProgram::KrvMen1);
  ChainCommon& c = *f.common;
  const float before = c.seis(50).TStar;
  // Key A: the defaults left with Esc, then the editor; down to the last
  // seismogram, one step up, and out.
  std::string keys = "a\x1by";
  keys += std::string(49, 'd');
  keys += "+";
  f.Run(keys);
  EXPECT_NE(f.Screen().find("Seismograms 39 to 50 of 50"), std::string::npos) << f.Screen();
  f.Run(keys + "\x1b");
  EXPECT_FLOAT_EQ(c.seis(50).TStar, before + 0.1f);  // only Esc takes the values
  EXPECT_TRUE(c.protocol.RedoInstrument);
}

// Magnifications: a step never goes below 0, a typed value is taken, Esc in
// the field keeps the value, and no recomputation follows.
TEST(SetupProgram, TheStationEditorTakesTypedAndSteppedValuesNotBelowZero) {
  SetupFixture f;
  f.Place(DataPath("krvtest.prm"));
  f.Place(DataPath("krvtest.inv"));
  ASSERT_EQ(f.Load("krvtest", "krvtest").next, ChainProgram::KrvMen1);
  ChainCommon& c = *f.common;
  c.seis(1).Magnification = 500;
  c.protocol.RedoInstrument = false;
  const float third = c.seis(3).Magnification;
  EXPECT_EQ(f.Run("m\r\r\r\r\r\r\ry"
                  "-dc1234\rdc\x1b\x1b")
                .exitStatus,
            3);
  EXPECT_FLOAT_EQ(c.seis(1).Magnification, 0);
  EXPECT_FLOAT_EQ(c.seis(2).Magnification, 1234);
  EXPECT_FLOAT_EQ(c.seis(3).Magnification, third);
  EXPECT_FALSE(c.protocol.RedoInstrument);
}

TEST(SetupProgram, TooLittleMemoryOffersToSpoolAndToReadAgain) {
  SetupFixture f;
  f.Place(DataPath("krvtest.prm"));
  f.Place(DataPath("krvtest.inv"));
  ASSERT_EQ(f.Load("krvtest", "krvtest", "").exitStatus, 3);
  f.freeMemory = 40000;
  f.Run("cy ");
  EXPECT_EQ(f.common->stores.SampleStoreSize, 2692);  // (F - R) / 8
  EXPECT_NE(f.Screen().find("Enter KEY for option ->r"), std::string::npos) << f.Screen();
  f.freeMemory = 1L << 26;
  f.common->protocol.NewPrefix = true;
  ASSERT_EQ(f.Load("krvtest", "krvtest").next, ChainProgram::KrvMen1);
  EXPECT_EQ(f.common->stores.TracesInMemory, 8);  // 320 values each
}

}  // namespace
}  // namespace krv::testing
