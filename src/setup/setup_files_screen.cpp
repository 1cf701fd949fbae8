// Key R of the SETUP MENU: the parameter file, then, after a new prefix,
// the data file.
#include <cctype>

#include "common/helpers.h"
#include "formats/prm_file.h"
#include "platform/files.h"
#include "setup/data_reader.h"
#include "setup/parameter_reader.h"
#include "setup/setup_menu.h"
#include "shared/tokens.h"

namespace krv {
namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The file-name dialogue of both files: the name of an existing file, or
// nothing when the user declines.
std::optional<std::string> ChooseFile(Ui& ui, const std::string& defaultLine,
                                      const std::string& prompt, const std::string& fieldPrompt,
                                      const std::string& prefix, const std::string& extension) {
  for (;;) {
    ui.ClearScreen();
    ui.PrintAt(3, 1, defaultLine + Upper(prefix) + Upper(extension));
    ui.PrintPromptAt(5, 1, prompt);
    std::string name = Upper(prefix) + Upper(extension);
    if (ui.InputValue(6, 1, fieldPrompt, name, 'a', 40) == key::kEsc) return std::nullopt;
    name = TrimString(name);
    if (FnIsQuit(name)) return std::nullopt;
    if (name.empty()) name = prefix + extension;
    name = FnAddExt(name, extension.substr(1));
    if (ui.OpenFileChecked(name, -1)) return name;
  }
}

// The file that an XF block names, as every file a user names is opened: a
// name without extension stands for all extensions, wildcards lead to the
// pick list and a missing file to the recovery dialogue.
ResponseFileLoader XfLoader(Ui& ui) {
  return [&ui](std::string_view name, std::string& resolved, std::vector<std::string>& lines) {
    resolved = std::string(name);
    if (!ui.OpenFileChecked(resolved, -1)) return Status::Fail("no file was chosen");
    return files::ReadLines(resolved, lines);
  };
}

// The station line that a refusal is about, whole, under the progress lines.
void ShowRefusedLine(Ui& ui, const std::string& line) {
  const std::string text = kRefusedLineHead + line;
  const int width = ui.config.TextCols;
  int row = 15;
  for (std::size_t at = 0; at < text.size(); at += static_cast<std::size_t>(width)) {
    ui.PrintAt(row++, 1, text.substr(at, static_cast<std::size_t>(width)));
  }
}

}  // namespace

bool SetupMenu::ReadParameterFile() {
  const std::optional<std::string> name = ChooseFile(
      ui_, "Default parameter file is ", " Enter name of parameter file (Esc or Q if none)", " --",
      c_.data.IoPrefix, ".prm");
  if (!name) return false;
  std::vector<std::string> lines;
  PrmFile file;
  Status s = files::ReadLines(*name, lines);
  if (s) s = ReadPrmFile(lines, *name, file);
  if (!s) {
    ShowReport(ui_, s.message());
    return false;
  }
  if (Status m = CheckParameterStations(file, c_); !m) {
    ui_.ShowMessageAndWait(m.message(), " Press any key");
    return false;
  }
  ApplyParameterFile(file, *name, c_);
  return true;
}

SetupMenu::DataRead SetupMenu::ReadDataFile() {
  const std::optional<std::string> name =
      ChooseFile(ui_, "Default seismogram amplitude data file is ",
                 "Enter data (.INV) file (Esc or Q if none)", "--", c_.data.IoPrefix, ".inv");
  if (!name) return DataRead::kDeclined;
  ui_.PrintAt(9, 1, "Press Q to interrupt");
  ui_.PrintAt(12, 1, "Reading file " + *name);
  ui_.console.Working();
  std::vector<std::string> lines;
  DataReadResult result;
  result.Outcome = files::ReadLines(*name, lines);
  if (result.Outcome) {
    const DataReadHooks hooks{[this] {
                                const std::optional<int> k = ui_.console.PollKey();
                                return k && (*k == 'q' || *k == 'Q');
                              },
                              XfLoader(ui_),
                              [this](int i) {
                                ui_.PrintAt(13, i, ".");
                                ui_.console.Working();
                              }};
    result = LoadDataFile(lines, *name, files::FileLength(*name).value_or(0),
                          ui_.console.FreeMemory(), hooks, c_);
  }
  for (const std::string& note : result.Notes) ShowReport(ui_, note);
  if (!result.Outcome) {
    if (!result.RefusedLine.empty()) ShowRefusedLine(ui_, result.RefusedLine);
    // The message and the key on the last row, as every refusal of the read shows.
    if (!result.Interrupted) ui_.ShowMessageAndWait(result.Outcome.message());
    return DataRead::kFailed;
  }
  if (result.Limited) ui_.AskOnPromptLine(kLimitedWarning, "");
  return DataRead::kRead;
}

SetupMenu::Outcome SetupMenu::KeyRead() {
  const bool hadData = !c_.protocol.NoDataRead;
  const bool prmRead = ReadParameterFile();
  AfterParameterRead(c_);
  key_ = "c";
  if (!c_.protocol.NewPrefix) return std::nullopt;
  const DataRead read = ReadDataFile();
  if (read == DataRead::kRead) return std::nullopt;
  // Declining the data file (Esc or Q) leaves the suggested key as it is.
  if (read == DataRead::kFailed) key_ = "r";
  // The parameter file has given the station table of another data set:
  // the seismograms in memory no longer belong to it, and are read again.
  if (prmRead && hadData) {
    c_.protocol.NoDataRead = true;
    key_ = "r";
  }
  return std::nullopt;
}

}  // namespace krv
