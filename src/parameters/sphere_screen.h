// The focal spheres of every source on the graphics screen: stations,
// nodal lines and curves, dots over the positive lobes of P, SH or SV, the
// mechanisms as text and the source time functions below. A view only.
#pragma once

#include "common/chain_common.h"
#include "shared/ui.h"

namespace krv {

// Asks for the wave (and in moment-tensor mode for the patterns), then
// shows three spheres a screen; Esc at a question draws nothing, Esc while
// the stations are drawn or q between screens ends the display.
void PlotFocalSpheres(Ui& ui, ChainCommon& c);

}  // namespace krv
