// The MODEL MENU: the source model of the current source, the number of
// sources and the grids over which depth and offsets are varied.
#pragma once

#include "common/chain_common.h"
#include "shared/ui.h"

namespace krv {

// Runs until Esc or q.
void ModelMenu(Ui& ui, ChainCommon& common);

}  // namespace krv
