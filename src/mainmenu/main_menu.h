// KRVMEN1, the main menu: the hub of the inversion chain.
#pragma once

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "platform/console.h"

namespace krv {

// Runs the main menu until a key hands over to another program of the chain
// (returned) or the user quits (ProgramExit). On the first arrival after a
// set-up without a parameter file it runs the model menu and hands over to
// the inversion parameter menu first.
ChainProgram RunKrvMen1(Console& console, ChainCommon& common);

}  // namespace krv
