// The arrival-time file (.atd): the event line, then for every seismogram
// with data the time of day of the sample at which its synthetic is
// aligned. No I/O.
//
// Columns of a seismogram's line:
//   1-4 station code, upper case   5 1 in use, else 0   6 phase (1 P, 2 SH)
//   7-8 hour   9-10 minute   11-15 seconds "##.##"
// Hours run on past 24 for an arrival after midnight of the event's day.
#pragma once

#include <string>

#include "common/chain_common.h"
#include "platform/status.h"

namespace krv {

// Refuses a time that does not fit its columns (an hour of 100 or more),
// naming the seismogram.
Status BuildArrivalTimeText(const ChainCommon& c, std::string& text);

}  // namespace krv
