// A case of the shared set loaded by the set-up program and inverted by the
// inversion program, and the plotting program run on it by keys in a folder
// of its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "inversion/standard_routines.h"
#include "platform/console.h"
#include "platform/files.h"
#include "plotting/plot_program.h"
#include "plotting/plot_test_support.h"
#include "setup/krvmain.h"
#include "shared/sample_store.h"
#include "support/program_run.h"

namespace krv::plot::testing {

inline std::string CaseFile(const std::string& name) {
  return std::string(KRV_SOURCE_DIR) + "/tests/formats/data/cases/" + name;
}

using krv::testing::ProgramRun;

class KrvPlotFixture {
 public:
  explicit KrvPlotFixture(const std::string& folder) : dir_(TestFolder(folder)) {
    std::filesystem::create_directories(dir_ / "tmp");
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    common = std::make_unique<ChainCommon>();
    ChainCommon& c = *common;
    c.config.TempDir = (dir_ / "tmp").string() + "/";
    c.config.ProgramDir = std::string(KRV_BIN_DIR) + "/";
    ApplyCommonDefaults(c);
    c.protocol.LauncherRan = true;
    krv::testing::ConfigureVga(c);
    c.config.TextRows = 30;
    c.config.GraphColours = {0, 14, 12, 15};
  }
  ~KrvPlotFixture() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  KrvPlotFixture(const KrvPlotFixture&) = delete;
  KrvPlotFixture& operator=(const KrvPlotFixture&) = delete;

  const std::filesystem::path& Folder() const { return dir_; }

  // Reads the case's parameter and data files with key R of the set-up
  // menu and continues (C) to the hand-over.
  void Load(const std::string& name) {
    for (const char* ext : {".prm", ".inv"}) {
      std::filesystem::copy_file(CaseFile(name + ext), dir_ / (name + ext),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    const ProgramRun run = Run(RunKrvMain, "r" + name + "\r" + name + "\r\rc");
    ASSERT_EQ(run.next, ChainProgram::KrvMen1) << Screen();
  }

  // Iterations of the inversion program on the model of the case; a key
  // ends its last screen.
  void Invert(int iterations) {
    const ProgramRun run = Run([](Console& con, ChainCommon& c) { return RunKrvIt(con, c); },
                               std::to_string(iterations) + "  ");
    ASSERT_EQ(run.next, ChainProgram::KrvMen1) << Screen();
    ASSERT_GT(common->protocol.RunCount, 0) << Screen();
  }

  template <class Program>
  ProgramRun Run(Program program, std::string keys) {
    return krv::testing::RunScripted(console, freeMemory, std::move(keys), program, *common);
  }

  ProgramRun Plot(std::string keys) { return Run(RunKrvPlot, std::move(keys)); }

  // The pixels of the screen as a picture (ink where the pixel is not the
  // background), and as a PPM file in the colours of the screen to look at.
  Image ScreenPicture(const std::string& ppmName) const {
    static constexpr unsigned char kPalette[16][3] = {
        {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
        {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
        {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    const krv::Screen& screen = console->screen();
    Image image;
    image.width = screen.PixelWidth();
    image.height = screen.PixelHeight();
    std::string ppm =
        "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const int colour = screen.Pixel(x, y) & 15;
        image.grey.push_back(colour == 0 ? 255 : 0);
        ppm.append(reinterpret_cast<const char*>(kPalette[colour]), 3);
      }
    }
    WriteFile(dir_ / ppmName, ppm);
    return image;
  }

  std::string Screen() const { return console ? ScreenText(console->screen()) : std::string(); }

  std::unique_ptr<ChainCommon> common;
  std::unique_ptr<Console> console;
  long freeMemory = 1L << 26;

 private:
  std::filesystem::path dir_;
  std::filesystem::path saved_;
};

}  // namespace krv::plot::testing
