// A case of the shared set loaded by the set-up program, with synthetics
// put into the store the way the inversion leaves them, and the plotting
// program run on it by keys in a folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "common/tensor.h"
#include "mainmenu/source_geometry.h"
#include "platform/console.h"
#include "platform/files.h"
#include "plotting/plot_program.h"
#include "plotting/plot_test_support.h"
#include "setup/krvmain.h"
#include "shared/sample_store.h"

namespace krv::plot::testing {

inline std::string CaseFile(const std::string& name) {
  return std::string(KRV_SOURCE_DIR) + "/tests/formats/data/cases/" + name;
}

struct ProgramRun {
  std::optional<ChainProgram> next;
  std::optional<int> exitStatus;
};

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
    c.config.ProgramTitle = "KRV";
    c.config.ScreenType = 4;
    c.config.XMax = 639;
    c.config.YMax = 479;
    c.config.TextRows = 30;
    c.config.AspectRatio = 1;
    c.config.GraphColours = {0, 14, 12, 15};
    const int pairs[6][2] = {{3, 0}, {14, 0}, {1, 3}, {10, 0}, {0, 4}, {0, 3}};
    for (int k = 1; k <= 6; ++k) {
      c.config.TextColours(1, k) = pairs[k - 1][0];
      c.config.TextColours(2, k) = pairs[k - 1][1];
    }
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

  // The synthetic of each seismogram in use: its observed trace from the
  // alignment sample on, 0.8 times as large, as if the inversion had fitted
  // it; the amplitude factor and norms as the inversion leaves them.
  void PutSynthetics() {
    ChainCommon& c = *common;
    for (int i = 1; i <= c.data.StationCount; ++i) {
      Seismogram& s = c.seis(i);
      std::vector<float> observed(static_cast<std::size_t>(s.DataPoints));
      ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Fetch, 0, i, observed).ok());
      std::vector<float> synthetic(static_cast<std::size_t>(s.SynthPoints), 0.0f);
      double sum = 0;
      for (int k = 1; k <= s.SynthPoints; ++k) {
        const int from = s.Po2 + k - 1;
        if (from >= 1 && from <= s.DataPoints) {
          const float sign = s.Polarity == -1 ? -1.0f : 1.0f;
          synthetic[static_cast<std::size_t>(k - 1)] =
              0.8f * sign * observed[static_cast<std::size_t>(from - 1)];
        }
        sum +=
            synthetic[static_cast<std::size_t>(k - 1)] * synthetic[static_cast<std::size_t>(k - 1)];
      }
      ASSERT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 1, i, synthetic).ok());
      s.AmplitudeFactor = 1;
      s.SynthRms = static_cast<float>(std::sqrt(sum) * s.Magnification);
    }
    c.protocol.RunCount = 1;
  }

  // The sources that made the case's seismograms (shared/cases/README.md),
  // as an inversion that found them would leave them.
  void PutTrueSources(const std::string& name) {
    ChainCommon& c = *common;
    const double deg = kPi / 180;
    const auto doubleCouple = [&](int s, double strike, double dip, double rake, double depth,
                                  double moment) {
      Source& source = c.sources(s);
      source.SourceParams(1) = static_cast<float>(strike * deg);
      source.SourceParams(2) = static_cast<float>(dip * deg);
      source.SourceParams(3) = static_cast<float>(rake * deg);
      source.SourceParams(4) = static_cast<float>(depth - c.crust.SourceTopDepth);
      const Array1<double, 6> m = DoubleCoupleTensor(strike * deg, dip * deg, rake * deg, 0);
      for (int k = 1; k <= 6; ++k) source.SourceParams(7 + k) = static_cast<float>(m(k));
      source.Moment = static_cast<float>(moment);
    };
    if (name == "krvtest") doubleCouple(1, 40, 55, 70, 15, 3.0e18);
    if (name == "doublet") {
      ASSERT_EQ(c.inversion.SourceCount, 2);
      doubleCouple(1, 300, 70, 160, 12, 5.0e18);
      doubleCouple(2, 280, 50, 110, 16, 4.0e18);
      c.sources(2).SourceParams(5) = 9;
      c.sources(2).SourceParams(6) = 20;
      c.sources(2).SourceParams(7) = static_cast<float>(300 * deg);
    }
    if (name == "tensor") {
      ASSERT_TRUE(c.inversion.MomentTensorMode);
      Source& source = c.sources(1);
      const float m[6] = {-0.958f, 0.319f, 0.639f, 0.373f, -0.319f, 0.213f};
      for (int k = 1; k <= 6; ++k) source.SourceParams(7 + k) = m[k - 1];
      source.SourceParams(4) = static_cast<float>(20 - c.crust.SourceTopDepth);
      source.Moment = 4.0e18f;
      TensorNormalise(source.SourceParams, source.Moment, kNoHeldElement);
      ASSERT_TRUE(MechanismFromTensor(false, source).ok());
    }
  }

  template <class Program>
  ProgramRun Run(Program program, std::string keys) {
    console = std::make_unique<Console>(MakeScriptFrontEnd(std::move(keys)),
                                        std::make_unique<FixedClock>());
    console->SetFreeMemoryForTest(freeMemory);
    ProgramRun run;
    try {
      run.next = program(*console, *common);
    } catch (const ProgramExit& exit) {
      run.exitStatus = exit.status;
    }
    return run;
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
