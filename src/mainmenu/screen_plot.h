// Screen plots of observed and synthetic seismograms, page after page, with
// the source time functions on each page, and the SCREEN PLOTTING MENU.
#pragma once

#include "common/chain_common.h"
#include "shared/ui.h"

namespace krv {

// Key s of the main menu.
void ScreenPlotSeismograms(Ui& ui, ChainCommon& common);
void ScreenPlottingMenu(Ui& ui, ChainCommon& common);

}  // namespace krv
