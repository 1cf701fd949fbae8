#include "stationlist/krvlist.h"

#include <gtest/gtest.h>

#include "interpolation/program_fixture.h"

namespace krv {
namespace {

using testing::ProgramFixture;

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Two events of a file around a line that is none: the report holds both,
// the bad line is shown and passed over.
TEST(KrvList, ListsTheEventsOfAFileIntoTheReport) {
  ProgramFixture f;
  f.WriteFile("events.dat",
              "9105231230150 3500 14000 33Honshu\nnot an event line at all\n"
              "910524 0 0  0-1000 12000  0\n");
  const std::string choose = " iEVENTS.DAT\roOUT.LST\rb";
  EXPECT_EQ(f.Run(RunKrvList, choose), 3);  // the keys end at the "Saving" wait
  const std::string screen = f.ScreenText();
  EXPECT_NE(screen.find("Processing 910523"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Not a valid event not an event line at all"), std::string::npos);
  EXPECT_NE(screen.find("Processing 910524"), std::string::npos);
  EXPECT_NE(screen.find("Saving OUT.LST -"), std::string::npos);

  const std::string report = f.ReadFile("OUT.LST");
  EXPECT_EQ(report.rfind("Event      Latitude Longitude     Depth  Origin Time", 0), 0u);
  EXPECT_NE(report.find("\n910523       35.000   140.000    33.000   12:30:15.0"),
            std::string::npos);
  EXPECT_NE(report.find("Page\n910524      -10.000   120.000     0.000    0: 0: 0.0"),
            std::string::npos);
  EXPECT_EQ(CountOf(report, "Stat.  N"), CountOf(report, "\f\n") + 1);
  // Again, now replacing the report when asked, to the end.
  EXPECT_EQ(f.Run(RunKrvList, " iEVENTS.DAT\roOUT.LST\ryb qy"), 0);
  EXPECT_EQ(f.ReadFile("OUT.LST"), report);
}

// Orders by azimuth and by distance sort again for every event.
TEST(KrvList, SortsForEachEventByAzimuth) {
  ProgramFixture f;
  f.WriteFile("events.dat", "9105231200  0 3500 14000 33\n9105241200  0-1000 12000  0\n");
  EXPECT_EQ(f.Run(RunKrvList, " s4iEVENTS.DAT\roOUT.LST\rb"), 3);
  const std::string screen = f.ScreenText();
  EXPECT_EQ(CountOf(screen, " Sorting...\n\nProcessing 9105"), 2) << screen;
}

TEST(KrvList, KeyboardEventOntoTheScreen) {
  ProgramFixture f;
  // Date, hour, minute, second, latitude, longitude, depth; the list stays
  // up until a key asks for the next event.
  const std::string keys = " oCON\rb910523\r12\r30\r15\r35\r140\r33\r";
  EXPECT_EQ(f.Run(RunKrvList, keys), 3);
  const std::string screen = f.ScreenText();
  EXPECT_NE(screen.find("\nPMG  150     44.68    169.93    351.63"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Press any key to continue"), std::string::npos) << screen;
  EXPECT_FALSE(f.Exists("STALIST.OUT"));
}

TEST(KrvList, AskedBeforeAReportReplacesAFile) {
  ProgramFixture f;
  f.WriteFile("OUT.LST", "earlier work\n");
  EXPECT_EQ(f.Run(RunKrvList, " oOUT.LST\rn"), 3);
  EXPECT_NE(f.ScreenText().find("STALIST.OUT"), std::string::npos);
  EXPECT_EQ(f.ReadFile("OUT.LST"), "earlier work\n");
}

// The table chosen with T gives the times of the report.
TEST(KrvList, TravelTimeTableChosenForTheReport) {
  ProgramFixture f;
  f.WriteFile("events.dat", "9105231200  0 3500 14000 33\n");
  EXPECT_EQ(f.Run(RunKrvList, " iEVENTS.DAT\roOUT.LST\rb"), 3);
  const std::string jeffreysBullen = f.ReadFile("OUT.LST");
  EXPECT_EQ(f.Run(RunKrvList, " t2iEVENTS.DAT\roOUT.LST\ryb"), 3);
  const std::string iasp91 = f.ReadFile("OUT.LST");
  ASSERT_EQ(iasp91.size(), jeffreysBullen.size());  // the same stations
  EXPECT_NE(iasp91, jeffreysBullen);
}

}  // namespace
}  // namespace krv
