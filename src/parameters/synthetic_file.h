// The synthetics of the current model, or the residuals (observed minus
// synthetic), as an inversion data file that the set-up program reads back
// like any data, and the preview program plots. No console.
//
// Per seismogram in use (for residuals only those with data):
//   q = 10000 gain / (amplitude factor x magnification)
//   synthetics: 8 zero samples, then the n synthetic samples x q; the pick
//               sample is 9, the first synthetic sample;
//   residuals:  r(k) = amplitude factor x d(k) - s(k - (Po2 - 1)) over the
//               observed samples, the synthetic 0 outside its n samples;
//               the pick sample stays Po2;
//   peak: the largest |sample| (at least 1E-5, for residuals at least 1.1/q),
//   times q; start time = arrival offset + window time.
// The data file holds ground motion as sample x 0.0001 / gain, and its own
// polarity (the parameter file carries the polarity that the set-up program
// applies). So each trace is written in the polarity of the data it stands
// for, and a gain that is not whole is made whole with the samples scaled to
// match: read back, the file gives the traces the inversion compared.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/chain_common.h"
#include "formats/inv_file.h"
#include "platform/status.h"

namespace krv {

enum class InvOutputKind { Synthetics, Residuals };

// The response block of a seismogram as it goes into the file: its keyword
// and the lines after the station line.
struct ResponseText {
  std::string keyword;
  std::vector<std::string> lines;
};
using ResponseTextSource = std::function<Status(const Seismogram& s, ResponseText& text)>;

// The blocks as the set-up program stored them in its store of parsed
// response blocks, from each seismogram's InstRecord (0: none).
ResponseTextSource StoredResponseTexts(std::string storeName);

// Whether the name, however typed (case, extension, "./", a path of its
// own), leads to the data file or the parameter file of the prefix in use,
// which writing would destroy.
bool IsInputFileInUse(std::string_view name, const DataSet& data);

// Fills `file` with the header line and the traces, or refuses naming the
// seismogram: no amplitude factor or magnification to scale by, a sample
// store that cannot be read, a response block that cannot be reloaded.
Status BuildSyntheticInvFile(ChainCommon& c, InvOutputKind kind,
                             const ResponseTextSource& responses, InvFile& file);

}  // namespace krv
