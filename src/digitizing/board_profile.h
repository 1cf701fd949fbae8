// The tablet profile, \dig.set: the port and its line, the layout of the
// position records, the button that ends input, and the command texts (in
// the notation of command_text.h) that reset, initialise and self-test the
// tablet, with the answer a healthy tablet gives.
//
// One item a line:
//   1  name                    2  port number, text
//   3  baud "," settings: parity letter, data bits, stop bits, port options
//   4  end button              5  format: 1 delimited ASCII, 2 fixed fields
//   6  item count, X, Y, button position (comma-separated integers)
//   7  format 2 only: X, Y, button field length
//   then reset, initialise, self-test, answer, message
// A format-1 file has 11 lines, a format-2 file 12.
//
// The text lines are read whole, as they were written, so that a name or a
// command holding commas, apostrophes or runs of blanks reads back as typed.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/serial.h"
#include "platform/status.h"

namespace krv {

struct BoardProfile {
  std::string Name = "Summagraphics MM1812";
  std::string Port = "1";
  std::string Baud = "9600";
  std::string Settings = "E,7,2,CS,DS";
  int EndButton = 4;
  int Format = 1;  // 1 delimited ASCII, 2 fixed-field ASCII
  int ItemCount = 3;
  // Format 1: item numbers; format 2: first column of each field.
  int XPosition = 1;
  int YPosition = 2;
  int ButtonPosition = 3;
  // Format 2: field widths.
  int XLength = 5;
  int YLength = 5;
  int ButtonLength = 5;
  std::string Reset = "\\32\\d2\\0\\.\\d5";
  std::string Initialise = "Bj";
  std::string SelfTest = "tw\\.\\d3";
  std::string Answer = "O";
  std::string Message = "Make sure cursor is placed on board";

  bool operator==(const BoardProfile&) const = default;
};

inline constexpr const char* kDigSetName = "\\dig.set";
inline constexpr const char* kDigSetBackupName = "\\dig.sbk";

// The lines of \dig.set. Refused, with the file and the line: too few
// lines; a format other than 1 or 2; an integer line that holds something
// else; an item count outside 3-8, or positions outside it or not unique;
// format-2 fields that are not within columns 1-80 or overlap; a port that
// is no number from 1 to 4; a baud rate that is no number; settings whose
// parity, data bits or stop bits cannot be used.
Status ParseDigSet(std::span<const std::string> lines, std::string_view fileName,
                   BoardProfile& profile);
std::string FormatDigSet(const BoardProfile& profile);

// The line settings of the profile, or a refusal naming the setting.
Status ProfileLineSettings(const BoardProfile& profile, serial::LineSettings& settings);
// The port number 1-4 of the profile, or 0.
int ProfilePort(const BoardProfile& profile);

// The baud rate typed in the board menu: "19..." 19200; else by the first
// character 1 1200, 2 2400, 3 300, 4 4800, anything else 9600.
std::string NormaliseBaud(std::string_view typed);

// Format 1: the positions are unique within 1..count. Format 2: the fields
// have positive lengths, lie within columns 1-80 and share no column.
bool PositionsUnique(int x, int y, int button);
bool FieldsOverlap(int xStart, int xLength, int yStart, int yLength, int bStart, int bLength);

}  // namespace krv
