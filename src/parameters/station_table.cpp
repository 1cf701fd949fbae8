/*
 * Turns a seismogram into the text of its table line, and applies keys and typed values to the
 * cursor and the seismogram. MoveStationCursor may leave the line or column out of range, so
 * LimitStationCursor has to follow before the cursor is used as an index. The six columns have the
 * same order in the line's fields, in SetStationField and in StepStationField, so a new one has to
 * be added to all three.
 */
#include "parameters/station_table.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "mainmenu/main_menu_text.h"
#include "platform/frontend.h"
#include "platform/numfmt.h"
#include "setup/station_tables.h"

namespace krv {

std::string ExpTemplateLead() { return " " + FnFmtE(4, 3); }

std::string VarianceText(const Seismogram& s, float varianceScale) {
  if (s.NoData) return " No Data ";
  return FillTemplate(ExpTemplateLead(), static_cast<double>(s.ResidualVariance) * varianceScale);
}

StationLineText StationDataLine(const Seismogram& s, int i, float varianceScale) {
  StationLineText line;
  // The widths add up to 41 (2 + 7 + 5 + 1 + 5 + 6 + 6 + 9), so a line printed from column 2 has
  // its editable fields from column 43.
  line.info = FillTemplate(FnFmtI(2), i) + FormatText(FnStationLabel(s) + " ", 7) +
              FormatText(FnTypeName(Code(s.StationTypeCode)), 5) +
              FnMotionWord(s.DataTypeFlags).substr(0, 1) + FillTemplate(FnFmtF(5, 1), s.Distance) +
              FillTemplate(FnFmtF(6, 1), s.Azimuth) +
              FillTemplate(FnFmtF(6, 1), FnDeg(s.TakeOffAngle)) + VarianceText(s, varianceScale);
  line.fields = FillTemplate(FnFmtI(6), s.InUse ? 1 : 0) + FillTemplate(FnFmtI(6), s.Polarity) +
                FillTemplate(FnFmtI(6), s.Po1) + FillTemplate(FnFmtI(6), s.Po2) +
                FillTemplate(FnFmtF(6, 1), static_cast<double>(s.WindowLength) * s.SampleInterval) +
                FillTemplate(FnFmtF(6, 2), s.SeismogramWeight);
  return line;
}

int StationPages(int count) {
  // Rounds up: 38 seismograms fill 2 pages, 39 need 3, and an empty table still has 1.
  return std::max(1, (count + kStationLinesPerPage - 1) / kStationLinesPerPage);
}

bool MoveStationCursor(StationCursor& cursor, int key, int pages) {
  const int lower = key > 0 && key < 128 ? std::tolower(key) : key;
  if (FnKey3(key) || lower == 'n') {
    // On the last page the key has no effect but still counts as a move, so the menu does not try
    // it as a change.
    if (cursor.page < pages) ++cursor.page;
  } else if (FnKey9(key) || lower == 'p') {
    cursor.page = std::max(1, cursor.page - 1);
  } else if (FnKey6(key) || lower == 'r') {
    ++cursor.column;
  } else if (FnKey4(key) || lower == 'l') {
    --cursor.column;
  } else if (FnKey8(key) || lower == 'u') {
    --cursor.line;
  } else if (FnKey2(key) || lower == 'd') {
    ++cursor.line;
  } else if (FnKey7(key)) {
    cursor.column = 1;
  } else if (FnKey1(key)) {
    cursor.column = kStationColumns;
  } else {
    return false;
  }
  return true;
}

void LimitStationCursor(StationCursor& cursor, int count) {
  const int pages = StationPages(count);
  // The page comes first because the number of lines depends on it: of 25 seismograms, page 2 has
  // 6. With none at all, one line is left for the cursor.
  cursor.page = std::clamp(cursor.page, 1, pages);
  const int lines =
      std::clamp(count - kStationLinesPerPage * (cursor.page - 1), 1, kStationLinesPerPage);
  if (cursor.line < 1) cursor.line = 1;
  if (cursor.line > lines) {
    cursor.line = 1;
    ++cursor.column;
  }
  cursor.column = std::clamp(cursor.column, 1, kStationColumns);
}

void SetStationField(Seismogram& s, int column, double typed) {
  if (!std::isfinite(typed)) return;
  switch (column) {
    case 1: s.InUse = typed != 0; break;
    case 2:
      // Any other number leaves the polarity as it was.
      if (std::fabs(typed) == 1) s.Polarity = RoundHalfEven(typed);
      break;
    case 3: s.Po1 = RoundHalfEven(typed); break;
    case 4: s.Po2 = RoundHalfEven(typed); break;
    case 5:
      // Seconds become samples: 10 s at 0.5 s a sample is 20. Without a positive interval the
      // length is left alone, which also avoids a division by zero.
      if (s.SampleInterval > 0) s.WindowLength = RoundHalfEven(typed / s.SampleInterval);
      break;
    case 6: s.SeismogramWeight = std::max(0.0f, static_cast<float>(typed)); break;
    default: return;
  }
  if (column >= 3 && column <= 5) ClampStationWindow(s);
}

void StepStationField(Seismogram& s, int column, int direction) {
  switch (column) {
    case 1: s.InUse = !s.InUse; break;
    // The direction sets the sign outright, so a second press changes nothing, whereas either
    // direction toggles the use flag.
    case 2: s.Polarity = direction > 0 ? 1 : -1; break;
    case 3: s.Po1 += direction; break;
    case 4: s.Po2 += direction; break;
    case 5: s.WindowLength += direction; break;
    case 6:
      s.SeismogramWeight =
          std::max(0.0f, s.SeismogramWeight + 0.1f * static_cast<float>(direction));
      break;
    default: return;
  }
  if (column >= 3 && column <= 5) ClampStationWindow(s);
}

}  // namespace krv
