// Damaged parameter and data files are refused with the file, the line and
// the fault, and leave the state as it was; the rules behind the menu keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "common/helpers.h"
#include "platform/files.h"
#include "setup/data_reader.h"
#include "setup/parameter_reader.h"
#include "setup/response_flow.h"
#include "setup/setup_fixture.h"
#include "setup/setup_flow.h"
#include "setup/setup_rules.h"
#include "setup/station_tables.h"

namespace krv::testing {
namespace {

bool SameState(const ChainCommon& a, const ChainCommon& b) {
  return a.stores == b.stores && a.seis == b.seis && a.sources == b.sources && a.pdt == b.pdt &&
         a.data == b.data && a.crust == b.crust && a.inversion == b.inversion && a.plot == b.plot &&
         a.protocol == b.protocol;
}

std::vector<std::string> CaseLines(const std::string& name) {
  std::vector<std::string> lines;
  EXPECT_TRUE(files::ReadLines(DataPath(name), lines).ok());
  return lines;
}

// Index of the line that starts seismogram n (from 1).
std::size_t StationLine(const std::vector<std::string>& lines, int n) {
  int seen = 0;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    if (!lines[k].empty() && std::isalpha(static_cast<unsigned char>(lines[k][0])) && ++seen == n) {
      return k;
    }
  }
  return 0;
}

// Hooks that read a named file as it is, with no dialogue and no stop.
DataReadHooks PlainFileHooks() {
  return {{},
          [](std::string_view name, std::string& resolved, std::vector<std::string>& lines) {
            resolved = std::string(name);
            return files::ReadLines(name, lines);
          },
          {}};
}

struct Damage {
  const char* what;
  std::function<void(std::vector<std::string>&)> apply;
  const char* fault;       // words of the message
  int line;                // the line named, from 1
  bool lineShown = false;  // the station line comes with the message
};

TEST(DataFileRefusal, DamagedDataFilesChangeNothingAndNameFileLineAndFault) {
  SetupFixture f;
  f.Place(DataPath("krvtest.prm"));
  f.Place(DataPath("krvtest.inv"));
  ASSERT_EQ(f.Load("krvtest", "krvtest").next, ChainProgram::KrvMen1);
  f.Write("self.rsp", "XF\nself.rsp 1\n");
  const std::vector<std::string> good = CaseLines("krvtest.inv");
  const int third = static_cast<int>(StationLine(good, 3));
  const std::vector<Damage> damages = {
      {"cut in the samples", [&](auto& l) { l.resize(static_cast<std::size_t>(third) + 3); },
       "the file ends after", third + 3},
      {"gain 0", [&](auto& l) { l[static_cast<std::size_t>(third)].replace(23, 8, "       0"); },
       "gain 0", third + 1},
      {"instrument code 6", [&](auto& l) { l[static_cast<std::size_t>(third)][6] = '6'; },
       ": .PRM and .INV files do not match on station entry # 3", third + 1, true},
      {"instrument code 9", [&](auto& l) { l[static_cast<std::size_t>(third)][6] = '9'; },
       ": .PRM and .INV files do not match on station entry # 3", third + 1, true},
      {"phase 3", [&](auto& l) { l[static_cast<std::size_t>(third)][4] = '3'; },
       ": .PRM and .INV files do not match on station entry # 3", third + 1, true},
      {"sample not finite",
       [&](auto& l) { l[static_cast<std::size_t>(third) + 2].replace(0, 11, "  1.000E+99"); },
       "not a finite", third + 3},
      {"undefined response",
       [&](auto& l) { l[static_cast<std::size_t>(third)].replace(86, 3, "ZZ "); }, "ZZ", third + 1},
      {"XF leading back to itself",
       [&](auto& l) {
         std::string& s = l[static_cast<std::size_t>(third)];
         s.resize(86, ' ');
         s += "XF ";
         l.insert(l.begin() + third + 1, "self.rsp 1");
       },
       "leads back to itself", third + 1},
      {"station not in the parameter file",
       [&](auto& l) { l[static_cast<std::size_t>(third)].replace(0, 4, "zz03"); },
       ": .PRM and .INV files do not match on station entry # 3", third + 1, true},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<std::string> lines = good;
    d.apply(lines);
    const ChainCommon before = *f.common;
    const DataReadResult r =
        LoadDataFile(lines, "DAMAGED.INV", 40000, 1L << 26, PlainFileHooks(), *f.common);
    ASSERT_FALSE(r.Outcome.ok());
    const std::string& m = r.Outcome.message();
    EXPECT_NE(m.find("DAMAGED.INV"), std::string::npos) << m;
    EXPECT_NE(m.find("line " + std::to_string(d.line)), std::string::npos) << m;
    EXPECT_NE(m.find(d.fault), std::string::npos) << m;
    if (d.lineShown) {
      EXPECT_TRUE(m.ends_with(d.fault)) << m;  // the text as it stands
    }
    EXPECT_EQ(r.RefusedLine, d.lineShown ? lines[static_cast<std::size_t>(d.line - 1)] : "");
    EXPECT_TRUE(SameState(before, *f.common));
  }
}

// Digits that name no kind of seismogram are refused as such where the
// station table does not decide first: without a parameter file, or where
// it gives no instrument for the station.
TEST(DataFileRefusal, AnUnknownPhaseIsNamedWhereNoTableDecidesFirst) {
  SetupFixture f;
  f.Place(DataPath("krvtest.prm"));
  f.Place(DataPath("krvtest.inv"));
  ASSERT_EQ(f.Load("krvtest", "krvtest").next, ChainProgram::KrvMen1);
  std::vector<std::string> lines = CaseLines("krvtest.inv");
  const std::size_t third = StationLine(lines, 3);
  lines[third][4] = '3';
  const struct {
    const char* what;
    bool prmRead;
    int instrumentInTable;
    const char* fault;
  } cases[] = {
      {"with the table's instrument", true, f.common->seis(3).InstrumentCode,
       ".PRM and .INV files do not match on station entry # 3"},
      {"no instrument in the table", true, 0, "Station st03 PHASE or PDT not recognized   "},
      {"no parameter file", false, 0, "Station st03 PHASE or PDT not recognized   "},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto c = std::make_unique<ChainCommon>(*f.common);
    c->protocol.PrmRead = k.prmRead;
    c->seis(3).InstrumentCode = k.instrumentInTable;
    const DataReadResult r = LoadDataFile(lines, "PH3.INV", 40000, 1L << 26, PlainFileHooks(), *c);
    EXPECT_EQ(r.Outcome.message(), "PH3.INV line " + std::to_string(third + 1) + ": " + k.fault);
    EXPECT_EQ(r.RefusedLine, lines[third]);
  }
}

// The file of an XF block is opened as every file a user names: a name
// without extension stands for all of them, wildcards give the pick list,
// and a missing file the recovery dialogue.
TEST(DataFileReading, AnXfFileIsOpenedThroughTheFileDialogue) {
  std::vector<std::string> lines = CaseLines("krvtest.inv");
  const std::size_t second = StationLine(lines, 2);
  const std::vector<std::string> block(lines.begin() + static_cast<long>(second) + 1,
                                       lines.begin() + static_cast<long>(second) + 5);
  lines[second].replace(86, 3, "XF ");
  lines.erase(lines.begin() + static_cast<long>(second) + 1,
              lines.begin() + static_cast<long>(second) + 5);
  lines.insert(lines.begin() + static_cast<long>(second) + 1, "NAME 2");
  std::string reference = "a line before the block\nPZ\n";
  for (const std::string& l : block) reference += l + "\n";
  const auto inv = [&](const std::string& name) {
    std::vector<std::string> named = lines;
    named[second + 1] = name + " 2";
    std::string text;
    for (const std::string& l : named) text += l + "\n";
    return text;
  };
  struct Case {
    const char* name;
    const char* keys;  // after the data file's name
    bool read;
    const char* shown;
  };
  const Case cases[] = {
      {"resp", "\r", true, ""},     // RESP.*: the one match, chosen from the list
      {"resp.r*", "\r", true, ""},  // the list
      {"missing.ref", "", false,
       "File not found error with MISSING.REF. Retry/Filename change/Abort"},
      {"missing.ref", "a", false, "no file was chosen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.keys);
    SetupFixture f;
    f.Place(DataPath("krvtest.prm"));
    f.Write("resp.ref", reference);
    f.Write("xf.inv", inv(c.name));
    f.Run("rkrvtest\rxf\r" + std::string(c.keys));
    EXPECT_EQ(f.common->protocol.NoDataRead, !c.read) << f.Screen();
    if (c.read) {
      EXPECT_EQ(f.common->data.StationCount, 20);
    } else {
      EXPECT_NE(f.Screen().find(c.shown), std::string::npos) << f.Screen();
    }
  }
}

TEST(DataFileRefusal, AFirstReadRefusedLeavesNoDataAndTheMenuSaysSo) {
  SetupFixture f;
  std::vector<std::string> lines = CaseLines("krvtest.inv");
  lines.resize(40);
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  f.Write("cut.inv", text);
  f.Run(
      "r\x1b"
      "cut\r c");
  EXPECT_TRUE(f.common->protocol.NoDataRead);
  EXPECT_NE(f.Screen().find("No data file read in"), std::string::npos) << f.Screen();
}

TEST(DataFileRefusal, ASeismogramWithoutAResponseGoesBackToTheMenuWithTheFlagsSet) {
  SetupFixture f;
  std::vector<std::string> lines = CaseLines("krvtest.inv");
  const std::size_t second = StationLine(lines, 2);
  lines[second].replace(86, 3, "PZD");  // read, but no response is computed from it
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  f.Write("pzd.inv", text);
  const SetupRun run = f.Run("r\x1bpzd\rc");
  EXPECT_FALSE(run.next.has_value());
  EXPECT_NE(f.Screen().find("No instrument response for station ST02"), std::string::npos)
      << f.Screen();
  EXPECT_TRUE(f.common->protocol.RedoCrustal);
}

// The name fields of both dialogues, a point for each seismogram read, and
// the limit of 50 seismograms on the prompt line.
TEST(SetupProgress, TheDialoguesAndTheReadShowOnTheScreen) {
  SetupFixture f;
  f.Run("r");
  EXPECT_EQ(f.Screen().substr(5 * 81, 16), " --->*.PRM      ") << f.Screen();
  f.Run("r\x1b");
  EXPECT_EQ(f.Screen().substr(5 * 81, 16), "--->*.INV       ") << f.Screen();

  std::vector<std::string> lines = CaseLines("krvtest.inv");
  const std::vector<std::string> seismograms(lines.begin() + 1, lines.end());
  for (int k = 0; k < 2; ++k) lines.insert(lines.end(), seismograms.begin(), seismograms.end());
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  f.Write("sixty.inv", text);
  f.Run("r\x1bsixty\r");  // the keys run out at the warning
  const std::string screen = f.Screen();
  EXPECT_EQ(screen.substr(12 * 81, 52), std::string(50, '.') + "  ") << screen;
  EXPECT_EQ(screen.substr(23 * 81, 66),
            " WARNING: limiting data to first 50 seismograms. Press any key... ")
      << screen;
}

// Declining the data file keeps the key that the parameter file left; a
// parameter file that lists other stations than those in memory says so on
// the last row.
TEST(SetupProgress, DecliningTheDataFileAndAStationMismatchShowAsTheyShould) {
  for (const char* decline : {"\x1b", "q\r"}) {
    SetupFixture f;
    f.Place(DataPath("krvtest.prm"));
    f.Run("rkrvtest\r" + std::string(decline));
    EXPECT_EQ(f.Screen().substr(21 * 81, 24), "Enter KEY for option ->c") << f.Screen();
  }
  SetupFixture f;
  f.Place(DataPath("krvtest.prm"));
  f.Place(DataPath("krvtest.inv"));
  ASSERT_EQ(f.Load("krvtest", "krvtest").next, ChainProgram::KrvMen1);
  std::vector<std::string> prm = CaseLines("krvtest.prm");
  prm[16].replace(0, 4, "ZZ03");
  std::string text;
  for (const std::string& l : prm) text += l + "\n";
  f.Write("other.prm", text);
  f.Run("rother\r");  // the keys run out at the key wait
  EXPECT_EQ(f.Screen().substr(24 * 81, 62),
            ".PRM and .INV files do not match on station # 3 Press any key ")
      << f.Screen();
  EXPECT_EQ(f.common->seis(3).StationName, "ST03");  // nothing taken

  // A parameter file of a new prefix gives the data in memory a station
  // table of its own: declining its data file leaves no data, and R is offered.
  text.clear();
  for (const std::string& l : CaseLines("krvtest.prm")) text += l + "\n";
  f.Write("again.prm", text);
  f.Run("iagain\rr\r\x1b");
  EXPECT_TRUE(f.common->protocol.NoDataRead);
  EXPECT_EQ(f.Screen().substr(21 * 81, 24), "Enter KEY for option ->r") << f.Screen();
}

// A refusal of the data file stands on the last rows in the prompt colour,
// with the key to go on after it.
TEST(SetupProgress, ARefusedDataFileShowsItsMessageAndTheKey) {
  SetupFixture f;
  std::vector<std::string> lines = CaseLines("krvtest.inv");
  lines[StationLine(lines, 3)].replace(86, 3, "ZZ ");
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  f.Write("zz.inv", text);
  f.Run("r\x1bzz\r");
  const Screen& screen = f.console->screen();
  const std::string shown = f.Screen();
  const std::size_t at = shown.find("ZZ.INV line");
  ASSERT_NE(at, std::string::npos) << shown;
  const int row = static_cast<int>(at / 81) + 1, col = static_cast<int>(at % 81) + 1;
  EXPECT_GE(row, screen.Rows() - 1) << shown;
  EXPECT_EQ(screen.At(row, col).fg, f.common->config.TextColours(1, 4));
  const std::string last = shown.substr(static_cast<std::size_t>(row - 1) * 81);
  EXPECT_NE(last.find("Response type ZZ not defined"), std::string::npos) << shown;
  EXPECT_NE(last.find("Press any key"), std::string::npos) << shown;
}

// The progress lines of the computing steps: the seismogram's station,
// phase and instrument as the crustal responses are computed, its label and
// phase-data type as it is convolved.
TEST(SetupProgress, EachStepNamesTheSeismogramItIsAt) {
  SetupFixture f;
  f.Place(DataPath("krvtest.prm"));
  f.Place(DataPath("krvtest.inv"));
  f.Run("rkrvtest\rkrvtest\r");
  ASSERT_FALSE(f.common->protocol.NoDataRead);
  std::map<std::pair<int, int>, std::string> last;
  FlowHooks hooks;
  hooks.Show = [&last](std::string_view shown, int row, int col) {
    last[{row, col}] = std::string(shown);
  };
  ResponseDebug debug;
  const ContinueResult r = ComputeForHandOver(*f.common, 1L << 26, hooks, debug);
  (void)debug.Take();
  ASSERT_TRUE(r.Flow.ok()) << r.Flow.Outcome.message();
  EXPECT_EQ((last[{24, 40}]), "Station ST20  phase  2 inst  4");
  EXPECT_EQ((last[{24, 55}]), "ST20  GDLS");
  EXPECT_EQ((last[{24, 1}]), "Convolving elementary seismogram with STF element");
}

// The responses are computed side by side, but the question that one of
// them asks (a time series on another interval) comes in its seismogram's
// turn, and a no there ends the set-up before the seismograms after it.
TEST(DataFileRefusal, AResponseThatAsksIsAskedInItsTurn) {
  for (const bool yes : {true, false}) {
    SetupFixture f;
    std::vector<std::string> lines = CaseLines("krvtest.inv");
    const std::size_t second = StationLine(lines, 2);
    lines[second].replace(86, 3, "TS ");
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(second) + 1,
                 {" 0.25 1.0 3", " 0.0 1.0 0.0"});
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    f.Write("ts.inv", text);
    f.Run("r\x1bts\r");
    ASSERT_FALSE(f.common->protocol.NoDataRead);
    std::vector<std::string> log;
    FlowHooks hooks;
    hooks.Show = [&log](std::string_view shown, int, int) { log.emplace_back(shown); };
    hooks.Confirm = [&log, yes](const std::string& question) {
      log.push_back("? " + question);
      return yes;
    };
    ResponseDebug debug;
    const FlowResult r = BuildInstrumentResponses(*f.common, hooks, debug);
    (void)debug.Take();
    const auto at = [&log](std::string_view part) {
      return std::find_if(log.begin(), log.end(),
                          [part](const std::string& l) { return l.find(part) != l.npos; }) -
             log.begin();
    };
    const auto asked = at("? Set time series sample interval (0.25) to dt of data");
    ASSERT_LT(asked, std::ssize(log)) << yes;
    EXPECT_EQ(asked, at("ST02") + 1) << yes;
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const std::string& l) { return l[0] == '?'; }), 1);
    if (yes) {
      EXPECT_TRUE(r.ok());
      EXPECT_EQ(at("ST03"), asked + 1);
    } else {
      EXPECT_EQ(r.End, FlowEnd::kFatal);
      EXPECT_EQ(std::ssize(log), asked + 1);
    }
  }
}

// Each key of the menu from a fresh start, the recomputation flags cleared
// first; the keys run out at the menu's prompt.
TEST(SetupMenuKeys, EachKeySetsItsValuesAndTheFlagsThatFollow) {
  struct Case {
    const char* keys;
    std::function<void(ChainCommon&)> before;
    std::function<void(const ChainCommon&)> check;
  };
  auto none = [](ChainCommon&) {};
  const Case cases[] = {
      {"t0\r", none,
       [](const ChainCommon& c) {
         EXPECT_FLOAT_EQ(c.inversion.Tau, 1);
         EXPECT_FALSE(c.protocol.RedoConvolution);
       }},
      {"t2.5\r", none,
       [](const ChainCommon& c) {
         EXPECT_FLOAT_EQ(c.inversion.Tau, 2.5f);
         EXPECT_TRUE(c.protocol.RedoConvolution);
       }},
      {"v\r\r\r", none, [](const ChainCommon& c) { EXPECT_FALSE(c.protocol.RedoConvolution); }},
      {"v2\r-30\r100\r", none,
       [](const ChainCommon& c) {
         EXPECT_FLOAT_EQ(c.inversion.RuptureVelocity, 2);
         EXPECT_FLOAT_EQ(c.inversion.RuptureAzimuth, 330);
         EXPECT_FLOAT_EQ(c.inversion.RupturePlunge, 90);
         EXPECT_TRUE(c.protocol.RedoConvolution);
       }},
      // Esc at the third type ends the list.
      {"a-1\r100000\r\x1b", none,
       [](const ChainCommon& c) {
         EXPECT_FLOAT_EQ(c.pdt(1).PdtDefaultTStar, 0);
         EXPECT_FLOAT_EQ(c.pdt(2).PdtDefaultTStar, 99999);
         EXPECT_FLOAT_EQ(c.pdt(3).PdtDefaultTStar, 0.7f);
         EXPECT_TRUE(c.protocol.RedoCrustal);
         EXPECT_TRUE(c.protocol.RedoInstrument);
       }},
      {"m-5\r0\r7000\r\r\r\r\r", none,
       [](const ChainCommon& c) {
         EXPECT_FLOAT_EQ(c.pdt(1).PdtMagnification, 0);
         EXPECT_FLOAT_EQ(c.pdt(2).PdtMagnification, 3000);
         EXPECT_FLOAT_EQ(c.pdt(3).PdtMagnification, 7000);
         EXPECT_FALSE(c.protocol.RedoInstrument);
         EXPECT_FALSE(c.protocol.RedoCrustal);
       }},
      {"s40\r\r\r\r\r\r\r", none,
       [](const ChainCommon& c) {
         EXPECT_FLOAT_EQ(c.pdt(1).PdtSeisLength, 40);
         EXPECT_FLOAT_EQ(c.pdt(2).PdtSeisLength, 60);
         EXPECT_TRUE(c.protocol.RedoInstrument);
       }},
      {"iev.dat\r", none,
       [](const ChainCommon& c) {
         EXPECT_EQ(c.data.IoPrefix, "ev");
         EXPECT_TRUE(c.protocol.NewPrefix);
         EXPECT_FALSE(c.protocol.PrmRead);
         EXPECT_EQ(c.stores.SampleStoreSize, 15000);
       }},
      {"i \r", [](ChainCommon& c) { c.protocol.PrmRead = true; },
       [](const ChainCommon& c) {
         EXPECT_EQ(c.data.IoPrefix, "*");
         EXPECT_FALSE(c.protocol.NewPrefix);
         EXPECT_TRUE(c.protocol.PrmRead);
       }},
      {"h1\r", [](ChainCommon& c) { c.crust.WaterDepth = 4.5f; },
       [](const ChainCommon& c) { EXPECT_FLOAT_EQ(c.crust.RayDepth, 4.6f); }},
      {"n3\r",
       [](ChainCommon& c) {
         c.crust.LayerCount = 2;
         c.crust.LayerTop(2) = 10;
       },
       [](const ChainCommon& c) {
         EXPECT_EQ(c.crust.Reverberations, 3);
         EXPECT_TRUE(c.protocol.RedoCrustal);
       }},
      {"n0\r", [](ChainCommon& c) { c.crust.LayerCount = 2; },
       [](const ChainCommon& c) { EXPECT_EQ(c.crust.Reverberations, 1); }},
      // A field emptied (Ctrl-Y) is 0, taken by the key's rule.
      {"w4500\rw\x19\r", none,
       [](const ChainCommon& c) {
         EXPECT_FLOAT_EQ(c.crust.WaterDepth, 0);
         EXPECT_TRUE(c.protocol.RedoCrustal);
       }},
      {"h\x19\r", [](ChainCommon& c) { c.crust.WaterDepth = 4.5f; },
       [](const ChainCommon& c) { EXPECT_FLOAT_EQ(c.crust.RayDepth, 4.6f); }},
      {"n\x19\r", [](ChainCommon& c) { c.crust.LayerCount = 2; },
       [](const ChainCommon& c) {
         EXPECT_EQ(c.crust.Reverberations, 1);
         EXPECT_TRUE(c.protocol.RedoCrustal);
       }},
      {"t\x19\r", none,
       [](const ChainCommon& c) {
         EXPECT_FLOAT_EQ(c.inversion.Tau, 1);
         EXPECT_FALSE(c.protocol.RedoConvolution);
       }},
      // With one layer the key is not offered.
      {"n3\r", none,
       [](const ChainCommon& c) {
         EXPECT_EQ(c.crust.Reverberations, 2);
         EXPECT_FALSE(c.protocol.RedoCrustal);
       }},
  };
  for (const Case& k : cases) {
    SetupFixture f;
    ChainCommon& c = *f.common;
    c.protocol.RedoCrustal = c.protocol.RedoConvolution = c.protocol.RedoInstrument = false;
    c.protocol.NewPrefix = false;
    k.before(c);
    EXPECT_EQ(f.Run(k.keys).exitStatus, 3) << k.keys;
    SCOPED_TRACE(k.keys);
    k.check(c);
  }
}

// Esc in the field of key N goes back to the key prompt without drawing the
// menu again: the field stays on the screen.
TEST(SetupMenuKeys, EscInTheReverberationFieldKeepsTheScreen) {
  SetupFixture f;
  f.common->crust.LayerCount = 2;
  f.common->protocol.RedoCrustal = false;
  EXPECT_EQ(f.Run("n5\x1b").exitStatus, 3);
  EXPECT_NE(f.Screen().find("Number of reverberations to calculate in layer 1   2"),
            std::string::npos)
      << f.Screen();
  EXPECT_EQ(f.common->crust.Reverberations, 2);
  EXPECT_FALSE(f.common->protocol.RedoCrustal);
}

// After a prefix, R is the key offered; after an empty entry too.
TEST(SetupMenuKeys, APrefixOffersTheReadKey) {
  SetupFixture f;
  f.Run("i \r");
  EXPECT_NE(f.Screen().find("Enter KEY for option ->r"), std::string::npos) << f.Screen();
}

// A second layer starts without velocities: Continue waits until it has them.
TEST(SetupRules, ContinueWaitsForASecondLayerWithItsVelocities) {
  SetupFixture f;
  f.Place(DataPath("krvtest.prm"));
  f.Place(DataPath("krvtest.inv"));
  const std::string twoLayers = "l2\r\r\r\r5\r";
  const SetupRun refused = f.Load("krvtest", "krvtest", twoLayers + "\r\r\rc");
  EXPECT_FALSE(refused.next.has_value());
  EXPECT_NE(f.Screen().find("Every layer needs velocities and a density above 0"),
            std::string::npos)
      << f.Screen();
  EXPECT_FALSE(LayersAreComplete(f.common->crust));

  const SetupRun taken = f.Run(twoLayers + "6.8\r3.9\r3\rc");
  EXPECT_EQ(taken.next, ChainProgram::KrvMen1);
  EXPECT_FLOAT_EQ(f.common->crust.SourceVs, 3.9f);
}

TEST(ParameterFileRefusal, DamagedParameterFilesChangeNothingAndNameFileLineAndFault) {
  SetupFixture f;
  f.Place(DataPath("krvtest.prm"));
  f.Place(DataPath("krvtest.inv"));
  ASSERT_EQ(f.Load("krvtest", "krvtest").next, ChainProgram::KrvMen1);
  const std::vector<std::string> good = CaseLines("krvtest.prm");
  const std::vector<Damage> damages = {
      {"early end", [](auto& l) { l.resize(20); }, "the file ends before", 20},
      {"51 stations", [](auto& l) { l[13] = "   51"; }, "beyond 50", 14},
      {"element duration not finite", [](auto& l) { l[1].replace(0, 8, "     nan"); }, "duration",
       2},
      {"S velocity 0", [](auto& l) { l[12].replace(16, 8, "    0.00"); }, "S velocity", 13},
      {"another station", [](auto& l) { l[16].replace(0, 4, "XX03"); },
       "do not match on station # 3", 0},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<std::string> lines = good;
    d.apply(lines);
    const ChainCommon before = *f.common;
    const Status s = ReadParameterLines(lines, "DAMAGED.PRM", *f.common);
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.message().find(d.fault), std::string::npos) << s.message();
    if (d.line > 0) {
      EXPECT_NE(s.message().find("DAMAGED.PRM line " + std::to_string(d.line)), std::string::npos)
          << s.message();
    }
    EXPECT_TRUE(SameState(before, *f.common));
  }
}

TEST(SetupRules, TypedValuesBecomeWhatTheMenuKeepsAndPlotPositionsStayInRange) {
  EXPECT_FLOAT_EQ(WaterDepthOf(4500), 4.5f);
  EXPECT_FLOAT_EQ(WaterDepthOf(20), 20);
  EXPECT_FLOAT_EQ(WaterDepthOf(-3), 0);
  const Rupture r1 = RuptureOf(-1, -30, 100);
  EXPECT_FLOAT_EQ(r1.Velocity, 0);
  EXPECT_FLOAT_EQ(r1.Azimuth, 330);
  EXPECT_FLOAT_EQ(r1.Plunge, 90);
  EXPECT_FLOAT_EQ(RuptureOf(2, 400, 0).Azimuth, 360);

  Array1<bool, 40> used;
  EXPECT_EQ(TakePlotPosition(100, used), 5);
  EXPECT_EQ(TakePlotPosition(100, used), 23);  // a taken: b
  used(6) = used(24) = true;
  EXPECT_EQ(TakePlotPosition(100, used), 7);   // both taken: both move on
  EXPECT_EQ(TakePlotPosition(-30, used), 14);  // as 330 degrees
  EXPECT_EQ(TakePlotPosition(720, used), 1);
  used.Fill(true);
  EXPECT_EQ(TakePlotPosition(10, used), 0);  // every position taken: not plotted

  Seismogram s;
  s.DataPoints = 100;
  s.SynthPoints = 30;
  s.Po1 = 0;
  s.Po2 = 90;
  s.WindowLength = 50;
  ClampStationWindow(s);
  EXPECT_EQ(s.Po1, 1);
  EXPECT_EQ(s.WindowLength, 10);
  EXPECT_EQ(EditorPlaceOf(39).page, 1);
  EXPECT_EQ(EditorDown(19, 50), 20);
  EXPECT_EQ(EditorDown(50, 50), 1);
  EXPECT_EQ(EditorUp(20), 20);  // the first row of column 2
}

// Only seismograms in use make their phase-data type present.
TEST(SetupRules, PhaseDataFlagsFollowTheSeismogramsInUse) {
  struct Case {
    std::vector<std::pair<Pdt, bool>> seismograms;  // type, in use
    bool p, sh, longPeriod, shortPeriod, gdsn;
  };
  const Case cases[] = {
      {{{Pdt::WWLP, true}, {Pdt::GDSP, false}}, true, false, true, false, false},
      {{{Pdt::GDLS, true}, {Pdt::WWSP, true}}, true, true, true, true, true},
      {{{Pdt::GDSP, true}}, true, false, false, true, true},
      {{{Pdt::WWLS, false}}, false, false, false, false, false},
  };
  for (const Case& k : cases) {
    Array1<Seismogram, kMaxSeismograms> seis;
    Array1<PhaseDataKind, kMaxPdt> pdt;
    pdt(Code(Pdt::GDBP)).PdtPresent = true;  // left from an earlier read
    DataSet data;
    PlotSettings plot;
    int n = 0;
    for (const auto& [type, inUse] : k.seismograms) {
      seis(++n).StationTypeCode = type;
      seis(n).InUse = inUse;
    }
    SetPdtFlags(seis, n, pdt, data, plot);
    const std::string name = FnTypeName(Code(k.seismograms.front().first));
    EXPECT_FALSE(pdt(Code(Pdt::GDBP)).PdtPresent) << name;
    EXPECT_EQ(plot.PlotPhase(1), k.p) << name;
    EXPECT_EQ(plot.PlotPhase(2), k.sh) << name;
    EXPECT_EQ(data.HasLongPeriod, k.longPeriod) << name;
    EXPECT_EQ(data.HasShortPeriod, k.shortPeriod) << name;
    EXPECT_EQ(data.HasGdsn, k.gdsn) << name;
  }
}

TEST(SetupRules, LayerTopsAreCountedFromTheFirstAndTheSourceTopFollows) {
  SetupFixture f;
  // Two layers: tops 5 and 25 km, other values kept; then water of 4500 m.
  f.Run(
      "l2"
      "5\r\r\r\r"
      "25\r\r\r\r"
      "w4500\r");
  const Crust& crust = f.common->crust;
  EXPECT_EQ(crust.LayerCount, 2);
  EXPECT_FLOAT_EQ(crust.LayerTop(1), 0);
  EXPECT_FLOAT_EQ(crust.LayerTop(2), 20);
  EXPECT_FLOAT_EQ(crust.WaterDepth, 4.5f);
  EXPECT_FLOAT_EQ(crust.SourceTopDepth, 24.5f);
  EXPECT_GE(crust.RayDepth, 24.6f);
  EXPECT_NE(f.Screen().find("N - Number of complete reverberations"), std::string::npos);
}

}  // namespace
}  // namespace krv::testing
