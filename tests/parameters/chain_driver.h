// The inversion chain run in the test process by scripted keys, from the
// set-up program on, with the inversion program among its steps: the
// end-to-end cases that need the set-up, the main menu, the parameter
// program and the inversion together.
#pragma once

#include <memory>
#include <string>

#include "common/chain_common.h"
#include "inversion/standard_routines.h"
#include "mainmenu/chain_fixture.h"
#include "mainmenu/main_menu.h"
#include "parameters/krvmen2.h"
#include "setup/krvmain.h"

namespace krv::testing {

// Each program in turn until the chain ends or the keys run out.
inline ChainProgram ChainFrom(ChainProgram first, Console& console, ChainCommon& c) {
  for (ChainProgram p = first;;) {
    switch (p) {
      case ChainProgram::KrvMain: p = RunKrvMain(console, c); break;
      case ChainProgram::KrvMen1: p = RunKrvMen1(console, c); break;
      case ChainProgram::KrvMen2: p = RunKrvMen2(console, c); break;
      case ChainProgram::KrvIt: p = RunKrvIt(console, c); break;
      default: return p;
    }
  }
}

// A chain laid out as the launcher leaves it, its temporary files in `tempDir`.
struct ChainDriver : ChainFixture {
  explicit ChainDriver(const std::string& tempDir) {
    ChainCommon& c = *common;
    c.protocol.LauncherRan = true;
    c.protocol.DefaultsSet = true;
    c.config.TempDir = tempDir;
    c.stores.SeisTmpName = tempDir + "seis.tmp";
    c.stores.GfxixtTmpName = tempDir + "gfxixt.tmp";
    c.stores.GfxiTmpName = tempDir + "gfxi.tmp";
  }
  // Runs from the set-up program; the chain ends when the keys run out.
  ChainRun Keys(std::string keys, ChainProgram first = ChainProgram::KrvMain) {
    return Run([first](Console& con, ChainCommon& c) { return ChainFrom(first, con, c); },
               std::move(keys));
  }
};

}  // namespace krv::testing
