// A chain program run on the console model with scripted keys and a set
// clock, over a common block laid out with the launcher's defaults.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "platform/console.h"

namespace krv::testing {

struct ChainRun {
  std::optional<ChainProgram> next;  // the hand-over, when the program made one
  std::optional<int> exitStatus;     // the status, when it ended instead
};

struct ChainFixture {
  ChainFixture() : common(std::make_unique<ChainCommon>()) {
    ChainCommon& c = *common;
    ApplyCommonDefaults(c);
    c.config.ProgramTitle = "KRV";
    c.config.ScreenType = 4;
    c.config.XMax = 639;
    c.config.YMax = 479;
    c.config.AspectRatio = 1;
    c.config.GraphColours = {0, 4, 5, 6};
    const int pairs[6][2] = {{3, 0}, {14, 0}, {1, 3}, {10, 0}, {0, 4}, {0, 3}};
    for (int k = 1; k <= 6; ++k) {
      c.config.TextColours(1, k) = pairs[k - 1][0];
      c.config.TextColours(2, k) = pairs[k - 1][1];
    }
  }

  template <class Program>
  ChainRun Run(Program program, std::string keys) {
    console = std::make_unique<Console>(MakeScriptFrontEnd(std::move(keys)),
                                        std::make_unique<FixedClock>());
    console->SetFreeMemoryForTest(1 << 24);
    ChainRun run;
    try {
      run.next = program(*console, *common);
    } catch (const ProgramExit& exit) {
      run.exitStatus = exit.status;
    }
    return run;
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
