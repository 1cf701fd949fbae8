// The list of plot languages and the question that picks one, asked alike
// by KRVPLOT and KRVPREV.
#pragma once

#include <optional>

#include "shared/ui.h"

namespace krv::plot {

// Lists the six plot languages from row 14 and asks for one, showing
// `current` first. The code typed (0-5), or nothing at Esc.
std::optional<int> AskPlotLanguage(Ui& ui, int current);

}  // namespace krv::plot
