// The inversion with the routines it shares: the set-up's ray parameter and
// the main menu's normalisation of the source time function.
#pragma once

#include "inversion/krvit.h"

namespace krv {

InversionRoutines StandardRoutines();
// KRVIT as the chain runs it.
ChainProgram RunKrvIt(Console& console, ChainCommon& common);

}  // namespace krv
