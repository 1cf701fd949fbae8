// The configuration menu: directories, screen type, aspect ratio, text and
// graphics colours; "D" writes \krv.set. Reached from KRV when the file is
// missing or a directory is wrong, from the set-up menu through KRV, and from
// the start of every data-preparation program when the file is missing.
#pragma once

#include "shared/ui.h"

namespace krv {

void ConfigMenu(Ui& ui);

// Prints the label at (row, column) and a test trace after it: four periods
// of a sine under a half-period envelope.
void DrawTestPattern(Ui& ui, int column, int row, int endColumn, int pixelsPerRow,
                     int pixelsPerColumn, std::string_view label, int colour);

}  // namespace krv
