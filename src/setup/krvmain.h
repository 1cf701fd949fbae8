// KRVMAIN, the set-up program of the inversion chain: the SETUP MENU, the
// parameter and data files, and the responses and elementary seismograms
// that it computes before it hands over to the main menu.
#pragma once

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "platform/console.h"

namespace krv {

// Refuses to run without the launcher. Returns KrvMen1 after key C, Krv
// after key E (LastMenuKey 101); key Q ends the program (ProgramExit).
ChainProgram RunKrvMain(Console& console, ChainCommon& common);

}  // namespace krv
