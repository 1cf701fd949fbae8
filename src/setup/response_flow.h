// The instrument responses of all seismograms, unconvolved, in the store of
// responses (InstResponses, TotalSamples values; seismogram i from
// StoreOffset(i) + 1) and in inst.tmp: computed from each seismogram's
// response block, or read back from inst.tmp when that holds them.
//
// A response is always computed from the gain and the parser's value as
// the data file gave them, so that computing it again gives the same
// response and the same magnification at the reference frequency: the
// samples, divided by that magnification when the data were read, are never
// scaled twice.
#pragma once

#include <string>

#include "common/chain_common.h"
#include "setup/flow_hooks.h"
#include "setup/instrument_response.h"

namespace krv {

// The request of seismogram s for 255 points.
ResponseRequest RequestOf(const Seismogram& s);

// The text of every stage of the responses computed, for kriresp.dbg.
struct ResponseDebug {
  bool Wanted = true;
  std::string Text;
};

// Computed when RedoInstrument is set or when inst.tmp does not hold
// TotalSamples values; read back otherwise. Clears RedoInstrument.
FlowResult BuildInstrumentResponses(ChainCommon& common, const FlowHooks& hooks,
                                    ResponseDebug& debug);

// The file of the unconvolved responses.
std::string InstTmpName(const ChainCommon& common);

}  // namespace krv
