// KRVDIG: digitizes paper seismograms on a tablet on a serial port (or plays
// back a tablet log) and appends the traces to a .DIG file.
#pragma once

#include "platform/console.h"

namespace krv {

void RunKrvDig(Console& console);

}  // namespace krv
