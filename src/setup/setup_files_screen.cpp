// Key R of the SETUP MENU: the parameter file, then, after a new prefix,
// the data file.
#include <cctype>

#include "common/helpers.h"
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
                                      const std::string& prompt, const std::string& prefix,
                                      const std::string& extension) {
  for (;;) {
    ui.ClearScreen();
    ui.PrintAt(3, 1, defaultLine + Upper(prefix) + Upper(extension));
    ui.PrintPromptAt(5, 1, prompt);
    ui.PrintAt(6, 1, " --");
    std::string name = Upper(prefix) + Upper(extension);
    if (ui.InputValue(6, 4, "", name, 'a', 40) == key::kEsc) return std::nullopt;
    name = TrimString(name);
    if (FnIsQuit(name)) return std::nullopt;
    if (name.empty()) name = prefix + extension;
    name = FnAddExt(name, extension.substr(1));
    if (ui.OpenFileChecked(name, -1)) return name;
  }
}

Status XfLoader(std::string_view name, std::string& resolved, std::vector<std::string>& lines) {
  resolved = std::string(name);
  return files::ReadLines(name, lines);
}

}  // namespace

bool SetupMenu::ReadParameterFile() {
  const std::optional<std::string> name =
      ChooseFile(ui_, "Default parameter file is ",
                 " Enter name of parameter file (Esc or Q if none)", c_.data.IoPrefix, ".prm");
  if (!name) return false;
  std::vector<std::string> lines;
  Status s = files::ReadLines(*name, lines);
  if (s) s = ReadParameterLines(lines, *name, c_);
  if (!s) {
    ShowReport(ui_, s.message());
    return false;
  }
  return true;
}

bool SetupMenu::ReadDataFile() {
  const std::optional<std::string> name =
      ChooseFile(ui_, "Default seismogram amplitude data file is ",
                 "Enter data (.INV) file (Esc or Q if none)", c_.data.IoPrefix, ".inv");
  if (!name) return false;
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
                              XfLoader};
    result = LoadDataFile(lines, *name, files::FileLength(*name).value_or(0),
                          ui_.console.FreeMemory(), hooks, c_);
  }
  for (const std::string& note : result.Notes) ShowReport(ui_, note);
  if (!result.Outcome) {
    if (!result.Interrupted) ShowReport(ui_, result.Outcome.message());
    return false;
  }
  return true;
}

SetupMenu::Outcome SetupMenu::KeyRead() {
  const bool hadData = !c_.protocol.NoDataRead;
  const bool prmRead = ReadParameterFile();
  AfterParameterRead(c_);
  key_ = "c";
  if (!c_.protocol.NewPrefix) return std::nullopt;
  if (!ReadDataFile()) {
    key_ = "r";
    // The parameter file has given the station table of another data set:
    // the seismograms in memory no longer belong to it.
    if (prmRead && hadData) c_.protocol.NoDataRead = true;
  }
  return std::nullopt;
}

}  // namespace krv
