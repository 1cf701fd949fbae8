/*
 * Runs the steps in order, each handing its result to the next, and returns at the first that does
 * not end well. A memory shortage also returns early, but shows in the memory verdict and not in
 * the flow.
 */
#include "setup/setup_flow.h"

#include "setup/setup_rules.h"

namespace krv {

ContinueResult ComputeForHandOver(ChainCommon& c, long freeMemory, const FlowHooks& hooks,
                                  ResponseDebug& debug) {
  ContinueResult result;
  Protocol& p = c.protocol;
  TakeSourceLayer(c.crust);
  // Noted before the responses are built, because building them clears RedoInstrument and the
  // elementary seismograms would then not learn that the responses are new.
  const bool newResponses = p.RedoCrustal || p.RedoInstrument;
  // Stores not yet filled for these data are read back, or computed.
  if (newResponses || p.RedoConvolution || !StoresSized(c)) {
    result.Flow = BuildInstrumentResponses(c, hooks, debug);
    if (!result.Flow.ok()) return result;
    result.Memory = CheckElementaryMemory(c, freeMemory);
    if (result.Memory.Result != MemoryCheck::Verdict::kFits) return result;
    if (const std::string note = SpoolNote(c); !note.empty() && hooks.Show) hooks.Show(note, 23, 1);
    Elementary elementary;
    result.Flow = PrepareElementarySeismograms(c, newResponses, hooks, elementary);
    if (!result.Flow.ok()) return result;
    result.Flow = ConvolveWithStfElement(c, elementary, hooks);
    if (!result.Flow.ok()) return result;
  }
  p.RedoCrustal = false;
  p.RedoConvolution = false;
  p.NewPrefix = false;
  return result;
}

}  // namespace krv
