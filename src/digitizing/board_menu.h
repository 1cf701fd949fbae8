// The tablet profile on disk and its menu.
#pragma once

#include "digitizing/board_profile.h"
#include "shared/ui.h"

namespace krv {

// The defaults, replaced by \dig.set when it exists; a damaged file gives a
// message and the defaults.
BoardProfile ReadDigSet(Ui& ui);
// Writes \dig.set; a failed write is reported and leaves the old file.
bool WriteDigSet(Ui& ui, const BoardProfile& profile);

// The BOARD CONFIGURATION menu. Returns the profile to use: the one edited
// when the user saves or uses the changes, else the one read again from
// \dig.set.
BoardProfile BoardConfigMenu(Ui& ui, const BoardProfile& profile);

}  // namespace krv
