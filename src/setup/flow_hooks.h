// What the computing steps of the set-up program ask of the screen, and how
// each step ends.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "setup/elementary_seismograms.h"

namespace krv {

struct FlowHooks {
  std::function<bool()> Stop;  // a pending Q
  // A progress line at a text row and column (0: the cursor's).
  std::function<void(std::string_view text, int row, int col)> Show;
  // Questions and lines of the response computation.
  std::function<bool(const std::string& question)> Confirm;
  std::function<void(const std::string& line)> Notice;
  // A message with a key wait on the last text row.
  std::function<void(const std::string& message)> Message;
  // The rupture makes the element of seismogram i vanish for some wave:
  // new values, or nothing to go back to the set-up menu.
  std::function<std::optional<Rupture>(int i, const Rupture& current)> AskRupture;
};

enum class FlowEnd {
  kDone,
  kInterrupted,  // Q: back to the menu, the flags as they were
  kFailed,       // Outcome says why: back to the menu
  kFatal,        // the user declined to go on: the program ends
};

struct FlowResult {
  FlowEnd End = FlowEnd::kDone;
  Status Outcome;
  bool ok() const { return End == FlowEnd::kDone; }
  static FlowResult Failed(Status s) { return {FlowEnd::kFailed, std::move(s)}; }
};

}  // namespace krv
