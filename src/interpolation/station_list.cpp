/*
 * Reads station lines in fixed columns into a list and finds stations in it by code.
 * ParseStationList checks a line with LineFault before EntryOf converts it, and that order matters
 * because EntryOf tests nothing itself. A faulty line becomes a message and the reading goes on
 * with the next line. Codes are padded in the same way when stored and when looked up, so that the
 * two compare equal.
 */
#include "interpolation/station_list.h"

#include <charconv>
#include <cmath>

#include "common/helpers.h"
#include "platform/files.h"

namespace krv {
namespace {

// StationListLine, columns from 1.
struct Column {
  int First;
  int Width;
  const char* Name;
  // Last column of the field, counted from 1: the longitude starts in column 12 with width 9 and
  // ends in column 20.
  int Last() const { return First + Width - 1; }
};
constexpr Column kCode{1, 4, "station code"};
constexpr Column kLatitude{5, 7, "latitude"};
constexpr Column kLongitude{12, 9, "longitude"};
constexpr Column kNumber{21, 4, "station number"};
constexpr Column kNetwork{27, 1, "network digit"};

constexpr int kLatitudeLimit = 90;
constexpr int kLongitudeLimit = 360;

std::string_view Field(std::string_view line, Column column) {
  const auto first = static_cast<std::size_t>(column.First - 1);
  // A line that ends before the field gives an empty view, since substr throws when it starts past
  // the end. A line that ends inside the field gives the part that is there.
  if (first >= line.size()) return {};
  return line.substr(first, static_cast<std::size_t>(column.Width));
}

std::string_view Trim(std::string_view s) {
  // Strips blanks but not tabs, so a tab beside a number stays in the field and makes HoldsNumber
  // refuse it.
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// True when the field, blanks aside, is one finite number and nothing else.
bool HoldsNumber(std::string_view field) {
  std::string_view s = Trim(field);
  // from_chars takes a leading minus but no plus, so the plus is removed first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end test refuses trailing text such as "12a", and isfinite refuses "inf" and "nan", which
  // from_chars reads as values.
  return !s.empty() && error == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

std::string Quoted(std::string_view s) {
  std::string quoted(1, '\'');
  quoted.append(s);
  quoted += '\'';
  return quoted;
}

// The fault of a position field, or an empty text.
std::string PositionFault(std::string_view line, Column column, int limit) {
  const std::string_view field = Field(line, column);
  const std::string where =
      " (columns " + std::to_string(column.First) + "-" + std::to_string(column.Last()) + ")";
  // This test comes before the value is used, so a blank field is reported as not a number and not
  // taken as a coordinate.
  if (!HoldsNumber(field))
    return column.Name + where + " " + Quoted(Trim(field)) + " is not a number";
  const double value = FnValAt(line, column.First, column.Width);
  // The limits themselves are allowed: latitude 90 passes and 90.5 is refused.
  if (std::fabs(value) > limit) {
    return column.Name + std::string(" ") + std::string(Trim(field)) + " is outside -" +
           std::to_string(limit) + " to " + std::to_string(limit);
  }
  return {};
}

// The fault of an integer field whose value no int holds ("1e38" fits four
// columns), or an empty text.
std::string IntegerFault(std::string_view line, Column column) {
  // The bound is the largest 32-bit int, the type to which RoundedField later casts the value.
  if (std::fabs(FnValAt(line, column.First, column.Width)) <= 2147483647.0) return {};
  return column.Name + std::string(" (columns ") + std::to_string(column.First) + "-" +
         std::to_string(column.Last()) + ") " + Quoted(Trim(Field(line, column))) +
         " is beyond the integer range";
}

// Why a station line cannot be taken, or an empty text. The numbers stand
// right-aligned in their columns, so a line that ends before the end of the
// longitude field has been cut short.
std::string LineFault(std::string_view line) {
  // The length is tested first because a cut number could still read as a valid but different one:
  // "-120.25" cut to "-120.2" would pass the number test.
  if (static_cast<int>(line.size()) < kLongitude.Last()) {
    return "the line ends in column " + std::to_string(line.size()) +
           ", before the end of the longitude field in column " + std::to_string(kLongitude.Last());
  }
  if (IsBlank(Field(line, kCode))) return "there is no station code in columns 1-4";
  // The checks run from left to right and the first fault is kept, so a line gives at most one
  // message.
  std::string fault = PositionFault(line, kLatitude, kLatitudeLimit);
  if (fault.empty()) fault = PositionFault(line, kLongitude, kLongitudeLimit);
  // Four digits hold no more; an exponent ("3e55") would not fit an int.
  if (fault.empty() && std::fabs(FnValAt(line, kNumber.First, kNumber.Width)) > 9999) {
    fault = std::string(kNumber.Name) + " " + std::string(Trim(Field(line, kNumber))) +
            " is outside -9999 to 9999";
  }
  if (fault.empty()) fault = IntegerFault(line, kNetwork);
  return fault;
}

std::string PaddedCode(std::string_view code) {
  std::string padded(code);
  // Pads but never cuts: a code longer than 4 characters matches no entry, as stored codes have
  // exactly 4.
  if (padded.size() < 4) padded.resize(4, ' ');
  return padded;
}

int RoundedField(std::string_view line, Column column) {
  // nearbyint follows the current rounding mode, by default halves to even, so 2.5 gives 2. The
  // cast needs a value that an int can hold, which LineFault has to establish beforehand.
  return static_cast<int>(std::nearbyint(FnValAt(line, column.First, column.Width)));
}

StationEntry EntryOf(std::string_view line) {
  StationEntry entry;
  entry.Code = PaddedCode(Field(line, kCode));
  entry.Latitude = static_cast<float>(FnValAt(line, kLatitude.First, kLatitude.Width));
  entry.Longitude = static_cast<float>(FnValAt(line, kLongitude.First, kLongitude.Width));
  entry.Number = RoundedField(line, kNumber);
  entry.Network = RoundedField(line, kNetwork);
  return entry;
}

}  // namespace

StationListReading ParseStationList(std::string_view text, std::string_view fileName) {
  StationListReading reading;
  Vector1<StationEntry>& stations = reading.List.Stations;
  const std::vector<std::string> lines = files::SplitLines(text);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string& line = lines[index];
    // Comment and blank lines are counted too, so the number agrees with the line in the file.
    const std::string where = std::string(fileName) + " line " + std::to_string(index + 1) + ": ";
    if (line.starts_with('\'') || IsBlank(line)) continue;
    if (line.starts_with("zzz")) break;
    // The limit is tested after comments, blanks and the end mark, so a full list followed only by
    // those gives no message. It is tested before LineFault, so even a damaged line past the limit
    // ends the reading.
    if (stations.size() == kMaxStations) {
      reading.Faults.push_back(where + "more than " + std::to_string(kMaxStations) +
                               " stations; the list ends before this line");
      break;
    }
    const std::string fault = LineFault(line);
    if (!fault.empty()) {
      reading.Faults.push_back(where + fault + "; the line is passed over");
      continue;
    }
    stations.Resize(stations.size() + 1);
    stations(stations.size()) = EntryOf(line);
  }
  return reading;
}

std::optional<StationEntry> LookupStation(const StationList& list, std::string_view code) {
  const std::string key = PaddedCode(code);
  for (const StationEntry& entry : list.Stations) {
    // Two stations with the same code are both stored, and the earlier line wins here.
    if (entry.Code == key) return entry;
  }
  return std::nullopt;
}

}  // namespace krv
