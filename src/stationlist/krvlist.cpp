/*
 * Runs a menu that gathers settings and then lists, event by event, the stations that pass them.
 * Act sends a key to its method; the choosing methods change the settings, file names, table or
 * station list that the KrvList object holds between runs. Begin takes events from a file or from
 * prompts, passes each to ListEventStations and hands the collected report to Finish. The station
 * list is held twice, file_ as read and list_ as the copy that sorting rearranges. Run loads the
 * list and a table before showing the menu, since Begin uses both without checking them.
 */
#include "stationlist/krvlist.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "common/helpers.h"
#include "interpolation/data_files_screen.h"
#include "launcher/startup.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "shared/filenames.h"
#include "shared/tokens.h"
#include "stationlist/station_report.h"

namespace krv {
namespace {

constexpr const char* kVersion = "";  // the banner shows no version line
constexpr const char* kKeyboard = "KEYBOARD";
constexpr const char* kDefaultOutput = "STALIST.OUT";
// The first row below the menu frame, which ends at row 17, so prompts leave the menu readable.
constexpr int kPromptRow = 18;

struct TableChoice {
  const char* file;
  const char* description;
};
// The position is the menu code less one: code 2 is kTables[1]. A further table also needs a
// higher loop limit and one more allowed key in ChooseTable.
constexpr TableChoice kTables[] = {
    {"krj-b.dat", "Jeffreys-Bullen (used for EQ location by ISC)"},
    {"kriasp91.dat", "iasp91 (Kennett and Engdahl, 1991)"},
};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::optional<double> NumberOf(std::string_view text) {
  const std::string t = TrimString(text);
  std::size_t used = 0;
  const std::optional<double> v = LeadingNumber(t, &used);
  // The whole trimmed text must be the number: "6.5x" uses three characters of four and is
  // refused.
  if (!v || used != t.size()) return std::nullopt;
  return v;
}

// A value typed into a field of the event prompts, as its text.
std::string NumberText(double v) { return ShortestText(v); }

class KrvList {
 public:
  explicit KrvList(Ui& ui) : ui_(ui) {}

  // The menu loop has no exit of its own, so the program ends through a fatal exit or through what
  // the keys call.
  void Run() {
    StartEntryProgram(ui_, "KRVLIST", kVersion);
    if (!ReadStationListFull()) EndProgramFatally(" Cannot read the station list.");
    list_ = file_;
    if (!LoadTravelTimeTable(ui_, kTables[0].file, table_)) {
      EndProgramFatally(std::string(" Cannot read the travel-time table ") + kTables[0].file + ".");
    }
    ui_.PressAnyKeyAt(18, 3);
    for (;;) {
      DrawMenu();
      std::string answer;
      ui_.InputChoice(kPromptRow, 1, "Enter KEY for option ", answer, "piomnxbqts",
                      {.stayAtEnd = false, .escAllowed = false, .clearAfter = true});
      Act(answer.empty() ? ' ' : answer[0]);
    }
  }

 private:
  // The station list with the numbers and networks. A list without its "zzz"
  // line keeps its last station like the others.
  bool ReadStationListFull() { return ReadStationList(ui_, file_); }

  // One small function per key.
  void Act(char key) {
    // A key listed here must also be among the allowed keys that Run passes to InputChoice, or it
    // cannot be chosen.
    struct Item {
      char key;
      void (KrvList::*action)();
    };
    static constexpr Item kItems[] = {
        {'i', &KrvList::ChooseInput},    {'o', &KrvList::ChooseOutput},
        {'p', &KrvList::ChooseVelocity}, {'m', &KrvList::ChooseDeltas},
        {'n', &KrvList::ChooseNetworks}, {'s', &KrvList::ChooseSortOrder},
        {'t', &KrvList::ChooseTable},    {'x', &KrvList::Shell},
        {'q', &KrvList::Quit},           {'b', &KrvList::Begin},
    };
    for (const Item& item : kItems) {
      if (item.key == key) (this->*item.action)();
    }
  }

  void DrawMenu() {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 17, true, "MAIN MENU", "Press Q to quit");
    ui_.PrintAt(2, 2, "KEY  OPTION                                     VALUE");
    ui_.PrintMenuItem(3, 3, "I - Input file");
    ui_.PrintMenuItem(4, 3, "O - Output file");
    ui_.PrintMenuItem(6, 3, "P - P wave velocity at source (km/sec)");
    ui_.PrintMenuItem(7, 3, "M - Minimum and maximum delta for list");
    ui_.PrintMenuItem(9, 3, "N - Networks to include in list");
    ui_.PrintAt(10, 7, "(0)WWSSN (1)DWWSSN, (2)SRO/ASRO, (3-9)others (e.g. 01 for 0 and 1)");
    ui_.PrintMenuItem(11, 3, "S - Station sort order");
    ui_.PrintMenuItem(12, 3, "T - Travel time table");
    ui_.PrintMenuItem(14, 2, "X/");
    ui_.PrintMenuItem(14, 4, "Q - Shell/Quit");
    ui_.PrintMenuItem(15, 3, "B - Begin");
    ui_.PrintValueAt(3, 50, input_);
    ui_.PrintValueAt(4, 50, output_);
    ui_.PrintValueAt(6, 49, " " + ShortestText(settings_.Vp));
    ui_.PrintValueAt(
        7, 49, " " + ShortestText(settings_.MinDelta) + "  " + ShortestText(settings_.MaxDelta));
    ui_.PrintValueAt(9, 50, networks_);
    ui_.PrintValueAt(11, 50, SortOrderName(settings_.Order));
    const std::string description = kTables[tableCode_ - 1].description;
    // A description of 28 characters or more ends at column 77: one of 34 characters starts at
    // column 44. A shorter one would start at column 50, in line with the values above it.
    ui_.PrintValueAt(12, 78 - std::max(28, static_cast<int>(description.size())), description);
  }

  void ChooseInput() {
    std::string entry;
    if (ui_.InputValue(kPromptRow, 2, "Input file (K for KEYBOARD)", entry, 'a', 45) == key::kEsc)
      return;
    entry = Upper(TrimString(entry));
    if (entry.empty()) return;
    if (entry == "K" || entry == kKeyboard) {
      input_ = kKeyboard;
      return;
    }
    std::string found;
    if (ui_.ResolveFileNameFrom(entry, found, -1) == 0) input_ = Upper(found);
  }

  void ChooseOutput() {
    std::string entry;
    if (ui_.InputValue(kPromptRow, 2, "Output file (CON for screen)", entry, 'a', 45) == key::kEsc)
      return;
    entry = Upper(std::string(TrimLeft(entry)));
    // A pattern is resolved to one name first, so that the overwrite question below is asked about
    // the name that will be written.
    if (HasWildcards(entry)) {
      std::string found;
      if (ui_.ResolveFileNameFrom(entry, found, -1) != 0) return;
      entry = Upper(found);
    }
    if (entry.empty()) return;
    if (entry != "CON" && ui_.OverwriteRefused(entry)) return;
    output_ = entry;
  }

  void ChooseVelocity() {
    std::string entry = ShortestText(settings_.Vp);
    if (ui_.InputValue(kPromptRow, 2, "Source P-velocity (km/sec)", entry, 'f', 4) == key::kEsc)
      return;
    if (const auto v = NumberOf(entry); v && *v > 0) settings_.Vp = static_cast<float>(*v);
  }

  void ChooseDeltas() {
    std::string entry = ShortestText(settings_.MinDelta);
    if (ui_.InputValue(kPromptRow, 2, "Minimum delta for list (0-180)", entry, 'f', 6,
                       {.stayAtEnd = true, .escAllowed = true, .clearAfter = false}) == key::kEsc)
      return;
    if (const auto v = NumberOf(entry)) {
      settings_.MinDelta = static_cast<float>(FnClamp(*v, 0, 180));
      // The maximum is pulled up when the new minimum passes it: with 20 to 90 set, a minimum of
      // 100 gives 100 to 100. Doing it here keeps the range in order even when Esc leaves the
      // second prompt.
      settings_.MaxDelta = static_cast<float>(FnClamp(settings_.MaxDelta, settings_.MinDelta, 180));
    }
    entry = ShortestText(settings_.MaxDelta);
    const std::string prompt =
        "Maximum delta for list (" + ShortestText(settings_.MinDelta) + "-180)";
    if (ui_.InputValue(kPromptRow + 1, 2, prompt, entry, 'f', 6) == key::kEsc) return;
    if (const auto v = NumberOf(entry)) {
      settings_.MaxDelta = static_cast<float>(FnClamp(*v, settings_.MinDelta, 180));
    }
  }

  void ChooseNetworks() {
    ui_.PrintAt(kPromptRow, 2, "Enter networks to include in list");
    std::string entry = networks_;
    if (ui_.InputValue(kPromptRow + 1, 2,
                       "(0)WWSSN, (1)DWWSSN, (2)SRO/ASRO, (3-9)others (e.g. 01 for 0 and 1)", entry,
                       'i', 10) == key::kEsc)
      return;
    // The text is kept for the menu and as the next default; the flags made from it are what
    // StationRowFor tests.
    networks_ = TrimString(entry);
    settings_.Networks = NetworksFromText(networks_);
  }

  void ChooseSortOrder() {
    ui_.PrintAt(kPromptRow, 2, "KEY  SORT ORDER");
    for (int k = 1; k <= 5; ++k) {
      ui_.PrintMenuItem(kPromptRow + k, 3,
                        std::to_string(k) + " - " + SortOrderName(static_cast<SortOrder>(k)));
    }
    std::string answer = std::to_string(static_cast<int>(settings_.Order));
    if (ui_.InputChoice(24, 1, "Enter KEY for sort order", answer, "12345") == key::kEsc) return;
    // The digit is cast straight to SortOrder, so the values of that type must match the numbers
    // in the menu.
    const auto order = static_cast<SortOrder>(answer[0] - '0');
    if (order == settings_.Order) return;
    settings_.Order = order;
    ClearRows(kPromptRow, 24);
    // Sorting by azimuth or delta needs an event, so those two orders are only recorded here and
    // carried out in ListEventStations.
    if (order == SortOrder::Unsorted) {
      ReadStationListFull();
      list_ = file_;
    } else if (order == SortOrder::ByNumber || order == SortOrder::ByName) {
      ui_.PrintAt(kPromptRow, 2, " Sorting...");
      SortStationList(list_, order);
    }
  }

  void ChooseTable() {
    ui_.PrintAt(kPromptRow, 2, "KEY  TRAVEL TIME TABLE SELECTION");
    for (int k = 1; k <= 2; ++k) {
      ui_.PrintMenuItem(kPromptRow + k, 3, std::to_string(k) + " - " + kTables[k - 1].description);
    }
    std::string answer = std::to_string(tableCode_);
    if (ui_.InputChoice(21, 1, "Enter KEY for selection ", answer, "12") == key::kEsc) return;
    const int code = answer[0] - '0';
    if (code == tableCode_) return;
    ClearRows(kPromptRow, 21);
    // The code changes only after a successful load, so the menu does not name a table that failed
    // to load.
    if (LoadTravelTimeTable(ui_, kTables[code - 1].file, table_)) tableCode_ = code;
  }

  void Shell() { ui_.ShellToDos(); }
  void Quit() { ui_.ConfirmQuit(); }

  void ClearRows(int first, int last) {
    for (int row = first; row <= last; ++row) ui_.ClearToEndOfLine(row, 1);
  }

  // Text on the screen, a line at a time, scrolling at the bottom.
  void Say(std::string_view text) {
    Screen& screen = ui_.console.screen();
    screen.Put(text);
    screen.NewLine();
  }

  bool Interrupted() {
    const std::optional<int> k = ui_.console.PollKey();
    return k && (*k == 'q' || *k == 'Q' || *k == key::kEsc);
  }

  // The value of a prompt of the keyboard event, asked until it is in range.
  bool AskField(int row, std::string_view prompt, char type, int width, double lo, double hi,
                std::string& value) {
    for (;;) {
      // Each try starts from the value passed in, not from the entry just refused. Both bounds are
      // accepted, so an hour of 24 passes.
      std::string entry = value;
      if (ui_.InputValue(row, 2, prompt, entry, type, width) == key::kEsc) return false;
      if (const auto v = NumberOf(entry); v && *v >= lo && *v <= hi) {
        value = TrimString(entry);
        return true;
      }
    }
  }

  bool AskDate() {
    for (;;) {
      std::string entry = last_.Label;
      if (ui_.InputValue(1, 2, "Date of event (YYMMDD, 000101-991231) (Esc for MENU)", entry, 'i',
                         6) == key::kEsc)
        return false;
      entry = TrimString(entry);
      // Leading zeros may be left out: "101" becomes "000101". An empty entry, or one with other
      // characters, is not padded and is refused by ValidDateLabel.
      if (!entry.empty() && entry.size() < 6 &&
          entry.find_first_not_of("0123456789") == std::string::npos)
        entry.insert(0, 6 - entry.size(), '0');
      if (ValidDateLabel(entry)) {
        last_.Label = entry;
        return true;
      }
    }
  }

  // The next event from the keyboard; false on Esc.
  bool AskEvent() {
    ui_.SetScreenMode(0);
    if (!AskDate()) return false;
    std::string hour = std::to_string(last_.Hour), minute = std::to_string(last_.Minute);
    std::string second = NumberText(last_.Second), latitude = NumberText(last_.Latitude);
    std::string longitude = NumberText(last_.Longitude), depth = NumberText(last_.Depth);
    if (!AskField(2, "Hour (0-24)", 'i', 2, 0, 24, hour) ||
        !AskField(3, "Minute (0-60)", 'i', 2, 0, 60, minute) ||
        !AskField(4, "Second (0.00-60.00)", 'f', 5, 0, 60, second) ||
        !AskField(5, "Latitude (+North,-90.00 to 90.00)", 'f', 6, -90, 90, latitude) ||
        !AskField(6, "Longitude (+East,-180.00 to 180.00)", 'f', 7, -180, 180, longitude) ||
        !AskField(7, "Depth (km, 0.0-800.0)", 'f', 5, 0, 800, depth)) {
      return false;
    }
    // Each text has passed AskField, so NumberOf has a value here. The fields are stored only now,
    // so Esc at any of these prompts keeps the earlier time and place, although AskDate has
    // already stored the new date.
    last_.Hour = static_cast<int>(*NumberOf(hour));
    last_.Minute = static_cast<int>(*NumberOf(minute));
    last_.Second = static_cast<float>(*NumberOf(second));
    last_.Latitude = static_cast<float>(*NumberOf(latitude));
    last_.Longitude = static_cast<float>(*NumberOf(longitude));
    last_.Depth = static_cast<float>(*NumberOf(depth));
    ui_.SafeLocate(8, 1);
    Say("");
    return true;
  }

  // Sorts the list again when the order depends on the event, adds a row for each station that
  // StationRowFor accepts, then takes the finished lines from the report. When a key stops the
  // station loop, interrupted is set for Begin, and the lines made so far are still taken.
  void ListEventStations(const ListEvent& event, StationReport& report, bool toScreen,
                         bool& interrupted) {
    if (settings_.Order == SortOrder::ByAzimuth || settings_.Order == SortOrder::ByDelta) {
      Say(" Sorting...");
      SortStationList(list_, settings_.Order, &event);
    }
    Say("");
    Say("Processing " + event.Label);
    report.BeginEvent(event);
    for (const StationEntry& station : list_.Stations) {
      if (Interrupted()) {
        interrupted = true;
        break;
      }
      if (const auto row = StationRowFor(station, event, table_, settings_))
        report.AddStation(*row);
    }
    // The lines are taken even when nothing is shown, or they would pile up in the report, which
    // keeps its own full text for the file. A form feed becomes an empty line on the screen.
    for (const std::string& line : report.TakeLines()) {
      if (toScreen) Say(line == "\f" ? "" : line);
    }
  }

  void Begin() {
    std::vector<std::string> eventLines;
    const bool keyboard = input_ == kKeyboard;
    if (!keyboard) {
      std::string name = input_;
      if (!ui_.OpenFileChecked(name, 0)) return;
      if (Status read = files::ReadLines(name, eventLines); !read) {
        ui_.AskOnPromptLine(read.message(), "");
        return;
      }
    }
    const bool toScreen = files::IsConsole(output_);
    StationReport report;
    Say("");
    Say(" Press Q or Esc to interrupt ");
    std::size_t next = 0;
    bool interrupted = false;
    int events = 0;
    // Both checks are needed: the flag carries a stop from inside the station loop, and the call
    // catches a key pressed between events.
    while (!interrupted && !Interrupted()) {
      ListEvent event;
      if (keyboard) {
        // AskEvent prompts from the top of the screen again, so the user first gets time to read
        // the previous listing. Row 0 means the cursor's row.
        if (events > 0 && toScreen) ui_.PressAnyKeyAt(0, 1);
        if (!AskEvent()) break;
        event = last_;
      } else {
        if (next >= eventLines.size()) break;
        const std::string& line = eventLines[next++];
        const std::optional<ListEvent> read = EventFromLine(line);
        if (!read) {
          // A line that cannot be read is shown and passed over; it does not end the run.
          Say("Not a valid event " + line);
          continue;
        }
        event = *read;
      }
      ++events;
      ListEventStations(event, report, toScreen, interrupted);
    }
    // Also reached after an interruption or Esc, so the events listed up to then are kept.
    Finish(report, toScreen);
  }

  void Finish(const StationReport& report, bool toScreen) {
    if (!toScreen) {
      // The file is written once, from the whole report, so no output reaches it while events are
      // being processed.
      if (Status saved = files::ReplaceFile(output_, report.Text()); !saved) {
        ui_.ShowMessageAndWait(saved.message() + " -");
        return;
      }
    }
    if (output_ != kKeyboard) ui_.ShowMessageAndWait("Saving " + output_ + " -");
  }

  Ui& ui_;
  StationList file_;  // as read, in file order
  StationList list_;  // in the current sort order
  TravelTimeTable table_;
  int tableCode_ = 1;
  ListSettings settings_;
  std::string networks_ = "01";
  std::string input_ = kKeyboard;
  std::string output_ = kDefaultOutput;
  ListEvent last_;
};

}  // namespace

void RunKrvList(Console& console) {
  DisplayConfig config;
  Ui ui(console, config);
  // The Ui holds references to the console and config, and KrvList holds one to the Ui, so the
  // objects must be created in this order and outlive the run.
  KrvList(ui).Run();
}

}  // namespace krv
