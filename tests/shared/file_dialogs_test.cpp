/*
 * Drives the file dialogs of Ui with scripted keys against real files in a temporary folder, and
 * checks return values, the names handed back and the screen. A test creates the files it needs,
 * then builds a UiFixture whose key string holds the whole conversation. Waiting for a key after
 * the string has run out ends in ProgramExit and fails the test, so a fixture built without keys
 * also proves that the dialog asked nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "ui_fixture.h"

namespace krv {
namespace {

using testing::UiFixture;

// A cursor key arrives as a NUL followed by its scan code. The array has no terminator and begins
// with NUL, so it must go into std::string with the explicit length 2.
constexpr char kDown[] = {'\0', 80};
constexpr char kPgDn[] = {'\0', 81};

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("krv-dialogs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    // The dot in the folder name makes sure that "pkd" still counts as a name without extension
    // when the path before it contains a dot.
    std::filesystem::create_directories(dir_ / "ev.d");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Touch(const std::string& name) { std::ofstream(dir_ / "ev.d" / name) << "x\n"; }
  std::string Folder() const { return (dir_ / "ev.d").string() + "/"; }

  std::filesystem::path dir_;
};

TEST_F(FileDialogs, NameWithoutExtensionOffersASortedListAndTakesTheChoice) {
  Touch("PKD.PRM");
  Touch("PKD.INV");
  Touch("other.inv");
  UiFixture f(std::string(kDown, 2) + "\r");
  std::string name = Folder() + "pkd";
  // The list holds PKD.INV, then PKD.PRM; one Down and Enter take the second.
  EXPECT_TRUE(f.ui.OpenFileChecked(name, -1));
  EXPECT_TRUE(name.ends_with("PKD.PRM")) << name;
  EXPECT_TRUE(files::Exists(name));

  UiFixture esc("\x1b");
  name = Folder() + "pkd";
  EXPECT_FALSE(esc.ui.OpenFileChecked(name, -1));
}

TEST_F(FileDialogs, WildcardsAreRefusedInModeZeroWhateverTheAnswer) {
  Touch("A.INV");
  UiFixture yes("y\r");
  std::string name = Folder() + "*.inv";
  EXPECT_EQ(yes.ui.ResolveFileName(name, 0), 2);
  UiFixture no("n");
  name = Folder() + "*.inv";
  EXPECT_EQ(no.ui.ResolveFileName(name, 0), 2);
  UiFixture quiet;
  EXPECT_EQ(quiet.ui.ResolveFileName(name, 2), -2);
}

TEST_F(FileDialogs, MissingFileOffersRetryRenameAbort) {
  Touch("B.INV");
  UiFixture f("f" + Folder() + "b.inv\r");
  std::string name = Folder() + "a.inv";
  EXPECT_EQ(f.ui.ResolveFileName(name, -1), 0);
  EXPECT_TRUE(name.ends_with("B.INV")) << name;
}

TEST_F(FileDialogs, InvalidDriveWithoutRenameOnlyTellsAndAborts) {
  UiFixture f("x");
  std::string name = "d:\\data\\pkd.inv";
  EXPECT_EQ(f.ui.FileErrorPrompt(files::kInvalidDrive, name, 0), 'A');
  std::string drive;
  UiFixture g("x");
  EXPECT_FALSE(g.ui.CheckDriveReady(drive, name, 0));
  // The drive is handed back, in upper case, even though the check fails.
  EXPECT_EQ(drive, "D:");
}

TEST_F(FileDialogs, OverwriteAsksOnlyForAnExistingFile) {
  Touch("OUT.SUM");
  UiFixture no("n");
  EXPECT_TRUE(no.ui.OverwriteRefused(Folder() + "out.sum"));
  UiFixture yes("y");
  EXPECT_FALSE(yes.ui.OverwriteRefused(Folder() + "out.sum"));
  UiFixture none;
  EXPECT_FALSE(none.ui.OverwriteRefused(Folder() + "new.sum"));
}

TEST(PickFromList, PagesStopAtTheLastFullPage) {
  UiFixture f(std::string(kPgDn, 2) + "\r");
  Vector1<std::string> list(40);
  for (int i = 1; i <= 40; ++i) list(i) = "F" + std::to_string(100 + i);
  f.ui.PrintAt(5, 1, "under the box");
  EXPECT_EQ(f.ui.PickFromList(list, "F*.*", false), 23);
  EXPECT_EQ(f.Text(5, 1, 13), "under the box");
}

TEST(PickFromList, TypedPrefixJumpsAndAMissEmptiesIt) {
  // After "pk" the z matches no entry, yet the choice stays on the first PK name and Enter takes
  // it.
  UiFixture f("pkz\r");
  Vector1<std::string> list(3);
  list(1) = "PLOT.DAT";
  list(2) = "PKE.INV";
  list(3) = "PKD.INV";
  // The position counts in the sorted list, which is left in the caller's vector; before the call
  // entry 1 was PLOT.DAT.
  EXPECT_EQ(f.ui.PickFromList(list, "*.*", true), 1);  // sorted: PKD.INV PKE.INV PLOT.DAT
  EXPECT_EQ(list(1), "PKD.INV");
}

}  // namespace
}  // namespace krv
