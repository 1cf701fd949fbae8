// The tablet on its serial port: opening it with the profile's line, the
// commands with their pauses, the answer to the self-test, and one position
// record at a time. Waiting never hangs: Esc ends a wait whatever the
// tablet does, and a port that fails (a tablet unplugged) is waited on no
// further.
#pragma once

#include <string>
#include <string_view>

#include "digitizing/board_profile.h"
#include "digitizing/board_record.h"
#include "platform/serial.h"
#include "shared/ui.h"

namespace krv {

class BoardLink {
 public:
  explicit BoardLink(Ui& ui) : ui_(ui), decoder_(BoardProfile{}) {}

  Status OpenBoardPort(const BoardProfile& profile);
  void Close();
  bool IsOpen() const { return port_.IsOpen(); }

  // Sends the pieces of the command text, waiting after each.
  Status SendBoardCommand(std::string_view text);
  // What the tablet sends within `ms`, or until it equals `answer`. Format
  // 1 takes every byte; format 2 takes whole lines, joined with returns.
  std::string CollectResponse(std::string_view answer, int ms);

  enum class Read { kPoint, kEsc };
  // Drops what is waiting, then waits for one record or Esc. A record is
  // marked by a short tone.
  Read ReadBoardPoint(BoardPoint& point);

  // The fault of the port, once it has failed; empty while it works.
  const std::string& Fault() const { return fault_; }

 private:
  bool ReadBytes(std::string& bytes, int timeoutMs);

  Ui& ui_;
  serial::SerialPort port_;
  BoardProfile profile_;
  RecordDecoder decoder_;
  std::string fault_;
};

}  // namespace krv
