/*
 * Both loaders take a file name in the program directory, read the whole text through the same
 * retry dialogue, and only then parse it, with progress on one shared screen row that is cleared
 * at the end. Faulty station lines are reported and the rest is used, while a refused travel-time
 * table makes the load fail.
 */
#include "interpolation/data_files_screen.h"

#include <string>

#include "platform/files.h"

namespace krv {
namespace {

constexpr int kReadingRow = 18;

// The file opened through the dialogue and read whole, or false.
bool ReadWhole(Ui& ui, std::string& name, std::string& text) {
  // A failed read goes back to the open dialogue if the answer is R. The name is passed by
  // reference, so later messages carry whatever name the dialogue left in it.
  for (;;) {
    if (!ui.OpenFileChecked(name, 0)) return false;
    const Status read = files::ReadText(name, text);
    if (read) return true;
    if (ui.AskOnPromptLine(read.message() + " - Retry or Abort", "RA") != "R") return false;
  }
}

}  // namespace

bool ReadStationList(Ui& ui, StationList& list) {
  ui.ClearToEndOfLine(kReadingRow, 1);
  ui.PrintAt(kReadingRow, 3, "Reading station list ");
  std::string name = ui.config.ProgramDir + kStationListFile;
  std::string text;
  const bool opened = ReadWhole(ui, name, text);
  if (opened) {
    ui.PrintAt(kReadingRow, 0, name + "...");
    StationListReading reading = ParseStationList(text, name);
    for (const std::string& fault : reading.Faults) ui.AskOnPromptLine(fault, "");
    list = std::move(reading.List);
  }
  ui.ClearToEndOfLine(kReadingRow, 3);
  return opened;
}

bool LoadTravelTimeTable(Ui& ui, std::string_view fileName, TravelTimeTable& table) {
  ui.ClearToEndOfLine(kReadingRow, 1);
  ui.PrintAt(kReadingRow, 3, "Reading travel-time tables ");
  std::string name = ui.config.ProgramDir + std::string(fileName);
  std::string text;
  bool loaded = ReadWhole(ui, name, text);
  if (loaded) {
    ui.PrintAt(kReadingRow, 0, name + "...");
    const Status status = ReadTravelTimeTable(text, name, table);
    if (!status) {
      ui.AskOnPromptLine(status.message(), "");
      loaded = false;
    }
  }
  ui.ClearToEndOfLine(kReadingRow, 3);
  return loaded;
}

}  // namespace krv
