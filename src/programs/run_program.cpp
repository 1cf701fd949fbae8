/*
 * Opens the console, runs a program on it and turns its ending into an exit status. A chain is one
 * such program: a loop of steps in which each returns the next one to run, all sharing one
 * ChainCommon, until a step returns End.
 */
#include "programs/run_program.h"

#include <cstdio>
#include <memory>

#include "common/chain_common.h"
#include "common/workers.h"
#include "inversion/standard_routines.h"
#include "launcher/krv.h"
#include "mainmenu/main_menu.h"
#include "parameters/krvmen2.h"
#include "platform/files.h"
#include "plotting/plot_program.h"
#include "setup/krvmain.h"
#include "shared/ui.h"

namespace krv {
namespace {

using ChainStep = ChainProgram (*)(Console&, ChainCommon&);

ChainStep StepOf(ChainProgram program) {
  switch (program) {
    case ChainProgram::Krv: return KrvStartUp;
    case ChainProgram::KrvMain: return RunKrvMain;
    case ChainProgram::KrvMen1: return RunKrvMen1;
    case ChainProgram::KrvMen2: return RunKrvMen2;
    case ChainProgram::KrvPlot: return RunKrvPlot;
    case ChainProgram::KrvIt: return RunKrvIt;
    // A null step makes RunChain stop with a message.
    default: return nullptr;
  }
}

[[noreturn]] void HandOverFailed(Console& console, ChainCommon& common,
                                 const std::string& message) {
  Ui ui(console, common.config);
  ui.SetScreenMode(0);
  ui.PrintAt(1, 1, message);
  EndProgramFatally(message);
}

}  // namespace

int RunProgram(const std::function<void(Console&)>& program) {
  std::string error;
  std::unique_ptr<FrontEnd> frontEnd = OpenFrontEndFromEnvironment(error);
  if (!frontEnd) {
    std::fprintf(stderr, "krv: %s\n", error.c_str());
    return 1;
  }
  Console console(std::move(frontEnd), std::make_unique<SystemClock>());
  ProgramExit ending;
  try {
    program(console);
  } catch (ProgramExit& exit) {
    // Caught here so that the console is closed on this path too. A program that simply returns
    // leaves the default ending.
    ending = std::move(exit);
  }
  // Closed before the message is printed, so that the text reaches stderr after the console has
  // ended.
  console.Close();
  if (!ending.message.empty()) std::fprintf(stderr, "%s\n", ending.message.c_str());
  return ending.status;
}

int RunChain(ChainProgram first) {
  StartWorkers();
  return RunProgram([first](Console& console) {
    auto common = std::make_unique<ChainCommon>();
    ChainProgram current = first;
    for (;;) {
      const ChainStep step = StepOf(current);
      if (!step) {
        HandOverFailed(
            console, *common,
            std::string(" ") + ChainProgramName(current) + " is not part of this build.");
      }
      const ChainProgram next = step(console, *common);
      if (next == ChainProgram::End) return;
      const std::string target = common->config.ProgramDir + ChainProgramName(next);
      // The next step is a function in this same process, yet a file of its name must exist in
      // ProgramDir for the chain to go on.
      if (!files::Exists(target)) {
        HandOverFailed(console, *common, " Cannot hand over: " + target + " not found.");
      }
      current = next;
    }
  });
}

}  // namespace krv
