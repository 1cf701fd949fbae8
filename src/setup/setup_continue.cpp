// Key C of the SETUP MENU: what the computations show and ask on the
// screen, and the hand-over to the main menu when they end well.
#include <algorithm>
#include <string_view>
#include <vector>

#include "common/helpers.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "setup/setup_flow.h"
#include "setup/setup_menu.h"
#include "shared/tokens.h"

namespace krv {
namespace {

constexpr const char* kDebugFile = "kriresp.dbg";

// Whole kilobytes, as the messages count them.
std::string KiloBytes(long bytes) {
  // The division drops the remainder: 2047 bytes are shown as 1.
  const long kilobytes = bytes / 1024;
  return PlainNumber(static_cast<double>(kilobytes));
}

// New rupture values typed on one line, or nothing after Esc.
std::optional<Rupture> AskRupture(Ui& ui, const Rupture& current) {
  ui.ClearToEndOfLine(23, 1);
  ui.ClearToEndOfLine(24, 1);
  ui.PrintAt(23, 1, "VRUPT is too large, TAU is negative");
  // A blank between the values, so that a negative one stays a value of its
  // own and Enter alone takes them back.
  std::string text =
      FnStr(current.Velocity) + " " + FnStr(current.Azimuth) + " " + FnStr(current.Plunge);
  for (;;) {
    if (ui.InputValue(24, 1, "Enter new rupture velocity,azimuth,plunge ", text, 'a', 24) ==
        key::kEsc) {
      return std::nullopt;
    }
    std::string rest = text;
    double v[3] = {};
    bool ok = true;
    for (double& value : v) {
      const std::string token = NextToken(rest);
      const std::optional<double> number = LeadingNumber(token);
      // One bad token refuses the whole line, since ok stays false for the tokens after it. An
      // empty token counts as bad, so a number left out is not taken as 0.
      ok = ok && !token.empty() && IsValidNumber(token, 'f') && number.has_value();
      if (ok) value = *number;
    }
    // Three valid numbers are taken; what follows them is not read.
    if (ok) {
      return Rupture{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    }
    ui.AskOnPromptLine("Entry error", "");
  }
}

// The hooks hold the screen by reference, so they must not be used after it is gone.
FlowHooks ScreenHooks(Ui& ui) {
  FlowHooks h;
  h.Stop = [&ui] {
    const std::optional<int> k = ui.console.PollKey();
    // No key, or a key other than Q, lets the computation go on.
    return k && (*k == 'q' || *k == 'Q');
  };
  h.Show = [&ui](std::string_view text, int row, int col) {
    ui.ClearToEndOfLine(row, col);
    ui.PrintAt(row, col, text);
    ui.console.Working();
  };
  h.Confirm = [&ui](const std::string& question) {
    return ui.AskYesNo(24, 1, question, "y", false);
  };
  h.Notice = [&ui](const std::string& line) {
    ui.ClearToEndOfLine(23, 1);
    ui.PrintAt(23, 1, line);
  };
  h.Message = [&ui](const std::string& message) { ShowReport(ui, message); };
  h.AskRupture = [&ui](int, const Rupture& current) { return AskRupture(ui, current); };
  return h;
}

}  // namespace

// Distinguishes a shortage that leaves no room for data from one that spooling can relieve. The
// second offers a smaller store, and both return to the menu.
void SetupMenu::ShowMemoryShortage(const MemoryCheck& m) {
  if (m.Result == MemoryCheck::Verdict::kNoMemory) {
    ui_.AskOnPromptLine("No memory left for data -" + KiloBytes(m.Required) + "Kb required, only" +
                            KiloBytes(m.Free) + " remaining.",
                        "");
    return;
  }
  for (int r = 22; r <= ui_.config.TextRows; ++r) ui_.ClearToEndOfLine(r, 1);
  ui_.UseColourMessage();
  ui_.PrintAt(22, 1,
              "Too much data for memory -" + KiloBytes(4 * m.Samples + m.Required) +
                  "Kb required, only" + KiloBytes(m.Free) + " remaining.");
  ui_.PrintAt(23, 1, "Memory can be conserved by spooling more data to .TMP files (slower)");
  ui_.UseColourNormal();
  if (ui_.AskOnPromptLine("OK to spool more data to .TMP files", "YN") == "Y") {
    // The new store size does not rearrange samples already in memory, so the user is sent back to
    // R to read the data again.
    c_.stores.SampleStoreSize = m.SpoolStoreSize;
    ui_.AskOnPromptLine("Select R to read data again", "");
    key_ = "r";
  }
}

SetupMenu::Outcome SetupMenu::Continue() {
  ui_.ShowFreeMemory();
  ui_.ClearToEndOfLine(22, 1);
  ui_.ClearToEndOfLine(24, 1);
  ui_.PrintPromptAt(22, 1, "Press Q to interrupt");
  const ContinueResult r =
      ComputeForHandOver(c_, ui_.console.FreeMemory(), ScreenHooks(ui_), debug_);
  // Taken before any of the returns below, so that the text of the responses is collected and
  // written even when a later step was interrupted, failed or ran short of memory.
  const std::vector<std::string> texts = debug_.Take();
  // These views point into texts, which must stay alive and unchanged until the file is written.
  const std::vector<std::string_view> pieces(texts.begin(), texts.end());
  if (std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); })) {
    // The first text written replaces the file of an earlier session, and later ones are added to
    // it. The flag is set after a successful write, so a failed first attempt is followed by
    // another replacement, not by an append.
    const Status written = debugStarted_ ? files::AppendFile(kDebugFile, pieces, false)
                                         : files::ReplaceFile(kDebugFile, pieces, false);
    debugStarted_ = debugStarted_ || written.ok();
    if (!written) ShowReport(ui_, written.message());
  }
  // Memory has to be tested before the flow: when memory stops the steps, the flow still holds the
  // good result of the responses, and the switch below would hand over to the main menu.
  if (r.Memory.Result != MemoryCheck::Verdict::kFits) {
    ShowMemoryShortage(r.Memory);
    return std::nullopt;
  }
  switch (r.Flow.End) {
    case FlowEnd::kDone: return ChainProgram::KrvMen1;
    case FlowEnd::kInterrupted: return std::nullopt;
    case FlowEnd::kFailed: ShowReport(ui_, r.Flow.Outcome.message()); return std::nullopt;
    case FlowEnd::kFatal: EndProgramFatally(r.Flow.Outcome.message());
  }
  return std::nullopt;
}

}  // namespace krv
