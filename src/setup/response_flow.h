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

#include <future>
#include <string>
#include <vector>

#include "common/chain_common.h"
#include "setup/flow_hooks.h"
#include "setup/instrument_response.h"

namespace krv {

// The request of seismogram s for 255 points.
ResponseRequest RequestOf(const Seismogram& s);

// The text of every stage of the responses computed, for kriresp.dbg.
// Formatting it is most of the work of the responses, so it is shared out
// among the workers (common/workers.h) from a thread of its own, while the
// set-up goes on; Take waits for it and gives it in pieces, each
// seismogram's in order, to be written one after the other. The text is the
// same as from one processor.
class ResponseDebug {
 public:
  bool Wanted = true;
  // The dumps of each seismogram, in seismogram order, with its label and
  // the name of its phase-data type.
  struct Seismogram {
    std::vector<ResponseDump> Dumps;
    std::string Label;
    std::string TypeName;
  };
  void Format(std::vector<Seismogram> seismograms);
  std::vector<std::string> Take();

 private:
  std::vector<std::future<std::vector<std::string>>> parts_;
};

// Computed when RedoInstrument is set or when inst.tmp does not hold
// TotalSamples values; read back otherwise. Clears RedoInstrument.
FlowResult BuildInstrumentResponses(ChainCommon& common, const FlowHooks& hooks,
                                    ResponseDebug& debug);

// The file of the unconvolved responses.
std::string InstTmpName(const ChainCommon& common);

}  // namespace krv
