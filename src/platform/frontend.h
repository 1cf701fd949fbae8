// A front end shows the console model and delivers keys.
//
// Three exist: the window (SDL2), the terminal (ncursesw) and the pipe. Tests
// use a scripted one. Key codes are those of the programs: an ordinary key is
// its character code, an extended key minus its scan code (Up -72, F1 -59).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace krv {

namespace key {
inline constexpr int kCtrlC = 3, kBackspace = 8, kTab = 9, kEnter = 13, kCtrlY = 25, kEsc = 27;
inline constexpr int kShiftTab = -15, kHome = -71, kUp = -72, kPgUp = -73, kLeft = -75,
                     kKeypadMinus = -74, kKeypadPlus = -78, kRight = -77, kEnd = -79, kDown = -80,
                     kPgDn = -81, kIns = -82, kDel = -83;
inline constexpr int kF1 = -59, kF10 = -68;
}  // namespace key

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Shows the model as it stands.
  virtual void Present(const Screen& screen) = 0;
  // A key if one is waiting. The pipe never has one: only a wait takes a key.
  virtual std::optional<int> Poll() = 0;
  // Sleeps until a key comes or timeoutMs passes (a negative time-out waits
  // for ever). Returns nothing on a time-out. When no key can ever come (the
  // piped keys ran out, the window was closed) it throws ProgramExit.
  virtual std::optional<int> Wait(int timeoutMs) = 0;
  // Drops keys typed ahead. The pipe keeps its keys.
  virtual void DiscardPending() {}
  // Whether pictures that replace each other without a key wait should stay
  // up for a moment: true where a person is looking.
  virtual bool Lingers() const { return false; }

  virtual void Beep() {}
  virtual void Tone(int /*hz*/, int /*ms*/) {}

  // Gives the real terminal to a child process and takes it back.
  virtual void Suspend() {}
  virtual void Resume() {}
  // The keys come from standard input, so a child process must not read it.
  virtual bool ReadsStandardInput() const { return false; }

  // The program ends; the pipe prints the last screen here.
  virtual void Close(const Screen& /*screen*/) {}
};

// The front end that KRV_DISPLAY names ("window", "terminal", "pipe"), or,
// when it is unset or empty, the pipe when standard input is not a terminal,
// else the window when one opens, else the terminal. Nothing and a message
// in `error` when the named one cannot start.
std::unique_ptr<FrontEnd> OpenFrontEnd(std::string_view choice, std::string& error);
// The same with the choice taken from KRV_DISPLAY.
std::unique_ptr<FrontEnd> OpenFrontEndFromEnvironment(std::string& error);

}  // namespace krv

namespace krv {
// The pipe front end reading its keys from a string instead of standard
// input, printing nothing: what tests type at a program. Keys use the pipe's
// bytes: line feed or carriage return is Enter, byte 27 Esc, byte 0 followed
// by a scan code an extended key. A carriage return followed by a line feed
// is one Enter, so that a script written with CR LF line ends types the same.
std::unique_ptr<FrontEnd> MakeScriptFrontEnd(std::string keys);
// The pipe front end on file descriptors: keys read from `inputFd`, the last
// screen written to `outputFd` at Close (none when it is negative).
std::unique_ptr<FrontEnd> MakePipeFrontEnd(int inputFd, int outputFd);
}  // namespace krv
