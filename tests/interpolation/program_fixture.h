// An entry program run on the console model with scripted keys, in a
// working folder of its own, with drive C: holding a VGA \krv.set whose
// program directory is the build's, where the data files are.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/console.h"
#include "platform/screen.h"
#include "support/program_run.h"

namespace krv::testing {

class ProgramFixture {
 public:
  ProgramFixture() {
    const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    work_ = std::filesystem::temp_directory_path() /
            ("krv-program-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(work_);
    std::filesystem::create_directories(work_ / "root" / "tmp");
    std::ofstream set(work_ / "root" / "krv.set");
    set << VgaKrvSet(KRV_BIN_DIR, (work_ / "root" / "tmp").string());
    set.close();
    ::setenv("KRV_ROOT", (work_ / "root").c_str(), 1);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(work_);
  }
  ~ProgramFixture() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(work_);
  }
  ProgramFixture(const ProgramFixture&) = delete;
  ProgramFixture& operator=(const ProgramFixture&) = delete;

  // Runs the program until it ends; the exit status (3 when the keys ran out).
  int Run(const std::function<void(Console&)>& program, std::string keys) {
    return RunScripted(console_, 1 << 24, std::move(keys), program).exitStatus.value_or(-1);
  }

  std::string ScreenText() const { return krv::ScreenText(console_->screen()); }
  const Screen& screen() const { return console_->screen(); }

  const std::filesystem::path& Work() const { return work_; }
  std::filesystem::path TempDir() const { return work_ / "root" / "tmp"; }

  void WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream out(work_ / name, std::ios::binary);
    out << text;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(work_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(work_ / name); }

 private:
  std::filesystem::path work_;
  std::filesystem::path previous_;
  std::unique_ptr<Console> console_;
};

}  // namespace krv::testing
