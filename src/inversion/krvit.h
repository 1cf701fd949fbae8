// KRVIT, the inversion program of the chain: it asks for the number of
// iterations, runs them on the model of the common block while it shows the
// iteration screens and polls the keys, and hands back to the main menu.
#pragma once

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "inversion/inversion_model.h"
#include "platform/console.h"

namespace krv {

// With the ray parameter of the set-up and the STF normalisation of the main
// menu that the inversion shares with them.
ChainProgram RunKrvIt(Console& console, ChainCommon& common, const InversionRoutines& routines);

}  // namespace krv
