// KRVMEN2, the parameter program of the inversion chain: one action for the
// main-menu key that handed over, then back to the main menu.
#pragma once

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "platform/console.h"

namespace krv {

// a summary, b arrival times, c inversion parameters (after which the main
// menu no longer sends a first pass here), d .INV output, f focal spheres,
// l station data, v response display; any other key does nothing.
ChainProgram RunKrvMen2(Console& console, ChainCommon& common);

}  // namespace krv
