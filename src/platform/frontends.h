// The front ends behind OpenFrontEnd, for the platform's own use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/frontend.h"

namespace krv {

// The terminal (ncursesw): nothing and a message when standard input and
// output are not a terminal or curses cannot start.
std::unique_ptr<FrontEnd> OpenTerminalFrontEnd(std::string& error);

// The window (SDL2): nothing and a message when no display, no font or no
// window can be had. Without SDL in the build it always says so.
std::unique_ptr<FrontEnd> OpenWindowFrontEnd(std::string& error);

}  // namespace krv

namespace krv {

// The rows of the model that a terminal of `termRows` lines shows, top to
// bottom. When the model has more rows, blank rows go first, from the longest
// run of them, and the cursor's row always stays; when that is not enough, the
// shown rows are the run of the rest that ends at the cursor's row at the latest.
// A blank row may hold the sides of a frame.
std::vector<int> TerminalRows(const Screen& screen, int termRows);

}  // namespace krv
