// Choosing the input set: the .DIG and .DSN files, the event from their
// first lines or typed in, and every trace of them read into the trace store.
#pragma once

#include "interpolation/krvint_state.h"
#include "shared/ui.h"

namespace krv {

void SelectInputFiles(Ui& ui, KrvIntState& state);

// The hypocentre typed on a cleared screen, asked again until it fits the
// columns of the event line.
void AskHypocentre(Ui& ui, EventLine& event);

}  // namespace krv
