// KRVGDSN: reads the component files of a GDSN retrieval, shows each trace
// for the user to window, and appends the windows to a .DSN trace file.
#pragma once

#include "platform/console.h"

namespace krv {

void RunKrvGdsn(Console& console);

}  // namespace krv
