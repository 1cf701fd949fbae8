// The test of the tablet before a digitizing run from the board.
#pragma once

#include "digitizing/board_link.h"
#include "digitizing/board_profile.h"
#include "shared/ui.h"

namespace krv {

// Finds and opens the port, sends the reset, initialise and self-test
// commands, checks the answer and lets the user try the buttons. True when
// position data came; the port then stays open. The profile's port may be
// changed by the user when it is not available.
bool TestBoard(Ui& ui, BoardProfile& profile, BoardLink& link);

// What a Summagraphics MM self-test byte says: the tests whose bit is 0.
std::vector<std::string> SummagraphicsFailures(unsigned char status);

}  // namespace krv
