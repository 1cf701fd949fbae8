// The set-up program run on the console model with scripted keys, in a
// folder of its own that holds the case files, with its temporary files in
// a folder below it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "platform/console.h"
#include "platform/files.h"
#include "setup/krvmain.h"
#include "shared/sample_store.h"
#include "support/program_run.h"

namespace krv::testing {

inline std::string DataPath(const std::string& name) {
  return std::string(KRV_TEST_DATA) + "/" + name;
}

// Where a copy of the shared folder stands beside the sources, for files
// that may not be committed; empty when it is not there.
inline std::string SharedPath(const std::string& name) {
  const std::filesystem::path p = std::filesystem::path(KRV_SOURCE_DIR) / ".." / "shared" / name;
  return std::filesystem::exists(p) ? p.string() : std::string();
}

using SetupRun = ProgramRun;

class SetupFixture {
 public:
  SetupFixture() {
    static int serial = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("krvmain-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(dir_ / "tmp");
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    common = std::make_unique<ChainCommon>();
    ChainCommon& c = *common;
    c.config.TempDir = (dir_ / "tmp").string() + "/";
    c.config.ProgramDir = (dir_ / "bin").string() + "/";
    ApplyCommonDefaults(c);
    ConfigureVga(c);
  }
  ~SetupFixture() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  SetupFixture(const SetupFixture&) = delete;
  SetupFixture& operator=(const SetupFixture&) = delete;

  // Copies a file into the working folder under its own name.
  void Place(const std::string& path, const std::string& as = {}) {
    const std::filesystem::path from(path);
    std::filesystem::copy_file(from, dir_ / (as.empty() ? from.filename().string() : as),
                               std::filesystem::copy_options::overwrite_existing);
  }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(files::ReplaceFile((dir_ / name).string(), text).ok());
  }
  std::string Folder() const { return dir_.string(); }

  SetupRun Run(std::string keys) {
    return RunScripted(console, freeMemory, std::move(keys), RunKrvMain, *common);
  }

  // R with both files of a case, then C: Enter takes the key offered
  // after a read, or ends a note shown after it.
  SetupRun Load(const std::string& prm, const std::string& inv, const std::string& more = "\rc") {
    return Run("r" + prm + "\r" + inv + "\r" + more);
  }

  std::string Screen() const {
    std::string text;
    for (int r = 1; r <= console->screen().Rows(); ++r) {
      for (int col = 1; col <= console->screen().Cols(); ++col) {
        text += static_cast<char>(console->screen().At(r, col).ch);
      }
      text += '\n';
    }
    return text;
  }

  std::unique_ptr<ChainCommon> common;
  std::unique_ptr<Console> console;
  long freeMemory = 1L << 26;

 private:
  std::filesystem::path dir_;
  std::filesystem::path saved_;
};

// Every trace of the stores as the inversion reaches them.
struct StoreSnapshot {
  std::vector<std::vector<float>> observed, synthetic, elementary, responses;
  std::vector<float> gains;
  bool operator==(const StoreSnapshot&) const = default;
};

inline StoreSnapshot Snapshot(ChainCommon& c) {
  StoreSnapshot snap;
  for (int i = 1; i <= c.data.StationCount; ++i) {
    const Seismogram& s = c.seis(i);
    std::vector<float> x(static_cast<std::size_t>(s.DataPoints));
    EXPECT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Fetch, 0, i, x).ok());
    snap.observed.push_back(x);
    EXPECT_TRUE(GetSeismogramSamples(c.stores, c.seis, StoreMode::Fetch, 1, i, x).ok());
    snap.synthetic.push_back(x);
    for (int comp = 1; comp <= (FnIsP(s) ? 2 : 1); ++comp) {
      EXPECT_TRUE(GetSyntheticSamples(c.stores, c.seis, StoreMode::Fetch, i, comp, x).ok());
      snap.elementary.push_back(x);
    }
    const auto r = c.stores.InstResponses.Span(s.StoreOffset + 1, s.DataPointsCopy);
    snap.responses.emplace_back(r.begin(), r.end());
    snap.gains.push_back(s.Gain);
  }
  return snap;
}

}  // namespace krv::testing
