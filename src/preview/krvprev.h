// KRVPREV, the data preview: the seismograms of an inversion data file on
// pages of 10 or 20 traces, on the screen and one plot file a page.
#pragma once

#include "platform/console.h"

namespace krv {

// The banner, the menu until the user quits (ProgramExit).
void RunKrvPrev(Console& console);

}  // namespace krv
