/*
 * Opens the tablet's serial port, sends commands and turns incoming bytes into test answers or
 * position records. Opening sets the profile that later decides how bytes are split and decoded.
 * Reads pass through ReadBytes, which keeps the first port failure in fault_ and refuses further
 * reads until Close clears it.
 */
#include "digitizing/board_link.h"

#include <chrono>
#include <thread>

#include "digitizing/command_text.h"

namespace krv {
namespace {

constexpr int kPollMs = 20;

}  // namespace

Status BoardLink::OpenBoardPort(const BoardProfile& profile) {
  Close();
  profile_ = profile;
  decoder_ = RecordDecoder(profile);
  serial::LineSettings settings;
  // The line settings are checked before the port is opened, so a bad profile leaves it closed.
  if (Status s = ProfileLineSettings(profile, settings); !s) return s;
  return port_.Open(ProfilePort(profile), settings);
}

void BoardLink::Close() {
  port_.Close();
  fault_.clear();
}

bool BoardLink::ReadBytes(std::string& bytes, int timeoutMs) {
  if (!fault_.empty()) return false;
  if (Status s = port_.Read(bytes, 512, timeoutMs); !s) {
    fault_ = s.message();
    return false;
  }
  return true;
}

Status BoardLink::SendBoardCommand(std::string_view text) {
  for (const CommandPiece& piece : SplitCommand(text)) {
    if (!piece.Bytes.empty()) {
      if (Status s = port_.Write(piece.Bytes); !s) return s;
    }
    ui_.console.Refresh();
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * piece.PauseTenths));
  }
  return Status::Ok();
}

std::string BoardLink::CollectResponse(std::string_view answer, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::string response;
  std::string partial;  // format 2: the line still coming
  // The test is for equality, so extra bytes after the answer keep the wait going to its deadline.
  while (response != answer && std::chrono::steady_clock::now() < until) {
    std::string bytes;
    if (!ReadBytes(bytes, kPollMs)) break;
    if (profile_.Format == 1) {
      response += bytes;
      continue;
    }
    for (char c : bytes) {
      if (c == '\n') continue;
      if (c != '\r') {
        partial += c;
        continue;
      }
      // Lines "A" and "B" become A, return, B; a line whose return has not come is left out.
      if (!response.empty()) response += '\r';
      response += partial;
      partial.clear();
    }
  }
  return response;
}

BoardLink::Read BoardLink::ReadBoardPoint(BoardPoint& point) {
  std::string waiting;
  ReadBytes(waiting, 0);
  // Half a record left from an earlier wait must not join the bytes of the next one.
  decoder_.Clear();
  for (;;) {
    std::string bytes;
    const auto start = std::chrono::steady_clock::now();
    const bool working = ReadBytes(bytes, kPollMs);
    decoder_.Feed(bytes);
    if (std::optional<BoardPoint> record = decoder_.Next()) {
      ui_.console.Tone(1000, 8);
      point = *record;
      return Read::kPoint;
    }
    // The keyboard is asked after every read, so that no stream of bytes can
    // keep Esc out. A port that failed, or one whose other end hung up (its
    // reads return at once, empty), leaves the keyboard alone to wait on.
    const bool returnedAtOnce = bytes.empty() && std::chrono::steady_clock::now() - start <
                                                     std::chrono::milliseconds(kPollMs / 2);
    // An empty read that is back within 10 ms makes the key wait 100 ms, so the loop does not
    // spin.
    if (const std::optional<int> key = ui_.console.WaitKeyFor(!working || returnedAtOnce ? 100 : 0);
        key && *key == key::kEsc) {
      return Read::kEsc;
    }
  }
}

}  // namespace krv
