// The configuration and screen group: the part of the common block that
// every program holds, chain or not, and that the shared library reads.
#pragma once

#include <array>
#include <string>

#include "common/array1.h"

namespace krv {

struct DisplayConfig {
  int ScreenType = 0;  // 0 none, 1 CGA, 2 EGA, 3 Hercules, 4 VGA, 5 MCGA
  int XMax = 0;
  int YMax = 0;
  std::array<int, 4> GraphColours{};  // by pen: 0 always 0, 1 data, 2 synthetics, 3 other drawing
  bool SeparatePens = false;
  int ScreenMode = 0;  // the mode now set: 0 text, else the screen type whose mode it is
  bool ColourCapable = false;
  Array2<int, 2, 6> TextColours;  // (1, k) foreground, (2, k) background of colour role k
  float AspectRatio = 0;
  int TextCols = 80;
  int TextRows = 25;
  std::string ProgramTitle;
  std::string ProgramVersion;
  std::string CreditLine;
  std::string ProgramDir;  // with a trailing backslash unless empty or a bare drive
  std::string TempDir;
  int ClockRow = 0;  // 0: no clock during field entry
  int ClockCol = 0;
};

}  // namespace krv
