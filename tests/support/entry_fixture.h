// An entry program run on the console model with scripted keys and a set
// clock, in a drive C: and a current directory of its own that hold a VGA
// configuration; both are removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/console.h"
#include "support/program_run.h"

namespace krv::testing {

class EntryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::string scratch = (fs::temp_directory_path() / "krv-entry-XXXXXX").string();
    ASSERT_NE(::mkdtemp(scratch.data()), nullptr);
    top_ = scratch;
    root_ = top_ / "root";
    work_ = top_ / "work";
    fs::create_directories(root_ / "tmp");
    fs::create_directories(work_);
    Put(root_ / "krv.set", VgaKrvSet(root_.string(), (root_ / "tmp").string()));
    ::setenv("KRV_ROOT", root_.c_str(), 1);
    previous_ = fs::current_path();
    fs::current_path(work_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(top_);
  }

  // Runs the program until it ends; the exit status (3 when the keys ran out).
  int Run(const std::function<void(Console&)>& program, std::string keys) {
    return RunOn(MakeScriptFrontEnd(std::move(keys)), program);
  }
  int RunOn(std::unique_ptr<FrontEnd> frontEnd, const std::function<void(Console&)>& program) {
    console_ = std::make_unique<Console>(std::move(frontEnd), std::make_unique<FixedClock>());
    console_->SetFreeMemoryForTest(1 << 24);
    try {
      program(*console_);
    } catch (const ProgramExit& exit) {
      return exit.status;
    }
    return -1;
  }

  std::string Row(int r) const {
    std::string text;
    for (int col = 1; col <= console_->screen().Cols(); ++col) {
      text += static_cast<char>(console_->screen().At(r, col).ch);
    }
    return text;
  }
  // Every row of the last screen, one after the other.
  std::string ScreenText() const {
    std::string text;
    for (int r = 1; r <= console_->screen().Rows(); ++r) text += Row(r) + "\n";
    return text;
  }

  static void Put(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Get(const std::filesystem::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
  }

  std::filesystem::path top_, root_, work_, previous_;
  std::unique_ptr<Console> console_;
};

}  // namespace krv::testing
