// The arrival-time file.
#include "parameters/arrival_times.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "parameters/men2_fixture.h"
#include "platform/files.h"

namespace krv {
namespace {

using testing::SetSeismogram;

// Checks the header line, then one line for each seismogram that has data, with its time as clock
// time counted from the origin day.
TEST(ArrivalTimes, LinesOfTheSeismogramsWithData) {
  ChainCommon c;
  c.data.InvHeader = "900614235950012190 12190 18 late";  // 23:59:50.0
  for (int i = 1; i <= 4; ++i) SetSeismogram(c, i, i == 3 ? Pdt::WWLS : Pdt::WWLP, 0);
  c.seis(1).ArrivalOffset = 20;  // 20 s after the origin: past midnight
  c.seis(1).Po2 = 1;             // exactly the arrival offset
  c.seis(2).NoData = true;       // left out
  c.seis(3).InUse = false;       // written, with 0
  c.seis(3).ArrivalOffset = 4;
  // Four samples past the arrival offset at 0.5 s each, so 50 + 4 + 2 gives 56.00 s.
  c.seis(3).Po2 = 5;                 // 2 s later
  c.seis(4).ArrivalOffset = 9.996f;  // 23:59:59.996 rounds to the next minute, not to 60.00 s
  c.seis(4).Po2 = 1;
  std::string text;
  ASSERT_TRUE(BuildArrivalTimeText(c, text));
  const std::vector<std::string> lines = files::SplitLines(text);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], c.data.InvHeader);
  // After the station name come the in-use flag and a digit that is 1 for the WWLP records and 2
  // for the WWLS one. Past midnight the hour runs on to 24 instead of returning to 0.
  EXPECT_EQ(lines[1], "ST111124 010.00");
  EXPECT_EQ(lines[2], "ST1302235956.00");
  EXPECT_EQ(lines[3], "ST141124 0 0.00");
}

TEST(ArrivalTimes, AnHourTooLargeIsRefusedAndTheDialogueTakesTheTypedName) {
  ChainCommon c;
  c.data.InvHeader = "900614 0 0000 1176 12190 18 x";
  SetSeismogram(c, 1, Pdt::WWLP, 0);
  // 100 hours after an origin at 0:00 needs three digits, but the hour has two columns.
  c.seis(1).ArrivalOffset = 100 * 3600;
  std::string text;
  const Status s = BuildArrivalTimeText(c, text);
  ASSERT_FALSE(s);
  EXPECT_NE(s.message().find("seismogram 1 (ST11)"), std::string::npos) << s.message();

  const std::filesystem::path dir = testing::TestFolder("krvmen2_atd");
  // Clears what an earlier run may have left, which would satisfy the Exists checks below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  testing::Men2Fixture f;
  SetSeismogram(*f.common, 1, Pdt::WWLP, 0);
  f.common->data.IoPrefix = (dir / "quake").string();
  // An empty answer accepts the default name.
  ASSERT_EQ(f.Key('b', "\r").next, ChainProgram::KrvMen1);  // the prefix and .atd
  EXPECT_TRUE(files::Exists((dir / "quake.atd").string()));
  ASSERT_EQ(f.Key('b', (dir / "arr").string() + "\r").next, ChainProgram::KrvMen1);
  EXPECT_TRUE(files::Exists((dir / "arr").string()));  // no extension added
  ASSERT_EQ(f.Key('b', "q\r").next, ChainProgram::KrvMen1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace krv
