#include "mainmenu/prm_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/chain_common.h"
#include "formats/prm_file.h"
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

}  // namespace
}  // namespace krv
