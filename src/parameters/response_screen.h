// The response display: seismogram by seismogram, the crustal arrivals
// that the set-up program computed (amps.tmp) as spikes over the
// unconvolved elementary seismograms (gfxi.tmp). A view only.
#pragma once

#include "common/chain_common.h"
#include "shared/ui.h"

namespace krv {

// q ends the display, any other key shows the next seismogram. A missing
// amps.tmp goes through the file-error dialogue; a short or damaged amps.tmp
// or gfxi.tmp ends the display with a message that says what is wrong.
void ViewResponseFunctions(Ui& ui, ChainCommon& c);

}  // namespace krv
