// KRVINT driven by keys as its user drives it, over trace files written by
// the formats' own writers.
#include "interpolation/krvint.h"

#include <gtest/gtest.h>

#include "interpolation/program_fixture.h"
#include "interpolation/trace_fixture.h"

namespace krv {
namespace {

using testing::ProgramFixture;

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// A .DSN of col lpz and a .DIG of pmg lpz, each with a pulse at its P time.
void WriteInputFiles(ProgramFixture& f, bool digEvent = true) {
  testing::PulseTrace gdsn;
  gdsn.station = "col";
  gdsn.lat = 64.9f;
  gdsn.lon = -147.79f;
  gdsn.centre = testing::Predicted(gdsn.lat, gdsn.lon, WavePhase::P);
  gdsn.start = gdsn.centre - 120;
  gdsn.size = 2e-6;
  f.WriteFile("TEST.DSN", Joined(testing::DsnFileLines({testing::DsnPulse(gdsn, 1, 3e8f, 0.95f)})));
  testing::PulseTrace wwssn;  // its position from the station list
  wwssn.station = "pmg";
  wwssn.lat = -9.406f;
  wwssn.lon = 147.159f;
  wwssn.centre = std::round(2 * testing::Predicted(wwssn.lat, wwssn.lon, WavePhase::P)) / 2;
  wwssn.start = wwssn.centre - 100.37;
  std::vector<std::string> dig = testing::DigFileLines({testing::DigPulse(wwssn, 1500)});
  if (!digEvent) dig.erase(dig.begin());
  f.WriteFile("TEST.DIG", Joined(dig));
}

// The keys from the start to the SEISMOGRAM MENU: both input files, then B.
constexpr const char* kToSeismogramMenu = " 1iy\rTEST\ry\r\rb";

TEST(KrvInt, WritesTheSeismogramsChosenAndTheFileReadsBack) {
  ProgramFixture f;
  WriteInputFiles(f);
  // N takes the first trace of the order (pmg lpz, azimuth 107 from the
  // event at (0, 0), before col at 346), F3 writes it, F2 leaves; then col
  // lpz of the GDSN by name, W writes it.
  const std::string keys =
      std::string(kToSeismogramMenu) + "n\r" + std::string("\0=\0<", 4) + "col 12\rwn\x1bqy";
  EXPECT_EQ(f.Run(RunKrvInt, keys), 0) << f.ScreenText();
  const std::string text = f.ReadFile("TEST.inv");
  InvFile file;
  const Status read = ReadInvFile(files::SplitLines(text), "TEST.inv", file);
  ASSERT_TRUE(read.ok()) << read.message() << "\n" << text;
  std::string eventLine;
  ASSERT_TRUE(FormatEventLine(testing::TestEvent(), eventLine).ok());
  EXPECT_EQ(file.Header, eventLine);
  ASSERT_EQ(file.Traces.size(), 2u) << f.ScreenText();
  EXPECT_EQ(file.Traces[0].Station, "pmg");
  EXPECT_EQ(file.Traces[0].Gain, 1500);
  EXPECT_EQ(file.Traces[0].Samples.size(), 120u);  // L + 1 at 0.5 s
  EXPECT_EQ(file.Traces[1].Station, "col");
  EXPECT_EQ(file.Traces[1].Keyword, "PZ");
  EXPECT_EQ(file.Traces[1].Samples.size(), 100u);  // L + 1 at 1 s
}

// Key B does not replace an .INV that the user has not agreed to replace.
TEST(KrvInt, AsksBeforeReplacingAnExistingOutput) {
  ProgramFixture f;
  WriteInputFiles(f);
  f.WriteFile("TEST.inv", "earlier work\n");
  EXPECT_EQ(f.Run(RunKrvInt, std::string(kToSeismogramMenu) + "n"), 3);
  EXPECT_NE(f.ScreenText().find("PARAMETER SETUP MENU"), std::string::npos) << f.ScreenText();
  EXPECT_EQ(f.ReadFile("TEST.inv"), "earlier work\n");
  // Agreeing replaces it with the event line of the input.
  EXPECT_EQ(f.Run(RunKrvInt, std::string(kToSeismogramMenu) + "y"), 3);
  EXPECT_NE(f.ScreenText().find("SEISMOGRAM MENU"), std::string::npos) << f.ScreenText();
  EXPECT_EQ(f.ReadFile("TEST.inv").rfind("910523", 0), 0u);
  // Choosing the file with O and declining to append is agreement.
  f.WriteFile("TEST.inv", "earlier work\n");
  EXPECT_EQ(f.Run(RunKrvInt, " 1iy\rTEST\ry\r\roTEST\rn\rb"), 3);
  EXPECT_NE(f.ScreenText().find("SEISMOGRAM MENU"), std::string::npos) << f.ScreenText();
  EXPECT_EQ(f.ReadFile("TEST.inv").rfind("910523", 0), 0u);
}

// The SEISMOGRAM MENU's choice of the next seismogram: N in the processing
// order (pmg, then col) past skipped ones, F and R to go back, and a typed
// choice of four characters and two digits.
TEST(KrvInt, TheSeismogramMenuChoosesTheNextSeismogram) {
  ProgramFixture f;
  WriteInputFiles(f);
  const std::string skip = "n\rny";  // N, then F2 and yes to the skip question
  struct Case {
    std::string keys;
    std::string shown;
  };
  const Case cases[] = {
      {"n\r", "pmg P WWSSN"},
      {"n\rn", "Data not saved, skip (y/n)"},
      {skip + "n\r", "col P GDSN"},
      {skip + skip + "n\r", "End of list"},
      {skip + skip + "f\rr\r1\rn\r", "pmg P WWSSN"},  // flags cleared, counter back to 0
      {"r\r9\rn\r", "col P GDSN"},                    // the counter stops at the last trace
      {"PMG 11\r", "pmg P WWSSN"},                    // lower-cased
      {"col 14\r", "now at 1"},                       // type 4: the menu again
      {"nabcd\r", "pmg P WWSSN"},                     // five characters: the key N
  };
  for (const Case& c : cases) {
    std::filesystem::remove("TEST.inv");  // a new output each time, with no question
    EXPECT_EQ(f.Run(RunKrvInt, kToSeismogramMenu + c.keys), 3) << c.keys;
    EXPECT_NE(f.ScreenText().find(c.shown), std::string::npos) << c.keys << "\n" << f.ScreenText();
  }
}

// A data file cut inside its tenth seismogram: the nine before the cut are
// drawn, page after page, and the last page says where and why the file
// stopped.
TEST(KrvInt, APlotOfADamagedDataFileShowsWhatReadsBeforeTheDamage) {
  ProgramFixture f;
  std::vector<std::string> lines;
  ASSERT_TRUE(files::ReadLines(KRV_SOURCE_DIR "/data/krvtest.inv", lines).ok());
  ASSERT_EQ(lines[265].substr(0, 4), "st10");  // its station line, then the PZ block
  lines.resize(268);
  f.WriteFile("CUT.INV", Joined(lines));
  const std::string toPlot = " 260\rcut\r";
  EXPECT_EQ(f.Run(RunKrvInt, toPlot), 3);
  std::string screen = f.ScreenText();
  for (const char* shown : {"st01 WWLPd", "st02 GDLPd", "st07 GDLPd", "Press any key..."}) {
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  }
  EXPECT_EQ(screen.find("st08"), std::string::npos) << screen;

  EXPECT_EQ(f.Run(RunKrvInt, toPlot + " "), 3);
  screen = f.ScreenText();
  for (const char* shown :
       {"st08 WWLSd", "st09 WWLPd", " cut.INV line 268: seismogram 10 (st10):"}) {
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  }
  EXPECT_EQ(screen.find("st07"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("st10 "), std::string::npos) << screen;

  // A key after the message goes back to the STARTUP MENU.
  EXPECT_EQ(f.Run(RunKrvInt, toPlot + "  "), 3);
  EXPECT_NE(f.ScreenText().find("STARTUP MENU"), std::string::npos) << f.ScreenText();
}

// A typed hypocentre that does not fit the event line is asked again.
TEST(KrvInt, TypedHypocentreThatDoesNotFitIsAskedAgain) {
  ProgramFixture f;
  WriteInputFiles(f, false);
  const std::string hypocentre =
      "910523\r23\r50\r0\r0\r0\r1000\r"  // 1000 km: 4 digits
      " "                                // the message
      "910523\r23\r50\r0\r0\r0\r33\r";
  EXPECT_EQ(f.Run(RunKrvInt, " 1iy\rTEST\rn\r" + hypocentre + "b"), 3);
  EXPECT_NE(f.ScreenText().find("SEISMOGRAM MENU"), std::string::npos) << f.ScreenText();
  EXPECT_EQ(f.ReadFile("TEST.inv"), "9105232350  0    0     0 33\n");
}

}  // namespace
}  // namespace krv
