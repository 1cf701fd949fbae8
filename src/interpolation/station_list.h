// The station list krstatio.dat: positions of stations by their codes, one
// station a line in fixed columns (the table of columns stands in
// station_list.cpp). KRVINT takes the code and the position; KRVLIST also the
// station number and the network digit.
//
// A line starting with "'" is a comment and a line starting with "zzz" ends
// the list; without one the list ends with the text. At most kMaxStations
// are kept. A damaged line is passed over with a message naming the file,
// the line and the fault, and the stations around it are kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/array1.h"

namespace krv {

inline constexpr int kMaxStations = 250;

struct StationEntry {
  std::string Code;     // 4 characters, blank-padded; trace files spell codes in lower case
  float Latitude = 0;   // degrees, positive north
  float Longitude = 0;  // degrees, positive east
  int Number = 0;
  int Network = 0;  // 0 WWSSN, 1 DWWSSN, 2 SRO/ASRO, 3-9 others
};

struct StationList {
  Vector1<StationEntry> Stations;
  int Count() const { return Stations.size(); }
};

struct StationListReading {
  StationList List;
  std::vector<std::string> Faults;  // one message per line passed over, and the overflow
};

// Parses the text of a station list; fileName only labels the messages.
StationListReading ParseStationList(std::string_view text, std::string_view fileName);

// The first station whose code equals `code` blank-padded to 4 characters,
// case counting; none when there is no such station.
std::optional<StationEntry> LookupStation(const StationList& list, std::string_view code);

}  // namespace krv
