// What every executable does around its program: open the front end that
// KRV_DISPLAY asks for, run, and end with the program's exit status.
#pragma once

#include <functional>

#include "common/chain_program.h"
#include "platform/console.h"

namespace krv {

// Exit status: 0 when the user quits, 1 after a fatal message, 3 when
// piped keys run out.
int RunProgram(const std::function<void(Console&)>& program);

// Runs the inversion chain in this process, starting at `first` with a
// zeroed common block, handing over from program to program until the end.
int RunChain(ChainProgram first);

}  // namespace krv
