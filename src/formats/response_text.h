// Where an instrument-response block ends. The block follows a seismogram's
// station line in a data file (its keyword in columns 87-89 of that line)
// and a trace header in a trace file: one parameter line, then the counted
// values in free format over as many lines as they need; an MU block opens
// a chain of member blocks that a line "END" closes. The files carry the
// block as text and the formats here keep it so; what the block means is
// the business of the response-block parser. This only knows enough of each
// type -- whether it has a parameter line, which of its items are counts,
// how many values a counted point has -- to find the block's last line.
//
//   type    parameter line                         values a point
//   blank   none                                   -
//   TS      interval, scale, count (0: 256)        1
//   CO      five reals                             -
//   PZ      zeros, poles, gain                     2
//   PZA PZB PZD  zeros, poles, gain, frequency     2
//   CFA-CFD counts, counts, two reals              1
//   RL      points, step, gain, frequency          2
//   RLA RLB points, two reals                      3
//   MU      member keyword, two reals              -
//   XF      file name, line number                 -
//   END     none                                   -
// PZC, DE, GA, FI and any keyword outside the table are not defined.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/line_cursor.h"
#include "platform/status.h"

namespace krv {

// Takes the block of `keyword` (blank for none) off the cursor and gives its
// lines after the keyword: the parameter line first, as it stands, then the
// values' lines. When the last value is followed by more numbers on its
// line, that line is kept up to its last value and the cursor stays behind
// it. `parameterLine`, when given, is the parameter line that the caller has
// read already as the rest of another line; it becomes the first line.
// Refuses an undefined type, a negative count, and a block cut short by the
// end of the text or by a station line. `context` starts each message.
Status ReadResponseText(LineCursor& cursor, std::string_view keyword, std::string_view context,
                        std::vector<std::string>& lines,
                        const std::string* parameterLine = nullptr);

}  // namespace krv
