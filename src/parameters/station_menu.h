// The STATION DATA MENU: every seismogram on a line, with its use flag,
// polarity, window and weight to change in place.
#pragma once

#include "common/chain_common.h"
#include "shared/ui.h"

namespace krv {

// Runs until Esc, which brings the phase-data flags up to date.
void StationDataMenu(Ui& ui, ChainCommon& c);

}  // namespace krv
