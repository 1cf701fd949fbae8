// The SEISMOGRAM WEIGHTING MENU: seven bulk operations on the weights and
// the station data menu for single ones.
#pragma once

#include "common/chain_common.h"
#include "parameters/men2_state.h"
#include "shared/ui.h"

namespace krv {

// Runs until Esc; option 8 opens the station data menu.
void SeismogramWeightingMenu(Ui& ui, ChainCommon& c, Men2State& state);

}  // namespace krv
