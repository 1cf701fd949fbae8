// The response display: amps.tmp as the set-up program writes it, read
// whole and cut short; its picture; and the display by keys over damaged
// temporary files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "parameters/men2_fixture.h"
#include "parameters/response_picture.h"
#include "platform/files.h"
#include "setup/elementary_seismograms.h"

namespace krv {
namespace {

using testing::Men2Fixture;
using testing::SetSeismogram;

struct Entry {
  float delay, amplitude1, amplitude2;
};

// The text comes from the set-up program's own writer, so a change of its format that the reader
// does not follow fails here.
std::string Record(const std::string& label, int phase, const std::vector<Entry>& entries) {
  ArrivalTable table(200);
  for (const Entry& e : entries) table.Append(e.delay, e.amplitude1, e.amplitude2);
  return CrustalArrivalRecordText(label, phase, 1, table);
}

std::string TwoRecords() {
  return Record("ST11 ", 1, {{0, 1, 0.5f}, {2.5f, -0.4f, 0.2f}, {4, 0.1f, -0.3f}}) +
         Record("ST12 ", 2, {{0, 1, 0}, {3, 0.6f, 0}});
}

TEST(ResponseDisplay, ReadsTheRecordsAndStopsAtTheFirstDamage) {
  std::vector<ArrivalRecord> records;
  const std::vector<std::string> whole = files::SplitLines(TwoRecords());
  ASSERT_TRUE(ReadArrivalRecords(whole, "amps.tmp", 100, records));
  ASSERT_EQ(records.size(), 2u);
  // The label was written with a trailing blank, which the reader takes off.
  EXPECT_EQ(records[0].label, "ST11");
  EXPECT_EQ(records[0].count, 3);
  EXPECT_FLOAT_EQ(records[0].delay[1], 2.5f);
  EXPECT_FLOAT_EQ(records[0].amplitude2[2], -0.3f);
  // More arrivals than kept are read past.
  ASSERT_TRUE(ReadArrivalRecords(whole, "amps.tmp", 2, records));
  // The limit of 2 shortens what is kept, but the third arrival line must still be consumed;
  // otherwise it would be taken for the next label.
  EXPECT_EQ(records[0].delay.size(), 2u);
  EXPECT_EQ(records[1].label, "ST12");
  // Cut after every line: each cut keeps the whole records before it and
  // names the file when it ends inside one.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    const std::vector<std::string> part(whole.begin(), whole.begin() + static_cast<long>(cut));
    const Status s = ReadArrivalRecords(part, "amps.tmp", 100, records);
    // A cut at 0 leaves an empty file and a cut at 5 leaves exactly the first record; both are
    // valid. A cut at 6 leaves the label of ST12 alone and fails.
    const bool atBoundary = cut == 0 || cut == 5;
    EXPECT_EQ(s.ok(), atBoundary) << "cut at line " << cut;
    if (!s) {
      EXPECT_EQ(s.message().rfind("amps.tmp", 0), 0u) << s.message();
    }
    // The same vector is passed each time, so these sizes also show that a call replaces the
    // earlier records and does not add to them.
    EXPECT_EQ(records.size(), cut < 5 ? 0u : 1u) << "cut at line " << cut;
  }
  // Damaged lines.
  std::vector<std::string> damaged = whole;
  damaged[3] = "     2.500  garbage";
  Status s = ReadArrivalRecords(damaged, "amps.tmp", 100, records);
  EXPECT_EQ(s.message(), "amps.tmp, line 4: arrival 2 of ST11 is not a delay and two amplitudes");
  damaged = whole;
  damaged[1] = " -3";
  s = ReadArrivalRecords(damaged, "amps.tmp", 100, records);
  EXPECT_EQ(s.message(),
            "amps.tmp, line 2: the count of arrivals of ST11 is not a whole number of 0 or more");
  damaged = whole;
  // Index 5 is the label line of ST12, so the first record is complete and is kept although the
  // call fails.
  damaged[5] = "Stadium";
  EXPECT_FALSE(ReadArrivalRecords(damaged, "amps.tmp", 100, records));
  EXPECT_EQ(records.size(), 1u);
}

TEST(ResponseDisplay, PanelsTicsAndScale) {
  DisplayConfig screen;
  screen.XMax = 639;
  screen.YMax = 479;
  screen.TextRows = 30;
  ChainCommon c;
  SetSeismogram(c, 1, Pdt::WWLP, 0);
  SetSeismogram(c, 2, Pdt::WWLS, 0);
  SetSeismogram(c, 3, Pdt::WWSP, 0);
  // With all amplitudes zero there is no maximum to scale by. The picture then gives 1 as the
  // maximum, and each spike shrinks to a point.
  ArrivalRecord zero;
  zero.label = "ST11";
  zero.delay = {0, 2};
  zero.amplitude1 = {0, 0};
  zero.amplitude2 = {0, 0};
  // Two traces for the two panels of a P seismogram, each as long as the 80 synthetic points that
  // SetSeismogram gives.
  const std::vector<std::vector<float>> traces(2, std::vector<float>(80, 0.0f));
  const ResponsePicture p = ResponsePictureOf(screen, c.seis(1), zero, traces);
  ASSERT_EQ(p.panels.size(), 2u);
  EXPECT_EQ(p.panels[0].label, "pP");
  EXPECT_EQ(p.panels[1].label, "sP");
  EXPECT_EQ(p.maximum, "Maximum amplitude of response functions: 1");
  for (const PixelSegment& spike : p.panels[0].spikes) EXPECT_EQ(spike.from, spike.to);
  EXPECT_EQ(p.ticsLabel, "Tics: 5 sec");
  // 81 samples of 0.5 s: tics at 0, 5, ..., 40 s.
  EXPECT_EQ(p.panels[0].tics.size(), 9u);
  // Half of XMax 639 is 319.5; with 15 added it is 334.5, which becomes 334 and, less 10, 324.
  // Rounding halves upwards would give 325.
  EXPECT_EQ(p.panels[1].axis.from.x, 334 - 10);  // 319.5 + 15 rounds to even
  // An SH seismogram has a single panel, although two traces are passed in.
  const ResponsePicture sh = ResponsePictureOf(screen, c.seis(2), zero, traces);
  ASSERT_EQ(sh.panels.size(), 1u);
  EXPECT_EQ(sh.panels[0].label, "sS");
  EXPECT_EQ(sh.panels[0].labelCol, 2);
  EXPECT_EQ(ResponsePictureOf(screen, c.seis(3), zero, traces).ticsLabel, "Tics: 1 sec");
}

// amps.tmp and gfxi.tmp of two seismograms in a temporary folder.
struct DisplayFiles {
  DisplayFiles() {
    dir = testing::TestFolder("krvmen2_resp");
    // Clears what an earlier fixture may have left. The folder name depends on the process alone,
    // so fixtures within one test share it and each new one starts it afresh.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ChainCommon& c = *f.common;
    // The slash belongs to the value, because file names are appended to it directly.
    c.config.TempDir = dir.string() + "/";
    c.stores.GfxiTmpName = c.config.TempDir + "gfxi.tmp";
    SetSeismogram(c, 1, Pdt::WWLP, 0);
    SetSeismogram(c, 2, Pdt::WWLS, 0);
    c.data.MaxPoints = 100;
    // Offsets count samples: the P seismogram fills 0 to 199 and the SH one 200 to 299, which
    // makes the 300 samples written below.
    c.seis(1).ElemStoreOffset = 0;    // two components of 100
    c.seis(2).ElemStoreOffset = 200;  // one
    EXPECT_TRUE(files::ReplaceFile(c.config.TempDir + "amps.tmp", TwoRecords()));
    WriteGfxi(300);
  }
  ~DisplayFiles() { std::filesystem::remove_all(dir); }
  // Each sample takes four bytes and is zero; only the length of the file matters to these tests.
  void WriteGfxi(int samples) {
    std::string bytes(static_cast<std::size_t>(4 * samples), '\0');
    EXPECT_TRUE(files::ReplaceFile(f.common->stores.GfxiTmpName, bytes));
  }
  std::filesystem::path dir;
  Men2Fixture f;
};

TEST(ResponseDisplay, ShowsEachSeismogramAndQEndsIt) {
  DisplayFiles d;
  // One key for each of the two seismograms; the hand-back shows that no third is waited for.
  ASSERT_EQ(d.f.Key('v', "  ").next, ChainProgram::KrvMen1);
  // This rebuilds the folder that d used, which is possible only because the run of d is over.
  DisplayFiles q;
  ASSERT_EQ(q.f.Key('v', "q").next, ChainProgram::KrvMen1);  // ends after the first
}

// The keys run out at the message's own key wait, so that it is still on
// the screen: one key for each seismogram shown before it.
TEST(ResponseDisplay, ShortOrDamagedFilesEndItWithAMessage) {
  // The damage is done after DisplayFiles has written whole files, so each case differs from a
  // good set in one respect. The message is a part of the expected text, not all of it.
  struct Case {
    const char* what;
    std::function<void(DisplayFiles&)> damage;
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"amps.tmp of one seismogram",
       [](DisplayFiles& d) {
         (void)files::ReplaceFile(d.f.common->config.TempDir + "amps.tmp",
                                  Record("ST11 ", 1, {{0, 1, 0.5f}}));
       },
       " ", "holds the arrivals of 1 seismograms, not of 2"},
      {"amps.tmp cut inside a record",
       [](DisplayFiles& d) {
         const std::string whole = TwoRecords();
         (void)files::ReplaceFile(d.f.common->config.TempDir + "amps.tmp",
                                  whole.substr(0, whole.size() - 30));
       },
       " ", "amps.tmp, line 9: arrival 2 of ST12 is not a delay and two amplitudes"},
      {"amps.tmp ending inside a record",
       [](DisplayFiles& d) {
         // The cut falls at the start of the last arrival line, the one with delay 3, so the file
         // ends cleanly after the first of two arrivals.
         const std::string whole = TwoRecords();
         (void)files::ReplaceFile(d.f.common->config.TempDir + "amps.tmp",
                                  whole.substr(0, whole.rfind("       3.000")));
       },
       " ", "the record of ST12 ends after 1 of its 2 arrivals"},
      {"gfxi.tmp too short for the second", [](DisplayFiles& d) { d.WriteGfxi(250); }, " ",
       "holds 250 samples, too few for seismogram 2"},
      {"gfxi.tmp missing",
       [](DisplayFiles& d) { (void)files::RemoveFile(d.f.common->stores.GfxiTmpName); }, "",
       "gfxi.tmp is missing"},
  };
  for (const Case& c : cases) {
    DisplayFiles d;
    c.damage(d);
    const testing::ChainRun run = d.f.Key('v', c.keys);
    // Status 3 is how a run ends when its keys are used up, which here must happen at the message
    // and not at a picture.
    EXPECT_EQ(run.exitStatus, 3) << c.what;  // waiting at the message
    std::string screen;
    // The rows are joined because the cases do not say on which row the message stands.
    for (int r = 1; r <= d.f.console->screen().Rows(); ++r) screen += d.f.Row(r);
    EXPECT_NE(screen.find(c.message), std::string::npos) << c.what << ": " << screen;
  }
}

}  // namespace
}  // namespace krv
