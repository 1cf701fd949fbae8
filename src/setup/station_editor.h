// The station table editor: t* (keys A) or the reference magnification
// (key M) of each seismogram, 38 to a page.
#pragma once

#include "common/chain_common.h"
#include "shared/ui.h"

namespace krv {

// Edits t* when `tStar` is true, else the magnification. A changed t* sets
// RedoInstrument; Esc takes the values into the table and ends.
void EditStationTable(Ui& ui, ChainCommon& common, bool tStar);

}  // namespace krv
