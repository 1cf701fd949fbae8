/*
 * Asks for output names, has other modules build the contents, and writes the files. Each writer
 * completes its text in memory before it touches the disk, so a failed build is reported as
 * nothing written and an existing file stays as it was. Failures end in Report, which shows the
 * message and waits.
 */
#include "parameters/output_screens.h"

#include <string>

#include "common/helpers.h"
#include "mainmenu/line_input.h"
#include "parameters/arrival_times.h"
#include "parameters/summary_text.h"
#include "parameters/synthetic_file.h"
#include "platform/files.h"
#include "shared/tokens.h"

namespace krv {
namespace {

constexpr const char* kHeaderFile = "KRVFPS.HDR";

std::string Lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// A file name typed on the line under its prompt, so that a path has the
// whole width of the screen.
std::string AskName(Ui& ui, int row, std::string_view prompt) {
  // The prompt may move the cursor to another row, so the input line is placed from the position
  // it returns, not from `row`.
  const Pos at = ui.PrintPromptAt(row, 1, prompt);
  ui.SafeLocate(at.row + 1, 1);
  std::string typed = TrimString(ui.console.ReadLine(78));
  ui.SafeLocate(ui.console.screen().CursorRow() + 1, 1);
  return typed;
}

// A successful status passes silently, so callers can hand over any result without testing it
// first.
void Report(Ui& ui, const Status& status) {
  if (!status) ui.ShowMessageAndWait(status.message());
}

// The name of the .sum, asked until it is new or may be replaced, each time
// on a fresh row; empty after Esc.
std::string AskSummaryName(Ui& ui, const DataSet& data) {
  std::string name = FnAddExt(data.IoPrefix, "sum");
  for (;;) {
    // The field starts with the current name, so after a refusal the name just typed is offered
    // again instead of the default.
    std::string typed = name;
    if (ui.InputValue(0, 0, "Enter file name (Esc to abort)", typed, 'a', 25) == key::kEsc) {
      return "";
    }
    // Clearing the field brings the default back. A typed name is lower-cased before it gets its
    // extension; the default prefix is used as it stands.
    name = typed.empty() ? FnAddExt(data.IoPrefix, "sum") : FnAddExt(Lower(typed), "sum");
    // The order matters: the overwrite question comes up only for a file that exists.
    if (!files::Exists(name) || !ui.OverwriteRefused(name)) return name;
    ui.SafeLocate(ui.console.screen().CursorRow() + 1, 1);
  }
}

}  // namespace

void WriteSolutionSummary(Ui& ui, ChainCommon& c) {
  const std::string name = AskSummaryName(ui, c.data);
  if (name.empty()) return;
  ui.ClearToEndOfLine(24, 1);
  ui.PrintAt(24, 1, "Writing file " + name + " and summary lines to " + kHeaderFile);
  SummaryOutput out;
  if (Status built = BuildSolutionSummary(c, ui.console.clock().Now(), out); !built) {
    Report(ui, Status::Fail("Nothing written: " + built.message()));
    return;
  }
  // The .sum goes first, and a failure returns here, so the shared header file gains no lines for
  // a summary that was not written. If the append fails instead, the .sum remains.
  if (Status written = files::ReplaceFile(name, out.sum); !written) {
    Report(ui, written);
    return;
  }
  std::string lines;
  for (const std::string& line : out.headerLines) lines += line + "\n";
  Report(ui, files::AppendFile(kHeaderFile, lines));
}

void WriteArrivalTimeFile(Ui& ui, ChainCommon& c) {
  std::string name = AskName(ui, 0, "File name for arrival time data (q to quit, CR for default)");
  // Quitting is tested before the empty name, which here means the default and not an abort.
  if (FnIsQuit(name)) return;
  if (name.empty()) name = FnAddExt(c.data.IoPrefix, "atd");
  ui.PrintAt(0, 1, "Writing file " + name);
  std::string text;
  if (Status built = BuildArrivalTimeText(c, text); !built) {
    Report(ui, Status::Fail("Nothing written: " + built.message()));
    return;
  }
  Report(ui, files::ReplaceFile(name, text));
}

void WriteSyntheticInvFile(Ui& ui, ChainCommon& c) {
  // Checked before the screen mode changes, so that a refusal leaves the current screen mode
  // alone.
  if (c.protocol.RunCount <= 0) {
    ui.ShowMessageAndWait("Synthetics not yet calculated.");
    return;
  }
  ui.SetScreenMode(0);
  const std::string typed = AskName(ui, 1, "Enter prefix for .INV file to be written (CR to quit)");
  if (typed.empty()) return;
  const std::string name = FnAddExt(typed, "inv");
  // A function rather than a fixed number, because the row depends on where the previous prompt
  // left the cursor.
  const auto nextRow = [&ui] { return ui.console.screen().CursorRow() + 1; };  // after an empty one
  if (IsInputFileInUse(name, c.data)) {
    const std::string answer =
        AskLine(ui, nextRow(), 1, " The input file will be overwritten, OK? (y/n) ");
    if (!FnIsYes(answer)) return;
  }
  // Only an answer of 1 selects residuals; anything else gives synthetics.
  const auto kind = AskInteger(ui, nextRow(), 1, "    Writing Synthetics(0) or Residuals(1) ");
  ui.PrintAt(0, 1, "Writing file " + name);
  InvFile file;
  std::string text;
  Status done =
      BuildSyntheticInvFile(c, kind == 1 ? InvOutputKind::Residuals : InvOutputKind::Synthetics,
                            StoredResponseTexts(c.config.TempDir + "instcons.tmp"), file);
  // Formatting runs only on a file that was built, and `done` then holds the first failure of the
  // two steps for the single check below.
  if (done) done = FormatSyntheticInvFile(file, text);
  if (!done) {
    Report(ui, Status::Fail("Nothing written: " + done.message()));
    return;
  }
  Report(ui, files::ReplaceFile(name, text));
}

}  // namespace krv
