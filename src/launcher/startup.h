// The start of every entry program: the banner, which reads \krv.set.
#pragma once

#include <string_view>

#include "shared/ui.h"

namespace krv {

// Text screen, the "reading" line, ReadConfigFile, the banner frame.
void ShowBanner(Ui& ui);
// Reads \krv.set, entering the configuration menu as long as it is missing;
// sets the screen geometry and deletes a leftover screen.tmp. In KRV it also
// checks the program and temporary directories.
void ReadConfigFile(Ui& ui);
// Sets the title, version and credit line of an entry program and shows its banner.
void StartEntryProgram(Ui& ui, std::string_view title, std::string_view version);

}  // namespace krv
