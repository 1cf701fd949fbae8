// KRVINT, the data-interpolation program: reads digitized (.DIG) and GDSN
// (.DSN) traces, lets the user cut, pick, filter and rotate one seismogram at
// a time, and appends them to an inversion data file (.INV).
#pragma once

#include "platform/console.h"

namespace krv {

void RunKrvInt(Console& console);

}  // namespace krv
