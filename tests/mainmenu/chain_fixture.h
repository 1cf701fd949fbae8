// A chain program run on the console model with scripted keys and a set
// clock, over a common block laid out with the launcher's defaults.
#pragma once

#include <memory>
#include <string>

#include "common/chain_common.h"
#include "support/program_run.h"

namespace krv::testing {

using ChainRun = ProgramRun;

struct ChainFixture {
  ChainFixture() : common(std::make_unique<ChainCommon>()) {
    ChainCommon& c = *common;
    ApplyCommonDefaults(c);
    ConfigureVga(c);
    c.config.GraphColours = {0, 4, 5, 6};
  }

  template <class Program>
  ChainRun Run(Program program, std::string keys) {
    return RunScripted(console, 1 << 24, std::move(keys), program, *common);
  }

  // Row r of the screen as text.
  std::string Row(int r) const {
    std::string text;
    for (int col = 1; col <= console->screen().Cols(); ++col) {
      text += static_cast<char>(console->screen().At(r, col).ch);
    }
    return text;
  }
  std::string Text(int r, int c, int n) const {
    return Row(r).substr(static_cast<std::size_t>(c - 1), static_cast<std::size_t>(n));
  }

  std::unique_ptr<ChainCommon> common;
  std::unique_ptr<Console> console;
};

}  // namespace krv::testing
