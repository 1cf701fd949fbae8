// Each writer of a file that the user keeps, made to fail halfway (the disk
// full) and at the start (a directory in the file's place): the writer says
// so, the old file stands byte for byte, and nothing is left beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "digitizing/board_menu.h"
#include "launcher/config_file.h"
#include "launcher/config_menu.h"
#include "mainmenu/prm_writer.h"
#include "platform/files.h"
#include "plotting/page.h"
#include "plotting/plot_file.h"
#include "setup/parameter_reader.h"
#include "setup/setup_fixture.h"
#include "shared/ui_fixture.h"
#include "support/file_size_limit.h"

namespace krv::testing {
namespace {

namespace fs = std::filesystem;

std::string Get(const fs::path& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Runs a writer that reports on the screen; true when it wrote.
bool OnScreen(const std::function<bool(Ui&)>& write, std::string keys = "\r\r\r") {
  UiFixture f(std::move(keys));
  try {
    return write(f.ui);
  } catch (const ProgramExit&) {
    return false;
  }
}

struct Writer {
  const char* name;
  std::string file;  // in the folder, which is also drive C:
  std::function<bool(SetupFixture&)> write;
};

bool WritePlot(const std::string& file, bool append) {
  auto page = plot::MakePlotFilePage(plot::PlotLanguage::PostScript, false);
  append ? page->OpenToAppend(file) : page->Open(file);
  if (!append) page->WriteHeader();
  page->Line(0, 0, 100, 50, plot::kPenData);
  return page->Close().ok();
}

std::vector<Writer> Writers() {
  return {
      {"ParameterFile", "out.prm",
       [](SetupFixture& f) { return SaveParameterFile(*f.common, "out.prm").ok(); }},
      {"PlotFile", "out.ps", [](SetupFixture&) { return WritePlot("out.ps", false); }},
      {"PlotFileAppended", "out.ps",
       [](SetupFixture&) {
         if (!fs::exists("out.ps") && !WritePlot("out.ps", false)) return false;
         return WritePlot("out.ps", true);
       }},
      {"PlotPageCopied", "out.phm",
       [](SetupFixture&) {
         return plot::SavePlotPage("out.phm", "page.tmp", plot::PlotLanguage::PostScript, false)
             .ok();
       }},
      {"TabletProfile", "dig.set",
       [](SetupFixture&) {
         return OnScreen([](Ui& ui) { return WriteDigSet(ui, BoardProfile{}); });
       }},
      // D saves and leaves the menu; after a failure Esc and Y leave it.
      // Each save has an aspect ratio of its own, so that the file shows
      // whether it was written.
      {"Configuration", "krv.set",
       [](SetupFixture&) {
         static int saves = 0;
         return OnScreen(
             [](Ui& ui) {
               ui.config.AspectRatio = static_cast<float>(++saves);
               ConfigMenu(ui);
               return Get("krv.set") == FormatConfigFile(ui.config);
             },
             "dy\r\x1by");
       }},
  };
}

class FailedWrite : public ::testing::TestWithParam<Writer> {};

TEST_P(FailedWrite, LeavesTheOldFileAsItWasAndSaysSo) {
  const Writer& w = GetParam();
  SetupFixture f;
  const std::optional<std::string> root =
      std::getenv("KRV_ROOT") ? std::optional<std::string>(std::getenv("KRV_ROOT")) : std::nullopt;
  ::setenv("KRV_ROOT", f.Folder().c_str(), 1);
  {
    std::vector<std::string> lines;
    ASSERT_TRUE(
        files::ReadLines(std::string(KRV_SOURCE_DIR) + "/tests/setup/data/ocean.prm", lines));
    f.common->protocol.NewPrefix = true;
    ASSERT_TRUE(ReadParameterLines(lines, "ocean.prm", *f.common).ok());
  }
  ASSERT_TRUE(files::ReplaceFile("page.tmp", std::string(2000, 'p') + "\nshowpage\n").ok());
  const fs::path target = fs::path(f.Folder()) / w.file;

  ASSERT_TRUE(w.write(f)) << "the writer does not write without a fault";
  const std::string old = Get(target);
  ASSERT_FALSE(old.empty());
  const std::set<std::string> before = Entries(f.Folder());
  {
    FileSizeLimit full(32);
    EXPECT_FALSE(w.write(f)) << "a write cut short passed as done";
  }
  EXPECT_EQ(Get(target), old);
  EXPECT_EQ(Entries(f.Folder()), before);  // no temporary left beside it

  fs::remove(target);
  fs::create_directory(target);
  EXPECT_FALSE(w.write(f)) << "a write over a directory passed as done";
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_TRUE(fs::is_empty(target));
  fs::remove(target);
  EXPECT_EQ(Entries(f.Folder()).count(w.file), 0u);

  if (root)
    ::setenv("KRV_ROOT", root->c_str(), 1);
  else
    ::unsetenv("KRV_ROOT");
}

void PrintTo(const Writer& w, std::ostream* out) { *out << w.name; }

INSTANTIATE_TEST_SUITE_P(EveryWriter, FailedWrite, ::testing::ValuesIn(Writers()),
                         [](const ::testing::TestParamInfo<Writer>& row) {
                           return row.param.name;
                         });

}  // namespace
}  // namespace krv::testing
