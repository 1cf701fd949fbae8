// The synthetics of the current model, or the residuals (observed minus
// synthetic), as an inversion data file that the set-up program reads back
// like any data, and the preview program plots. No console.
//
// Per seismogram in use (for residuals only those with data):
//   q = 10000 gain / (amplitude factor x magnification)
//   synthetics: Po2 - 1 zero samples, then the n synthetic samples x q, so
//               that the synthetic starts at the sample where it was aligned;
//   residuals:  r(k) = amplitude factor x d(k) - s(k - (Po2 - 1)) over the
//               observed samples, the synthetic 0 outside its n samples;
//   both: pick sample Po2, start time and predicted arrival as the data had
//   them; peak the largest |sample| (at least 1E-5, for residuals at least
//   1.1/q), times q.
// Each trace lies in the frame of samples and times of the data it stands
// for, so the parameter file of the data -- windows, alignments, weights --
// serves it unchanged. The data file holds ground motion as sample x 0.0001
// / gain, and its own polarity (the parameter file carries the polarity that
// the set-up program applies). So each trace is written in the polarity of
// its data, with the gain of the record as it was read (the gain column is
// whole; a velocity record's response renormalises it on reading) and its
// samples scaled to the gain that reading will make of it: read back, the
// file gives the traces the inversion compared. A trace is cut at the 2896
// samples that the reader keeps.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/chain_common.h"
#include "formats/inv_file.h"
#include "platform/status.h"
#include "setup/response_block.h"

namespace krv {

enum class InvOutputKind { Synthetics, Residuals };

// The response block of a seismogram as it goes into the file: its keyword
// and the lines after the station line; and the blocks as parsed, from
// which the set-up program will compute the response again.
struct ResponseText {
  std::string keyword;
  std::vector<std::string> lines;
  std::vector<ResponseBlock> blocks;
};
using ResponseTextSource = std::function<Status(const Seismogram& s, ResponseText& text)>;

// The blocks as the set-up program stored them in its store of parsed
// response blocks, from each seismogram's InstRecord (0: none).
ResponseTextSource StoredResponseTexts(const std::string& storeName);

// Whether the name, however typed (case, extension, "./", a path of its
// own), leads to the data file or the parameter file of the prefix in use,
// which writing would destroy.
bool IsInputFileInUse(std::string_view name, const DataSet& data);

// Fills `file` with the header line and the traces, or refuses naming the
// seismogram: no amplitude factor or magnification to scale by, a sample
// store that cannot be read, a response block that cannot be reloaded.
Status BuildSyntheticInvFile(ChainCommon& c, InvOutputKind kind,
                             const ResponseTextSource& responses, InvFile& file);

// The file's text: eight samples a line, and column 6 of each station line
// holding its data-type digit, "0" for displacement.
Status FormatSyntheticInvFile(const InvFile& file, std::string& text);

}  // namespace krv
