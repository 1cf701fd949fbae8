// KRV, the program that starts an inversion: the banner, \krv.set, the
// defaults of the common block, and the hand-over to the set-up program.
#pragma once

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "platform/console.h"

namespace krv {

// The main routine of KRV. A first start lays out the defaults; a return
// from the set-up menu (last key "e") runs only the configuration menu.
ChainProgram KrvStartUp(Console& console, ChainCommon& common);

}  // namespace krv
