// The console that every program draws on and reads keys from.
//
// It owns the screen model, the front end, the clock and the report of free
// memory. Drawing only changes the model; the front end is refreshed when
// the program waits for a key, and at most 60 times a second while it works.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/frontend.h"
#include "platform/screen.h"

namespace krv {

// Thrown to end the program; main catches it and returns the status:
// 0 when the user quits, 1 after a fatal message, 3 when piped keys run out.
// A fatal message also goes to standard error once the display is given back.
struct ProgramExit {
  int status = 0;
  std::string message;
};
[[noreturn]] void EndProgram(int status);
[[noreturn]] void EndProgramFatally(std::string message);

class Console {
 public:
  Console(std::unique_ptr<FrontEnd> frontEnd, std::unique_ptr<Clock> clock);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Clock& clock() { return *clock_; }

  // Keys. Poll never waits; between refreshes it costs no system call.
  std::optional<int> PollKey();
  int WaitKey();
  std::optional<int> WaitKeyFor(int ms);
  void DiscardPendingKeys();
  // A typed line with echo at the cursor, ended by Enter; Backspace edits and
  // Esc clears what was typed. The line never passes column 80. With
  // escEnds, for a question that Esc leaves, Esc ends the line at once and
  // the line is the Esc character alone.
  std::string ReadLine(int maxLength = 78, bool escEnds = false);

  // Shows the model now when it changed.
  void Refresh();
  // Called from long computations: refreshes at most 60 times a second.
  void Working();
  // A picture or message that the next one replaces without a key wait stays
  // up about two seconds where a person looks; a key ends that at once and
  // stays waiting.
  void Linger();

  // Free memory in bytes, as the host reports it, capped so that sums of it
  // stay within an int. Tests set it.
  long FreeMemory() const;
  void SetFreeMemoryForTest(long bytes) { fixedFreeMemory_ = bytes; }

  void Beep();
  void Tone(int hz, int ms);
  // Runs $SHELL with the command line, or interactively when it is empty,
  // with the terminal given to it; returns its exit status.
  int RunShell(std::string_view command);

  // The front end shows the last screen and lets go of the display.
  void Close();

 private:
  Screen screen_;
  std::unique_ptr<FrontEnd> frontEnd_;
  std::unique_ptr<Clock> clock_;
  std::uint64_t shownGeneration_ = ~0ull;
  std::chrono::steady_clock::time_point lastRefresh_{};
  std::chrono::steady_clock::time_point lastPoll_{};
  std::optional<int> heldKey_;  // the key that ended a Linger, still to be read
  long fixedFreeMemory_ = -1;
  bool closed_ = false;
};

}  // namespace krv
