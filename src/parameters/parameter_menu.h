// The INVERSION PARAMETER MENU: the controls of the damped least-squares
// inversion and, for the current source, the adjustment multipliers that
// free or fix each element of its model.
#pragma once

#include "common/chain_common.h"
#include "parameters/men2_state.h"
#include "shared/ui.h"

namespace krv {

// Runs until Esc or q. Key W opens the seismogram weighting menu.
void InversionParameterMenu(Ui& ui, ChainCommon& c, Men2State& state);

}  // namespace krv
