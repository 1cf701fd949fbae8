// Whole typed lines after a prompt, as the menus of the main menu ask for
// numbers and answers. The prompt stands as it is written, in the key colour
// at (row, col) (0 for the cursor's), and the typing follows it; afterwards
// the cursor is at column 1 of the next row, so that questions asked one
// after the other stand one under the other.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shared/ui.h"

namespace krv {

// With escEnds, Esc ends the line and it is the Esc character alone.
std::string AskLine(Ui& ui, int row, int col, std::string_view prompt, bool escEnds = false);
// Nothing for an empty line, which leaves a value as it was; a line that is
// not a number is asked for again.
std::optional<double> AskNumber(Ui& ui, int row, int col, std::string_view prompt);
// Nothing for an empty line or a number that is not whole.
std::optional<int> AskInteger(Ui& ui, int row, int col, std::string_view prompt);

// A message that the next drawing replaces at once: it stays up a moment
// where someone looks.
void ShowBriefly(Ui& ui, int row, int col, std::string_view message);

}  // namespace krv
