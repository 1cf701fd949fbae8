// What every test that runs a program on the console model needs: the VGA
// configuration the launcher would leave, and one run with scripted keys
// and a set clock that ends in a hand-over or an exit status.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "platform/console.h"

namespace krv::testing {

// The \krv.set of a VGA screen with the default text colours.
inline std::string VgaKrvSet(const std::string& programDir, const std::string& tempDir) {
  return programDir + "/\n" + tempDir + "/\n 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3\n1\n";
}

// The configuration that \krv.set above gives the common block.
inline void ConfigureVga(ChainCommon& c) {
  c.config.ProgramTitle = "KRV";
  c.config.ScreenType = 4;
  c.config.XMax = 639;
  c.config.YMax = 479;
  c.config.AspectRatio = 1;
  const int pairs[6][2] = {{3, 0}, {14, 0}, {1, 3}, {10, 0}, {0, 4}, {0, 3}};
  for (int k = 1; k <= 6; ++k) {
    c.config.TextColours(1, k) = pairs[k - 1][0];
    c.config.TextColours(2, k) = pairs[k - 1][1];
  }
}

struct ProgramRun {
  std::optional<ChainProgram> next;  // the hand-over, when the program made one
  std::optional<int> exitStatus;     // the status, when it ended instead
};

// A new console on `keys`, and `program(console, args...)` run on it to its end.
template <class Program, class... Args>
ProgramRun RunScripted(std::unique_ptr<Console>& console, long freeMemory, std::string keys,
                       Program&& program, Args&... args) {
  console = std::make_unique<Console>(MakeScriptFrontEnd(std::move(keys)),
                                      std::make_unique<FixedClock>());
  console->SetFreeMemoryForTest(freeMemory);
  ProgramRun run;
  try {
    if constexpr (std::is_void_v<decltype(program(*console, args...))>) {
      program(*console, args...);
    } else {
      run.next = program(*console, args...);
    }
  } catch (const ProgramExit& exit) {
    run.exitStatus = exit.status;
  }
  return run;
}

}  // namespace krv::testing
