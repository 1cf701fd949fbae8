// What KRVINT keeps between its menus for a whole run.
#pragma once

#include <string>

#include "common/array1.h"
#include "formats/event_line.h"
#include "interpolation/pdt_defaults.h"
#include "interpolation/station_list.h"
#include "interpolation/trace_set.h"
#include "interpolation/trace_store.h"
#include "interpolation/travel_time.h"

namespace krv {

struct KrvIntState {
  std::string InputPrefix = "*";
  std::string OutputFile;
  bool NewFile = false;        // key B creates the output file with the event line
  bool ReplaceAgreed = false;  // the user chose to replace the existing output file
  int TableCode = 1;           // 1 Jeffreys-Bullen, 2 iasp91
  TravelTimeTable Table;
  StationList Stations;
  PdtDefaults Defaults = InitialPdtDefaults();

  // The input set.
  Vector1<TraceInfo> Traces;
  Vector1<int> Order;
  TraceStore Store;
  int Counter = 0;  // position in the processing order of the last trace taken
  EventLine Event;
  bool EventKnown = false;

  int Step = 1;  // cursor step of the editor, kept from seismogram to seismogram
};

struct TravelTimeFile {
  const char* File;
  const char* Description;
};
inline constexpr TravelTimeFile kKrvIntTables[] = {
    {"krj-b.dat", "Jeffreys-Bullen (used for EQ loc'n by ISC)"},
    {"kriasp91.dat", "iasp91 (Kennett and Engdahl, 1991)"},
};

}  // namespace krv
