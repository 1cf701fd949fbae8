// Reading the station list and the travel-time tables from the program
// directory, with the "Reading ..." line, the file-error dialogue and the
// messages of damaged lines on the screen. KRVINT and KRVLIST both start so.
#pragma once

#include <string_view>

#include "interpolation/station_list.h"
#include "interpolation/travel_time.h"
#include "shared/ui.h"

namespace krv {

inline constexpr const char* kStationListFile = "krstatio.dat";

// False when the file cannot be opened (the user gave up in the dialogue);
// the list is then left as it was. Lines passed over are shown one by one.
bool ReadStationList(Ui& ui, StationList& list);

// `fileName` within the program directory. False when it cannot be opened or
// is refused (the refusal is shown); the table is then left as it was.
bool LoadTravelTimeTable(Ui& ui, std::string_view fileName, TravelTimeTable& table);

}  // namespace krv
