// The tablet log, digit.tmp: every tablet point of a digitizing run, so that
// the run can be replayed without the board. Per seismogram:
//   an empty line (except before the first header of a program run);
//   the header line (69 columns, below);
//   one line per point: X (8), Y (8), point number (5), integers. The
//   calibration points carry 1 to 6, the initial point 7, waveform points
//   their index from 1; a point that replaces another carries its number.
// A replay ends a seismogram at the end of the file, at an empty line or at
// a line that begins with a letter (the next header).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "formats/columns.h"
#include "platform/status.h"

namespace krv {

struct LogHeader {
  std::string Station;  // 4 characters at most
  std::string Component;
  int Instrument = 1;
  int SeismogramType = 1;
  int Hours = 0;
  int Minutes = 0;
  float Seconds = 0;
  float Magnification = 1500;
  float ClockCorrection = 0;  // ms
  float PenRadius = 0;        // mm
  float MinutesPerTrace = 0;
  float MmPerMinute = 0;

  bool operator==(const LogHeader&) const = default;
};

inline constexpr std::array<Column, 12> kLogHeaderColumns = {{
    {"station code", 1, 4, -1, FieldKind::kText},
    {"component", 5, 3, -1, FieldKind::kText},
    {"instrument type", 8, 1, -1, FieldKind::kInteger},
    {"seismogram type", 9, 1, -1, FieldKind::kInteger},
    {"hours", 10, 2, -1, FieldKind::kInteger},
    {"minutes", 12, 2, -1, FieldKind::kInteger},
    {"seconds", 14, 6, 2, FieldKind::kFixed},
    {"magnification", 20, 10, 1, FieldKind::kFixed},
    {"clock correction", 30, 10, 1, FieldKind::kFixed},
    {"pen radius", 40, 10, 1, FieldKind::kFixed},
    {"minutes per trace", 50, 10, 3, FieldKind::kFixed},
    {"mm per minute", 60, 10, 3, FieldKind::kFixed},
}};
static_assert(Contiguous(kLogHeaderColumns));

inline constexpr std::array<Column, 3> kLogPointColumns = {{
    {"X", 1, 8, -1, FieldKind::kInteger},
    {"Y", 9, 8, -1, FieldKind::kInteger},
    {"point number", 17, 5, -1, FieldKind::kInteger},
}};
static_assert(Contiguous(kLogPointColumns));

inline constexpr int kMaxLogPointNumber = 2000;

Status FormatLogHeader(const LogHeader& header, std::string& line);
// The line is read in lower case. Refuses a field that holds no number, a
// station code that does not begin with a letter, and a component, an
// instrument type or a seismogram type outside its table.
Status ParseLogHeader(std::string_view line, LineRef where, LogHeader& header);

struct LogPoint {
  double X = 0;
  double Y = 0;
  int Number = 0;
};
Status FormatLogPoint(const LogPoint& point, std::string& line);

enum class LogLine { kPoint, kSkip, kEnd };
// What a line means to a replay: the end of the seismogram, a line to pass
// over (point number 0), or a point. Refuses a field that holds no number,
// and a point number outside 1 to 2000, which addresses no point.
Status ParseLogPoint(std::string_view line, LineRef where, LogLine& kind, LogPoint& point);

}  // namespace krv
