// The table of the station data menu as values: the line of a seismogram,
// its pages of 19 lines, the cursor over its six editable columns (use
// flag, polarity, Po1, Po2, window, weight) and the changes a typed value
// or a step makes. No I/O.
#pragma once

#include <string>

#include "common/chain_common.h"

namespace krv {

inline constexpr int kStationLinesPerPage = 19;
inline constexpr int kStationColumns = 6;

// A blank and the exponent template without places before the point.
std::string ExpTemplateLead();
// The residual variance scaled for display in that template, or " No Data ".
std::string VarianceText(const Seismogram& s, float varianceScale);

// The line of seismogram i from column 2: what it is, in the normal colour,
// then its six editable fields (from column 43), in the value colour.
struct StationLineText {
  std::string info;
  std::string fields;
};
StationLineText StationDataLine(const Seismogram& s, int i, float varianceScale);

int StationPages(int count);

struct StationCursor {
  int page = 1;
  int line = 1;    // on the page, from 1
  int column = 1;  // 1-6
  int Seismogram() const { return kStationLinesPerPage * (page - 1) + line; }
};
// Moves for a key (arrow, keypad, digit or letter); false for a key that
// does not move the cursor.
bool MoveStationCursor(StationCursor& cursor, int key, int pages);
// After every key: below line 1 is line 1; beyond the last line of the page
// is line 1 of the next column; the column stays within 1-6.
void LimitStationCursor(StationCursor& cursor, int count);

// A value typed for the column, and a step up (+1) or down (-1). The
// window is typed in seconds and stepped by a sample; the window is kept
// within the samples after a change of Po1, Po2 or the window, and a
// weight never falls below 0.
void SetStationField(Seismogram& s, int column, double typed);
void StepStationField(Seismogram& s, int column, int direction);

}  // namespace krv
