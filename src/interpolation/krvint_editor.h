// Processing a seismogram chosen in the SEISMOGRAM MENU: finding its traces,
// loading them, the rotation screen of an SH seismogram, and the editing
// loop with its cursor, cuts, pick, filter, level shift and the write to the
// .INV file.
#pragma once

#include <string>

#include "interpolation/krvint_state.h"
#include "shared/ui.h"

namespace krv {

// `menuPhase`: 1 LP P, 2 LP SH, 3 SP P, 4 BB P.
void ProcessSeismogram(Ui& ui, KrvIntState& state, const std::string& station, int menuPhase,
                       Network net);

}  // namespace krv
