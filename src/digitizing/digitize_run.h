// One digitizing run: the record geometry, the six calibration points and
// the initial point, the waveform, and the PLOT/EDIT MENU that plots, edits,
// rotates and stores the trace.
#pragma once

#include "digitizing/dig_state.h"
#include "digitizing/point_source.h"
#include "shared/ui.h"

namespace krv {

// Runs until the user asks for a new seismogram, or the input ends before
// the waveform. `board` is the tablet source in board input (its log is
// opened for the run), null in file input.
void DigitizeRun(Ui& ui, StationSettings& settings, RunMemory& memory, PointSource& source,
                 BoardSource* board);

}  // namespace krv
