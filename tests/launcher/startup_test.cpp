// The start of the entry programs: the banner, the reading of \krv.set, and
// the directory checks that only KRV makes.
#include "launcher/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "launcher/krv.h"
#include "platform/files.h"
#include "support/entry_fixture.h"

namespace krv {
namespace {

class StartUp : public testing::EntryFixture {
 protected:
  // Starts an entry program of that title and version; the exit status, -1
  // when the start-up returned.
  int Start(const std::string& title, const std::string& version, std::string keys = {}) {
    return Run(
        [&](Console& console) {
          Ui ui(console, config);
          StartEntryProgram(ui, title, version);
        },
        std::move(keys));
  }
  bool Shows(const std::string& text) const { return ScreenText().find(text) != std::string::npos; }

  DisplayConfig config;
};

TEST_F(StartUp, TheBannerShowsTheVersionLineOnlyWhenThereIsOne) {
  ASSERT_EQ(Start("KRVDIG", "1.0"), -1);
  EXPECT_NE(Row(3).find("Welcome to KRVDIG"), std::string::npos) << ScreenText();
  EXPECT_NE(Row(4).find("<Version 1.0>"), std::string::npos) << ScreenText();
  EXPECT_NE(Row(5).find("by"), std::string::npos);
  EXPECT_EQ(config.ScreenType, 4);
  EXPECT_EQ(config.YMax, 479);

  ASSERT_EQ(Start("KRVLIST", ""), -1);
  EXPECT_NE(Row(3).find("Welcome to KRVLIST"), std::string::npos);
  EXPECT_FALSE(Shows("<Version"));
}

// A plot screen left by an earlier run goes at every start; a data program
// accepts any program directory.
TEST_F(StartUp, AScreenLeftBehindIsDeletedAndOnlyKrvChecksItsDirectory) {
  Put(root_ / "tmp" / "screen.tmp", "old plot");
  ASSERT_EQ(Start("KRVPREV", ""), -1);
  EXPECT_FALSE(std::filesystem::exists(root_ / "tmp" / "screen.tmp"));

  // The keys run out at the message's key wait.
  EXPECT_EQ(Start("KRV", "Beta 1.31"), 3);
  EXPECT_TRUE(Shows("/ is invalid path or drive for program files")) << ScreenText();
  Put(root_ / "krv", "");  // KRV.EXE finds the program
  EXPECT_EQ(Start("KRV", "Beta 1.31"), -1);
  EXPECT_NE(Row(3).find("Welcome to KRV"), std::string::npos);
}

// Without \krv.set the menu is entered; a saved file is read again at once.
TEST_F(StartUp, AMissingFileLeadsToTheMenuUntilOneIsSaved) {
  std::filesystem::remove(root_ / "krv.set");
  EXPECT_EQ(Start("KRVGDSN", ""), 3);
  EXPECT_TRUE(Shows("KRVGDSN config file not found. Entering installation menu")) << ScreenText();

  // Any key, then the type, and D saves: the banner follows with the type read back.
  EXPECT_EQ(Start("KRVGDSN", "", " s2dy"), -1);
  EXPECT_TRUE(std::filesystem::exists(root_ / "krv.set"));
  EXPECT_EQ(config.ScreenType, 2);
  EXPECT_EQ(config.YMax, 349);
  EXPECT_NE(Row(3).find("Welcome to KRVGDSN"), std::string::npos) << ScreenText();
}

// KRV lays out the block once; back from the set-up menu with key "e" it
// runs only the menu, and the spooled files keep the directory of the first
// start.
TEST_F(StartUp, AReturnForTheMenuKeepsTheBlockAndTheSpoolDirectory) {
  Put(root_ / "krv", "");
  ChainCommon common;
  std::optional<ChainProgram> next;
  auto krv = [&](Console& console) { next = KrvStartUp(console, common); };
  ASSERT_EQ(Run(krv, " "), -1);
  EXPECT_EQ(next, ChainProgram::KrvMain);
  const std::string firstTemp = (root_ / "tmp").string() + "/";
  EXPECT_EQ(common.stores.GfxiTmpName, firstTemp + "gfxi.tmp");
  EXPECT_TRUE(common.protocol.LauncherRan);

  std::filesystem::create_directories(work_ / "t2");
  common.protocol.LastMenuKey = 'e';
  common.data.StationCount = 7;
  common.sources(1).Moment = 5E19f;
  next.reset();
  ASSERT_EQ(Run(krv, "t" + (work_ / "t2").string() + "\rdy"), -1);
  EXPECT_EQ(next, ChainProgram::KrvMain);
  EXPECT_NE(common.config.TempDir, firstTemp);
  EXPECT_NE(common.config.TempDir.find("t2/"), std::string::npos) << common.config.TempDir;
  EXPECT_EQ(common.stores.GfxiTmpName, firstTemp + "gfxi.tmp");
  EXPECT_EQ(common.stores.SeisTmpName, firstTemp + "seis.tmp");
  EXPECT_EQ(common.data.StationCount, 7);
  EXPECT_EQ(common.sources(1).Moment, 5E19f);
}

// A new temporary folder takes along what the set-up keeps of the data
// read there, so that the set-up goes on without reading them again.
TEST_F(StartUp, ANewTemporaryFolderTakesTheResponseFilesOfTheDataRead) {
  Put(root_ / "krv", "");
  ChainCommon common;
  auto krv = [&](Console& console) { (void)KrvStartUp(console, common); };
  ASSERT_EQ(Run(krv, " "), -1);
  Put(root_ / "tmp" / "instcons.tmp", "blocks");
  Put(root_ / "tmp" / "amps.tmp", "arrivals");
  common.protocol.NoDataRead = false;
  common.protocol.LastMenuKey = 'e';
  std::filesystem::create_directories(work_ / "t2");
  ASSERT_EQ(Run(krv, "t" + (work_ / "t2").string() + "\rdy"), -1);
  std::string moved;
  ASSERT_TRUE(files::ReadText((work_ / "t2" / "instcons.tmp").string(), moved).ok());
  EXPECT_EQ(moved, "blocks");
  ASSERT_TRUE(files::ReadText((work_ / "t2" / "amps.tmp").string(), moved).ok());
  EXPECT_EQ(moved, "arrivals");
  EXPECT_FALSE(std::filesystem::exists(work_ / "t2" / "inst.tmp"));  // there was none
  EXPECT_FALSE(common.protocol.NoDataRead);
}

}  // namespace
}  // namespace krv
