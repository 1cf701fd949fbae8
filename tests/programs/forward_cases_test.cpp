// The forward problem of the known cases without noise: the set-up and one
// iteration by keys, run in this process on the console model so that the
// stores can be read afterwards. In every window the synthetic of the model
// in the parameter file must reproduce the seismogram computed by another
// method (plane-wave propagators and reciprocity), under water and in a
// slow layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "inversion/standard_routines.h"
#include "launcher/krv.h"
#include "mainmenu/main_menu.h"
#include "platform/console.h"
#include "setup/krvmain.h"
#include "shared/sample_store.h"

namespace krv {
namespace {

namespace fs = std::filesystem;

ChainProgram Step(ChainProgram program, Console& console, ChainCommon& common) {
  switch (program) {
    case ChainProgram::Krv: return KrvStartUp(console, common);
    case ChainProgram::KrvMain: return RunKrvMain(console, common);
    case ChainProgram::KrvMen1: return RunKrvMen1(console, common);
    case ChainProgram::KrvIt: return RunKrvIt(console, common);
    default: return ChainProgram::End;
  }
}

// A folder with the case's files and a configuration, made current while
// the chain runs on the keys until they run out.
class ChainInFolder {
 public:
  explicit ChainInFolder(const std::string& name) {
    dir_ = fs::temp_directory_path() / ("krv-forward-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "root" / "tmp");
    const std::string cases = std::string(KRV_SOURCE_DIR) + "/tests/setup/data/";
    for (const char* ext : {".prm", ".inv"}) {
      fs::copy_file(cases + name + ext, dir_ / (name + ext));
    }
    std::ofstream(dir_ / "root" / "krv.set") << KRV_BIN_DIR << "/\n"
                                             << (dir_ / "root" / "tmp").string() << "/\n"
                                             << " 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3\n1\n";
    saved_ = fs::current_path();
    fs::current_path(dir_);
    const char* root = std::getenv("KRV_ROOT");
    if (root) savedRoot_ = root;
    hadRoot_ = root != nullptr;
    ::setenv("KRV_ROOT", (dir_ / "root").c_str(), 1);
  }
  ~ChainInFolder() {
    if (hadRoot_) {
      ::setenv("KRV_ROOT", savedRoot_.c_str(), 1);
    } else {
      ::unsetenv("KRV_ROOT");
    }
    std::error_code ignored;
    fs::current_path(saved_, ignored);
    fs::remove_all(dir_, ignored);
  }
  ChainInFolder(const ChainInFolder&) = delete;
  ChainInFolder& operator=(const ChainInFolder&) = delete;

  // The status that ended the chain: 3 when the keys ran out.
  int Run(std::string keys) {
    console = std::make_unique<Console>(MakeScriptFrontEnd(std::move(keys)),
                                        std::make_unique<FixedClock>());
    console->SetFreeMemoryForTest(1L << 26);
    try {
      for (ChainProgram p = ChainProgram::Krv; p != ChainProgram::End;)
        p = Step(p, *console, common);
    } catch (const ProgramExit& exit) {
      return exit.status;
    }
    return 0;
  }

  ChainCommon common;
  std::unique_ptr<Console> console;

 private:
  fs::path dir_, saved_;
  std::string savedRoot_;
  bool hadRoot_ = false;
};

// rms of data minus synthetic over the window of seismogram i, relative to
// the data's, both as the misfit compares them.
double WindowMisfit(ChainCommon& c, int i) {
  const Seismogram& s = c.seis(i);
  const int n = std::min(s.WindowLength, s.DataPoints - s.Po2);
  std::vector<float> data(static_cast<std::size_t>(n)), synthetic(static_cast<std::size_t>(n));
  EXPECT_TRUE(
      GetSeismogramSamples(c.stores, c.seis, StoreMode::FetchScaled, 0, i, data, s.Po2 - 1).ok());
  EXPECT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::FetchScaled, 1, i, synthetic).ok());
  double r2 = 0, d2 = 0;
  for (std::size_t k = 0; k < data.size(); ++k) {
    const double d = data[k] * s.AmplitudeFactor;
    r2 += (d - synthetic[k]) * (d - synthetic[k]);
    d2 += d * d;
  }
  return d2 > 0 ? std::sqrt(r2 / d2) : 1.0;
}

struct ForwardCase {
  const char* name;
  double below;  // largest rms ratio allowed in a window
};

void PrintTo(const ForwardCase& f, std::ostream* out) { *out << f.name; }

class ForwardCases : public ::testing::TestWithParam<ForwardCase> {};

TEST_P(ForwardCases, OneIterationFitsEveryWindow) {
  const ForwardCase& f = GetParam();
  ChainInFolder chain(f.name);
  ASSERT_EQ(chain.Run(" i" + std::string(f.name) + "\rr\r\rci1\r"), 3);
  ChainCommon& c = chain.common;
  ASSERT_GE(c.protocol.RunCount, 1);
  ASSERT_GT(c.data.StationCount, 0);
  for (int i = 1; i <= c.data.StationCount; ++i) {
    if (!c.seis(i).InUse || c.seis(i).NoData || c.seis(i).WindowLength < 2) continue;
    EXPECT_LT(WindowMisfit(c, i), f.below) << c.seis(i).StationName << " (seismogram " << i << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ForwardCases,
                         ::testing::Values(ForwardCase{"ocean", 0.015},
                                           ForwardCase{"layered", 0.025}),
                         [](const ::testing::TestParamInfo<ForwardCase>& run) {
                           return std::string(run.param.name);
                         });

}  // namespace
}  // namespace krv
