// The .INV record of an edited seismogram: its station line fields, its
// response block and the samples of its window.
#pragma once

#include <string>
#include <string_view>

#include "formats/inv_file.h"
#include "interpolation/seismogram_edit.h"
#include "interpolation/trace_set.h"
#include "platform/status.h"

namespace krv {

// `trace` is the trace written (for SH the larger index of the two
// horizontals); `responseText` the block as its writer gives it, the keyword
// line first. The start time is that of the first window sample, the pick
// counts from it, and the predicted arrival is measured from it (0 when it
// lies before). A gain that is not whole is made whole, the samples scaled to
// match.
Status BuildInvTrace(const EditedSeismogram& s, const TraceInfo& trace,
                     std::string_view responseText, InvTrace& out);

// The text appended to the .INV file for the seismogram: six samples a line.
Status InvRecordText(const InvTrace& t, std::string& text);

}  // namespace krv
