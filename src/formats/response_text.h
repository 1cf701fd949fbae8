// Where an instrument-response block ends. The block follows a seismogram's
// station line in a data file (its keyword in columns 87-89 of that line)
// and a trace header in a trace file: one parameter line, then the counted
// values in free format over as many lines as they need; an MU block opens
// a chain of member blocks that a line "END" closes. The files carry the
// block as text and the formats here keep it so; what the block means is
// the business of the response-block parser, which shares the table of
// types here. The table says what each type carries -- whether it has a
// parameter line, which of its items are counts, how many values a counted
// point has -- which is enough to find the block's last line.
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

// Codes: 0 blank, 1 TS, 2 CO, 3 PZ, 4 PZA, 5 PZB, 6 PZC, 7 PZD, 8-11 CFA-CFD,
// 12 RL, 13 RLA, 14 RLB, 15 DE, 16 GA, 17 FI, 18 MU, 19 XF, 20 END, 99 unknown.
enum ResponseType : int {
  kRespNone = 0,
  kRespTS = 1,
  kRespCO = 2,
  kRespPZ = 3,
  kRespPZA = 4,
  kRespPZB = 5,
  kRespPZD = 7,
  kRespRL = 12,
  kRespMU = 18,
  kRespXF = 19,
  kRespEND = 20,
  kRespUnknown = 99,
};

// The code of a keyword: its first 3 characters, padded and upper-cased,
// searched in the keyword table (the entry in which it is first found, even
// when the match starts inside one).
int ResponseTypeCode(std::string_view keyword);
// The table's 3-character keyword of a code ("PZ " keeps its blank).
std::string ResponseKeyword(int code);
bool ResponseTypeDefined(int code);

// What a block type carries, in the order of its parameter line: a string
// item, whole numbers, reals, the counts of its points, more reals.
struct ResponseLayout {
  bool hasLine = true;
  bool text = false;
  int longs = 0;
  int realsBefore = 0;
  int counts = 0;
  int defaultCount = 0;  // what a count of 0 stands for
  int realsAfter = 0;
  int valuesPerPoint = 0;
  int gainItem = -1;  // index into the reals after the counts
};
ResponseLayout ResponseLayoutOf(int code);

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
