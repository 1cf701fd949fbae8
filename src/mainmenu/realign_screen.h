// The realign/window dialogue of the main menu: by hand on a graphics
// screen, seismogram after seismogram, or automatically for all.
#pragma once

#include "common/chain_common.h"
#include "mainmenu/realign.h"
#include "shared/ui.h"

namespace krv {

// Key r. `windows` keeps the seconds typed in the automatic dialogues.
void RealignWindowMenu(Ui& ui, ChainCommon& common, PdtWindowSettings& windows);

void RealignWindowByHand(Ui& ui, ChainCommon& common);
void AutomaticWindowing(Ui& ui, ChainCommon& common, PdtWindowSettings& windows);
void AutomaticRealignment(Ui& ui, ChainCommon& common, PdtWindowSettings& windows);

}  // namespace krv
