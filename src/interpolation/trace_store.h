// The scratch files of an input set in the temporary directory:
//   data.tmp       the traces one after the other, 4-byte singles, one a
//                  record: a WWSSN trace as time, amplitude, time, amplitude
//                  ..., a GDSN trace as its samples;
//   instcons.tmp   the parsed response blocks of the traces (the store of
//                  the response-block parser).
// Both are written again from record 1 with each new input set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interpolation/trace_load.h"
#include "interpolation/trace_reading.h"
#include "platform/status.h"
#include "setup/response_block.h"

namespace krv {

class TraceStore {
 public:
  // Starts a new input set in the directory (a name ending in a separator).
  void Begin(std::string_view tempDir);

  // Stores the trace's points or samples and sets its record start.
  Status StoreTrace(const InputTrace& trace, TraceInfo& info);
  // Refuses, with the file and the record, a value that is not finite and a
  // WWSSN time that does not rise.
  Status Points(const TraceInfo& info, std::vector<float>& times, std::vector<float>& values) const;

  // Stores the trace's response blocks and sets its response record.
  Status AppendResponse(const std::vector<ResponseBlock>& blocks, TraceInfo& info);
  Status Response(const TraceInfo& info, std::vector<ResponseBlock>& blocks) const;

  // The trace over [t0, t1] at interval dt, without its trend.
  Status LoadTrace(const TraceInfo& info, float t0, float t1, float dt, LoadedSpan& span) const;

 private:
  std::string dataName_;
  std::string responseName_;
  int nextRecord_ = 1;
  int lastResponseRecord_ = 0;
};

}  // namespace krv
