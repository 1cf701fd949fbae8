// The elementary seismograms of all seismograms: whether they fit in
// memory, their computation (or their reading back from gfxi.tmp), and
// their convolution with the element of the source time function.
//
// Where they are: the unconvolved components of every seismogram in
// gfxi.tmp; the convolved ones in ElemStore for the first TracesInMemory
// seismograms and in gfxixt.tmp for the rest; the convolved responses in
// InstResponses. The convolution always starts from the unconvolved forms,
// so that new rupture values or a new element duration never convolve twice.
#pragma once

#include <string>
#include <vector>

#include "common/array1.h"
#include "common/chain_common.h"
#include "setup/crustal_arrivals.h"
#include "setup/flow_hooks.h"

namespace krv {

// The memory figures of the elementary stores, in bytes.
struct MemoryCheck {
  enum class Verdict { kFits, kNoMemory, kTooMuch };
  Verdict Result = Verdict::kFits;
  long Free = 0;           // F
  long Required = 0;       // R
  long Samples = 0;        // S, values of the sample store the seismograms in memory need
  int SpoolStoreSize = 0;  // the sample store to read again with, after kTooMuch
};
// Cuts the sample store to what it needs when memory allows, and sizes the
// elementary store when everything fits.
MemoryCheck CheckElementaryMemory(ChainCommon& common, long freeMemory);
// "Data from N of M stations being stored in .TMP files", or empty.
std::string SpoolNote(const ChainCommon& common);

// The stores are of the size of the present data: false after a data read
// until the responses and elementary seismograms are computed or read back.
bool StoresSized(const ChainCommon& common);

// The structure above the source as the crustal arrivals take it.
CrustModel CrustModelOf(const Crust& crust);

// Unconvolved components, seismogram by seismogram (P and SV, or SH).
using Elementary = std::vector<std::vector<Vector1<float>>>;

// Computes the components from the responses in InstResponses (`compute`)
// or reads them back from gfxi.tmp, which when it does not fit the data
// makes them computed. Sets Slowness and TakeOffAngle; writes gfxi.tmp and
// amps.tmp when it computes.
FlowResult PrepareElementarySeismograms(ChainCommon& common, bool compute, const FlowHooks& hooks,
                                        Elementary& out);

// Convolves the components and the responses with the element, after the
// rupture has been made to leave every element a duration above 0 (the
// rupture dialogue of the hooks). Sets ApparentTau; writes gfxixt.tmp.
FlowResult ConvolveWithStfElement(ChainCommon& common, const Elementary& elementary,
                                  const FlowHooks& hooks);

std::string GfxiTmpName(const ChainCommon& common);
std::string AmpsTmpName(const ChainCommon& common);

}  // namespace krv
