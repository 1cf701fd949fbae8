// The solution summary (.sum) and the two fixed-column lines per source
// that KRVFPS.HDR collects over many runs and events, built as text from the
// common block. No I/O.
//
// Errors are printed as twice the standard errors that the inversion
// stores, except the one after the 95% duration, which is as stored. The
// .sum keeps its long lines whole: the station lines run to column 106.
//
// KRVFPS.HDR, per source:
//   line A (fixed columns; 1-27 as the event line)
//     1-6 date   7-8 hour   9-10 minute   11-13 second x 10
//     14-18 latitude x 100   19-24 longitude x 100   25-27 depth
//     28-32 the first five characters of the event title
//     33-35 moment mantissa (three digits)   36-37 its exponent
//     38-41 strike   42-44 dip   45-48 rake (degrees; blank without a double couple)
//     49-78 the six tensor elements, F(5, 2) each (moment-tensor mode only)
//   line B (fields one after the other)
//     date; hour, minute I(3); second F(5, 1); latitude, longitude F(8, 2);
//     depth and twice its error F(6, 1); the title's two numbers (columns 1-2
//     over 10 F(4, 1), columns 3-5 I(4)); moment mantissa and exponent, the
//     same of twice its error; 95% duration F(5, 1); with a double couple
//     strike, dip, rake each with twice its error (blank in moment-tensor
//     mode), the second plane's strike and dip, the P, T and B azimuths and
//     plunges, I(3) or I(4) each; the count of seismograms used per
//     phase-data type I(3); water depth F(4, 1); weighted variance; 100 R/D
//     I(4); in moment-tensor mode each tensor element and twice its error.
#pragma once

#include <string>
#include <vector>

#include "common/chain_common.h"
#include "platform/clock.h"
#include "platform/status.h"

namespace krv {

struct SummaryOutput {
  std::string sum;  // the whole .sum
  std::vector<std::string>
      headerLines;  // for KRVFPS.HDR: the prefix line, then A and B of each source
};

// Refuses, naming the source or seismogram and the field, a value that does
// not fit its field: no column of either file is ever shifted.
Status BuildSolutionSummary(const ChainCommon& c, const ClockReading& now, SummaryOutput& out);

// The mantissa (three digits) and exponent of a moment, as the collecting
// tools read them: 3.456E18 gives 345 and 18. Taken from the shortest
// decimal text of the single, so 3.0E18 gives 300, not 299.
struct MomentDigits {
  int mantissa = 0;
  int exponent = 0;
};
MomentDigits MomentMantissa(float moment);
// The same for twice the moment's error, whose exponent is that of the error
// plus 0.1, so that an error of 0 has exponent -1.
MomentDigits MomentErrorMantissa(float momentError);

}  // namespace krv
