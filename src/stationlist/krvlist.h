// KRVLIST, the station list program: lists for each event the stations of
// the chosen networks within a range of distance, with their geometry and
// the P and S arrival times, into STALIST.OUT or onto the screen.
#pragma once

#include "platform/console.h"

namespace krv {

void RunKrvList(Console& console);

}  // namespace krv
