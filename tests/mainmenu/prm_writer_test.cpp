/*
 * Checks the writing of parameter files from a common block, first directly by name and then
 * through the keyed dialogue. The direct test reads a sample file into a block, saves it and
 * compares the two files in parsed form. The dialogue test runs on the scripted console, once with
 * values that fit and once with one that does not, and looks at both the disk and the screen.
 */
#include "mainmenu/prm_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/chain_common.h"
#include "formats/prm_file.h"
#include "mainmenu/chain_fixture.h"
#include "platform/files.h"
#include "setup/parameter_reader.h"

namespace krv {
namespace {

std::vector<std::string> Lines(const std::string& name) {
  std::vector<std::string> lines;
  EXPECT_TRUE(files::ReadLines(name, lines)) << name;
  return lines;
}

TEST(SaveParameterFile, WritesWhatTheSetUpReadsBack) {
  const std::string source = std::string(KRV_SOURCE_DIR) + "/tests/setup/data/doublet.prm";
  auto common = std::make_unique<ChainCommon>();
  ApplyCommonDefaults(*common);
  common->protocol.NewPrefix = true;
  const std::vector<std::string> original = Lines(source);
  ASSERT_TRUE(ReadParameterLines(original, source, *common));

  const auto dir = std::filesystem::temp_directory_path() / "krv-prm-writer";
  std::filesystem::create_directories(dir);
  const std::string written = (dir / "again.prm").string();
  ASSERT_TRUE(SaveParameterFile(*common, written));

  // Both files are parsed and written out by the same writer, so a difference in layout alone does
  // not count, only one that survives parsing.
  PrmFile first, second;
  ASSERT_TRUE(ReadPrmFile(original, source, first));
  ASSERT_TRUE(ReadPrmFile(Lines(written), written, second));
  std::string firstText, secondText;
  ASSERT_TRUE(WritePrmFile(first, firstText));
  ASSERT_TRUE(WritePrmFile(second, secondText));
  EXPECT_EQ(firstText, secondText);

  const Status refused = SaveParameterFile(*common, (dir / "no such folder" / "x.prm").string());
  EXPECT_FALSE(refused.ok());
  std::filesystem::remove_all(dir);
}

// A value that its field cannot hold refuses the write; the reason shows
// whole, with the key to go on, however long it is.
TEST(WriteParameterFile, ARefusalShowsItsReasonAndTheKeyToGoOn) {
  const auto dir = std::filesystem::temp_directory_path() / "krv-prm-refusal";
  std::filesystem::create_directories(dir);
  // The dialogue gets only a bare name, so the file lands in the working directory. An ASSERT
  // before the directory is restored would return early and leave later tests in this one.
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  testing::ChainFixture f;
  std::string prefix;
  const auto write = [&prefix](Console& console, ChainCommon& c) {
    Ui ui(console, c.config);
    WriteParameterFile(ui, c, prefix);
  };
  // No parameter file read: item 9 of the general line is not yet given.
  EXPECT_FALSE(f.Run(write, "m1\r").exitStatus.has_value());
  EXPECT_TRUE(std::filesystem::exists(dir / "m1.prm"));

  // Seven digits for a field of six columns; the same block was written just before, so this value
  // alone causes the refusal.
  f.common->sources(1).AdjustmentMultipliers(1) = 1234567;
  const testing::ChainRun run = f.Run(write, "m2\r");  // the keys run out at the key wait
  std::filesystem::current_path(here);
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_FALSE(std::filesystem::exists(dir / "m2.prm"));
  // Row keeps trailing blanks, so joining the rows restores a message that runs over the screen
  // edge.
  const std::string shown = f.Row(24) + f.Row(25);
  EXPECT_EQ(shown.find(" m2.prm not written: parameter file, multiplier line of source 1: "), 0u)
      << shown;
  EXPECT_NE(shown.find("1234567 does not fit in columns 1-6 Press any key to continue..."),
            std::string::npos)
      << shown;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace krv
