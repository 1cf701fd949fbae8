// A small program to try the plotting program by hand on a case: the set-up
// program reads the case's files and the inversion program runs eight
// iterations, both by scripted keys, and KRVPLOT then runs on the front end
// that KRV_DISPLAY picks.
//   plot_demo FOLDER CASE      (FOLDER holds CASE.prm and CASE.inv)
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "common/chain_common.h"
#include "inversion/standard_routines.h"
#include "platform/console.h"
#include "plotting/plot_program.h"
#include "programs/run_program.h"
#include "setup/krvmain.h"

namespace {

void Configure(krv::ChainCommon& c, const std::string& temp) {
  c.config.TempDir = temp;
  c.config.ProgramDir = std::string(KRV_BIN_DIR) + "/";
  krv::ApplyCommonDefaults(c);
  c.protocol.LauncherRan = true;
  c.config.ProgramTitle = "KRV";
  c.config.ScreenType = 4;
  c.config.XMax = 639;
  c.config.YMax = 479;
  c.config.TextRows = 30;
  c.config.AspectRatio = 1;
  c.config.ColourCapable = true;
  c.config.GraphColours = {0, 14, 12, 15};
  const int pairs[6][2] = {{3, 0}, {14, 0}, {1, 3}, {10, 0}, {0, 4}, {0, 3}};
  for (int k = 1; k <= 6; ++k) {
    c.config.TextColours(1, k) = pairs[k - 1][0];
    c.config.TextColours(2, k) = pairs[k - 1][1];
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plot_demo FOLDER CASE\n");
    return 2;
  }
  std::filesystem::current_path(argv[1]);
  const std::string name = argv[2];
  auto common = std::make_unique<krv::ChainCommon>();
  const std::filesystem::path temp = std::filesystem::current_path() / "tmp";
  std::filesystem::create_directories(temp);
  Configure(*common, temp.string() + "/");
  {
    krv::Console setup(krv::MakeScriptFrontEnd("r" + name + "\r" + name + "\r\rc"),
                       std::make_unique<krv::FixedClock>());
    try {
      if (krv::RunKrvMain(setup, *common) != krv::ChainProgram::KrvMen1) return 1;
    } catch (const krv::ProgramExit&) {
      std::fprintf(stderr, "plot_demo: the set-up program did not read %s\n", name.c_str());
      return 1;
    }
  }
  {
    krv::Console inversion(krv::MakeScriptFrontEnd("8  "), std::make_unique<krv::FixedClock>());
    try {
      krv::RunKrvIt(inversion, *common);
    } catch (const krv::ProgramExit&) {
      std::fprintf(stderr, "plot_demo: the inversion did not end\n");
      return 1;
    }
  }
  return krv::RunProgram([&](krv::Console& console) { krv::RunKrvPlot(console, *common); });
}
