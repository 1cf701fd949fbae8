// What key C of the set-up menu computes before the hand-over to the main
// menu, as the redo flags ask: the instrument responses, the elementary
// seismograms, and their convolution with the element of the source time
// function.
//
// New responses make new elementary seismograms, since those are drawn
// with them: a response flag set alone (a t* edited) computes both. The
// flags are cleared only when every step has ended well; a step that ends
// otherwise goes back to the menu with them as they were, so that the next
// C never goes on with stores that were not filled for the present data.
#pragma once

#include "common/chain_common.h"
#include "setup/elementary_flow.h"
#include "setup/flow_hooks.h"
#include "setup/response_flow.h"

namespace krv {

struct ContinueResult {
  FlowResult Flow;
  MemoryCheck Memory;  // its verdict is kFits unless memory stopped the steps
};

ContinueResult ComputeForHandOver(ChainCommon& common, long freeMemory, const FlowHooks& hooks,
                                  ResponseDebug& debug);

}  // namespace krv
