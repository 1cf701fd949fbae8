// The state of KRVGDSN that lives from one run to the next: the retrieval
// files, the output, the component choice, the hypocentre and the cursor
// step of the window editor.
#pragma once

#include <array>
#include <string>

#include "formats/event_line.h"

namespace krv {

struct GdsnComponent {
  const char* Code;          // extension of the component's file: "LPZ"
  int TypeCode;              // in the .DSN: 4 long period, 5 short period
  std::string Marker = " ";  // "*" when the selected file is missing
  bool Selected = true;
};

struct GdsnState {
  std::string RetrvPrefix = "RETRV";
  std::string DsnFileName = "RETRV.DSN";
  std::array<GdsnComponent, 7> Components{
      {{"LPZ", 4}, {"LPN", 4}, {"LPE", 4}, {"SPZ", 5}, {"SPN", 5}, {"SPE", 5}, {"IPZ", 4}}};
  EventLine Hypocentre;  // its title stays empty
  bool HypocentreEntered = false;
  int WindowStep = 1;
};

}  // namespace krv
