// The state of KRVDIG that the STATION MENU shows and a digitizing run
// uses, with the tables of components, magnifications and record types.
#pragma once

#include <array>
#include <string>

#include "digitizing/calibration.h"
#include "digitizing/tablet_log.h"

namespace krv {

inline constexpr std::array<const char*, 6> kComponentNames = {"spz", "spn", "spe",
                                                               "lpz", "lpn", "lpe"};
inline constexpr std::array<float, 8> kMagnifications = {375,  750,   1500,  3000,
                                                         6000, 25000, 50000, 100000};

struct StationSettings {
  std::string OutputFile = "digit.dig";
  std::string HeaderText;
  bool OrderCheck = true;
  std::string Station;  // four characters at most, lower case
  float Magnification = 1500;
  int Component = 4;  // 1-6 into kComponentNames
  int Hours = 0;
  int Minutes = 0;
  float Seconds = 0;
  float PenRadius = 0;        // mm
  float ClockCorrection = 0;  // ms, added to the initial seconds when written
  int InstrumentType = 1;     // 1-4
  int SeismogramType = 1;     // 1-6
  int MinutesPerTrace = 60;   // types 4-6: asked, or from the log
  float MmPerMinute = 15;
  bool ClockReset = false;  // a new station code sets the clock correction to 0

  std::string ComponentName() const {
    return kComponentNames[static_cast<std::size_t>(Component - 1)];
  }
  double InitialSeconds() const { return Hours * 3600.0 + Minutes * 60.0 + Seconds; }
};

// What survives from one digitizing run to the next.
struct RunMemory {
  double Dt = 0;               // interpolation interval of the plot; 0: none
  bool FirstLogHeader = true;  // no empty line before the first header of the program run
  std::string LastLpnStation;  // of the last stored trace, when it was an "lpn"
  double LastStoredTime = 0;   // of the last point of the last stored trace
};

// The log header of the settings, and the settings of a log header.
LogHeader ToLogHeader(const StationSettings& s);
void FromLogHeader(const LogHeader& h, StationSettings& s);

}  // namespace krv
