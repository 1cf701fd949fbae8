// The event line: date, origin time, hypocentre and a free title of one
// earthquake, in fixed columns. It is the first line of every .INV file and
// of the arrival-time file, an optional first line of trace files, and the
// record of the event files of the station list.
//
// Columns (no separators):
//   1-6   date YYMMDD, text          7-8   hour         9-10  minute
//   11-13 second, in tenths          14-18 latitude, positive north, in hundredths of a degree
//   19-24 longitude, positive east, in hundredths of a degree
//   25-27 focal depth, km            28-   title, any length
// A line is an event line when its first character is a digit; station
// lines begin with a letter.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "formats/columns.h"
#include "platform/status.h"

namespace krv {

struct EventLine {
  std::string Date;  // YYMMDD, trailing blanks removed
  float Hour = 0;
  float Minute = 0;
  float Second = 0;
  float Latitude = 0;   // degrees, positive north
  float Longitude = 0;  // degrees, positive east
  float Depth = 0;      // km
  std::string Title;    // column 28 to the end, as written

  bool operator==(const EventLine&) const = default;
};

inline constexpr std::array<Column, 8> kEventLineColumns = {{
    {"date", 1, 6, -1, FieldKind::kText},
    {"hour", 7, 2, -1, FieldKind::kInteger},
    {"minute", 9, 2, -1, FieldKind::kInteger},
    {"second", 11, 3, -1, FieldKind::kInteger, 10},
    {"latitude", 14, 5, -1, FieldKind::kInteger, 100},
    {"longitude", 19, 6, -1, FieldKind::kInteger, 100},
    {"depth", 25, 3, -1, FieldKind::kInteger},
    {"title", 28, 0, -1, FieldKind::kText},
}};
static_assert(Contiguous(kEventLineColumns));

// The first character is a digit.
bool IsEventLine(std::string_view line);

// Refuses a line that is no event line, and a field that holds no number.
Status ParseEventLine(std::string_view line, LineRef where, EventLine& event);

// The line without its line end. Refuses a value that does not fit its
// field (a depth of 1000 km, a date of seven characters), and a date that
// does not begin with a digit, since the line would then not be read as an
// event line.
Status FormatEventLine(const EventLine& event, std::string& line);

// The origin as seconds of the day, from which trace times are measured.
double OriginSeconds(const EventLine& event);

}  // namespace krv
