// The dialogues of the parameter program's outputs: the solution summary
// with its lines for KRVFPS.HDR, the arrival-time file, and the .INV file of
// synthetics or residuals. A failed write is reported and leaves the old
// file; a value that does not fit its column writes nothing.
#pragma once

#include "common/chain_common.h"
#include "shared/ui.h"

namespace krv {

void WriteSolutionSummary(Ui& ui, ChainCommon& c);
void WriteArrivalTimeFile(Ui& ui, ChainCommon& c);
// Asks before it replaces the data file or the parameter file in use,
// however the name was typed.
void WriteSyntheticInvFile(Ui& ui, ChainCommon& c);

}  // namespace krv
