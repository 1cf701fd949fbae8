// The digitized trace file (.DIG): paper records digitized on a tablet, for
// the interpolation program. Plain text, one record after another:
//   line 1   the header line (fixed columns, below);
//   line 2   the number of points, columns 1-5;
//   line 3+  the points, five a line: the time in hundredths of a second
//            after the initial point and the amplitude in micrometres on
//            the paper, each an integer in eight columns.
// The points are irregular in time. The file never needs an event line, but
// its first line may be one (it then supplies the event before a .DSN's).
// Lines that do not begin a trace are passed over between traces.
//
// Every point field keeps a blank before its digits, so that readers that
// take the points in free format never see two numbers run together: a
// value that needs all eight columns is refused.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/columns.h"
#include "formats/event_line.h"
#include "platform/status.h"

namespace krv {

struct DigPoint {
  float Time = 0;       // s after the initial point; written in hundredths
  float Amplitude = 0;  // micrometres on the paper; written whole

  bool operator==(const DigPoint&) const = default;
};

struct DigTrace {
  std::string Station;      // columns 1-4, lower case, trailing blanks removed
  int Instrument = 1;       // 1 WWSSN 15-100, 2 WWSSN 30-100, 3 WWSSN short period, 9 other
  std::string Component;    // columns 6-8: "lpz"; a second letter v or a marks a
                            // velocity or acceleration record: "lvz"
  float Magnification = 0;  // written whole
  std::string Header;       // 12 characters of the user's, trailing blanks removed
  int Hour = 0;             // of the initial point
  int Minute = 0;
  float Second = 0;  // clock correction included; may reach 60 and beyond
  std::vector<DigPoint> Points;

  bool operator==(const DigTrace&) const = default;
};

struct DigFile {
  std::optional<EventLine> Event;  // when the first line is an event line
  std::vector<DigTrace> Traces;

  bool operator==(const DigFile&) const = default;
};

inline constexpr std::array<Column, 8> kDigHeaderColumns = {{
    {"station code", 1, 4, -1, FieldKind::kText},
    {"instrument code", 5, 1, -1, FieldKind::kInteger},
    {"component", 6, 3, -1, FieldKind::kText},
    {"magnification", 9, 10, -1, FieldKind::kInteger},
    {"header text", 19, 12, -1, FieldKind::kText},
    {"hour", 31, 2, -1, FieldKind::kInteger},
    {"minute", 33, 2, -1, FieldKind::kInteger},
    {"seconds", 35, 5, 2, FieldKind::kFixed},
}};
static_assert(Contiguous(kDigHeaderColumns));

inline constexpr std::array<Column, 1> kDigCountColumns = {{
    {"point count", 1, 5, -1, FieldKind::kInteger},
}};

// One point: time x 100 and amplitude, each I(8) with a blank kept before it.
inline constexpr std::array<Column, 2> kDigPointColumns = {{
    {"time", 1, 8, -1, FieldKind::kInteger, 100},
    {"amplitude", 9, 8, -1, FieldKind::kInteger},
}};
static_assert(Contiguous(kDigPointColumns));

inline constexpr int kDigPointsPerLine = 5;

// Reads the file's lines. Refused, with the file, the line and the fault: an
// event line that does not read; a header or count field that holds no
// number; an instrument code other than 1, 2, 3 or 9; a negative point
// count; a point that is not a finite number; points cut short by the end
// of the text or by the next header line. On a refusal `file` holds the
// event and the traces read before the fault; on success, every trace.
Status ReadDigFile(std::span<const std::string> lines, std::string_view fileName, DigFile& file);

// One record, each line ended, appended to `text`. Refuses what the reader
// would refuse, a station code that does not begin with a letter (no reader
// would find the trace), and a value that does not fit its columns.
// `context` starts each message. `text` is unchanged on a refusal.
Status FormatDigTrace(const DigTrace& trace, std::string_view context, std::string& text);

// The whole file: the event line when there is one, then every trace.
Status WriteDigFile(const DigFile& file, std::string& text);

}  // namespace krv
