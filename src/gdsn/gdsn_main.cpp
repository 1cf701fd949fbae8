/*
 * Runs the setup menu and the reading of the selected component files behind it. The menu actions
 * edit one shared state, which the menu is redrawn from after each of them. Beginning a run first
 * replaces the output file, then takes the selected components in table order: a RetrvReader gives
 * the traces of a file one by one, and each usable trace goes through a response check and a page
 * of station data to the trace screen. Booleans passed back up the chain tell whether the run goes
 * on or falls back to the menu.
 */
#include <span>

#include "common/helpers.h"
#include "gdsn/gdsn_state.h"
#include "gdsn/gdsn_trace.h"
#include "gdsn/krvgdsn.h"
#include "gdsn/retrv_reader.h"
#include "gdsn/trace_screen.h"
#include "launcher/startup.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "shared/tokens.h"

namespace krv {
namespace {

constexpr const char* kDefaultPrefix = "RETRV";
constexpr const char* kDefaultOutput = "RETRV.DSN";

// A message of any length over the rows from `row` on, broken at blanks.
void ShowWrapped(Ui& ui, int row, std::string_view text) {
  // Starting at column 3, a piece of at most 76 characters ends by column 78. A 100-character
  // message whose last usable blank is at offset 70 prints 70 characters, drops that blank and
  // leaves 29 for the next row. A word with no blank to break at is cut hard at 76, which also
  // keeps the loop moving.
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (cut > 76) {
      cut = text.find_last_of(' ', 76);
      if (cut == std::string_view::npos || cut == 0) cut = 76;
    }
    ui.PrintAt(row++, 3, text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
}

class GdsnProgram {
 public:
  GdsnProgram(Ui& ui) : ui_(ui) {}

  [[noreturn]] void GdsnStartUp() {
    // The markers have to be set before the menu is first drawn, since DrawMenu only shows what
    // they hold.
    MarkMissingComponentFiles();
    ui_.PressAnyKeyAt(18, 3);
    GdsnMain();
  }

  // The SETUP MENU; the program ends through the quit confirmation.
  [[noreturn]] void GdsnMain() {
    for (;;) {
      DrawMenu();
      std::string answer;
      for (;;) {
        // The letters allowed here and the table in Act belong together: a letter without an entry
        // there would only redraw the menu. Q is the exception, being handled in this loop.
        ui_.InputChoice(19, 1, "Enter KEY for option ", answer, "nochxbq",
                        {.stayAtEnd = false, .escAllowed = false, .clearAfter = true});
        if (answer != "q") break;
        ui_.ConfirmQuit();
        // Getting here means that the user chose to stay. The answer is cleared so that "q" is not
        // offered again, and the menu is still on the screen, so only the question is repeated.
        answer.clear();
      }
      Act(answer[0]);
    }
  }

 private:
  struct KeyAction {
    char key;
    void (GdsnProgram::*act)();
  };

  void Act(char key) {
    static constexpr KeyAction kKeys[] = {
        {'n', &GdsnProgram::NewPrefix},
        {'o', &GdsnProgram::NewOutput},
        {'c', &GdsnProgram::ChooseComponents},
        {'h', &GdsnProgram::EnterHypocenter},
        {'x', &GdsnProgram::Shell},
        {'b', &GdsnProgram::Begin},
    };
    for (const KeyAction& k : kKeys) {
      if (k.key == key) (this->*k.act)();
    }
  }

  std::string ComponentFile(const GdsnComponent& c) const {
    return state_.RetrvPrefix + "." + c.Code;
  }

  void MarkMissingComponentFiles() {
    for (GdsnComponent& c : state_.Components) {
      // An unselected component is not looked for and keeps the marker it had.
      if (!c.Selected) continue;
      std::string found;
      c.Marker = ui_.ResolveFileNameFrom(ComponentFile(c), found, 1) == 0 ? " " : "*";
    }
  }

  void DrawMenu() {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 18, true, "SETUP MENU", "Press Q to quit");
    ui_.PrintAt(2, 2, "KEY  OPTION                                VALUE");
    ui_.PrintMenuItem(4, 3, "N - Name for input RETRV files");
    ui_.PrintValueAt(4, 40, state_.RetrvPrefix);
    ui_.PrintMenuItem(5, 3, "O - Output ASCII file name");
    ui_.PrintValueAt(5, 40, state_.DsnFileName);
    ui_.PrintMenuItem(7, 3, "C - Components to read ( *=component file not found)");
    for (std::size_t k = 0; k < state_.Components.size(); ++k) {
      const GdsnComponent& c = state_.Components[k];
      // Three components go on a row: index 4 lands on row 9, column 21, and the seventh (index 6)
      // alone on row 10, column 8. More than nine would run past row 10 towards the hypocentre on
      // row 12.
      const int row = 8 + static_cast<int>(k / 3);
      const int col = 8 + 13 * static_cast<int>(k % 3);
      ui_.PrintAt(row, col, std::string(c.Code) + " ");
      ui_.PrintValueAt(row, col + 4, c.Marker + " " + FnYesNo(c.Selected));
    }
    DrawHypocentre();
    ui_.PrintMenuItem(15, 3, "X/");
    ui_.PrintMenuItem(15, 5, "Q - Shell/Quit");
    ui_.PrintMenuItem(16, 3, "B - Begin");
  }

  // The calls at 0, 0 carry on where the previous one stopped, so the order of the calls is the
  // layout of the line.
  void DrawHypocentre() {
    const EventLine& e = state_.Hypocentre;
    ui_.PrintMenuItem(12, 3, "H - Hypocenter   ");
    ui_.PrintUsingAt(0, 0, "###.###", e.Latitude);
    ui_.PrintValueAt(0, 0, e.Latitude >= 0 ? "N" : "S");
    ui_.PrintUsingAt(0, 0, "###.###", e.Longitude);
    ui_.PrintValueAt(0, 0, e.Longitude >= 0 ? "E" : "W");
    ui_.PrintAt(0, 0, "      Depth:");
    ui_.PrintUsingAt(0, 0, " ###.#", e.Depth);
    ui_.PrintAt(0, 0, " km");
    ui_.PrintAt(13, 10, "Origin time: ");
    ui_.PrintValueAt(0, 0, e.Date);
    ui_.SetTextColour(2);
    ui_.console.screen().Put(
        FormatTemplate("  ##:##:##.##", {static_cast<double>(e.Hour), static_cast<double>(e.Minute),
                                         static_cast<double>(e.Second)})
            .text);
    ui_.SetTextColour(1);
  }

  // A line typed on the row below a prompt at the cursor's row; false after Esc.
  bool AskLine(std::string_view prompt, std::string& value) {
    const Pos at = ui_.PrintPromptAt(ui_.console.screen().CursorRow(), 1, prompt);
    return ui_.InputValue(at.row + 1, 2, "--", value, 'a', 40) != key::kEsc;
  }

  void NewPrefix() {
    std::string value = state_.RetrvPrefix;
    if (!AskLine("Enter new prefix for RETRV files including path names (blank for RETRV)",
                 value)) {
      return;
    }
    // The extension is taken off because ComponentFile puts the component's code in its place.
    state_.RetrvPrefix = FnStripExt(value.empty() ? kDefaultPrefix : value);
    // The output name follows the prefix only while it is still the default. Prefix JUN12 turns
    // RETRV.DSN into JUN12.DSN; a later change of prefix then leaves that name alone.
    if (state_.DsnFileName == kDefaultOutput) state_.DsnFileName = state_.RetrvPrefix + ".DSN";
    MarkMissingComponentFiles();
  }

  void NewOutput() {
    std::string value =
        state_.DsnFileName.empty() ? FnStripExt(state_.RetrvPrefix) + ".DSN" : state_.DsnFileName;
    if (!AskLine("Enter output ASCII file name (.DSN) (CR for default)", value)) return;
    // An emptied answer falls back to the prefix, which gets the .DSN extension on the next line
    // like a typed name.
    if (value.empty()) value = FnStripExt(state_.RetrvPrefix);
    state_.DsnFileName = FnAddExt(value, "DSN");
  }

  void ChooseComponents() {
    const Pos at = ui_.PrintPromptAt(ui_.console.screen().CursorRow(), 1,
                                     "Select components to read (y/n for each):");
    int row = at.row;
    for (std::size_t k = 0; k < state_.Components.size(); ++k) {
      GdsnComponent& c = state_.Components[k];
      // The row moves on before the first component of each three, so the answers start on the row
      // below the prompt.
      if (k % 3 == 0) ++row;
      std::string answer = c.Selected ? "Y" : "N";
      const int exitKey = ui_.InputChoice(row, 8 + 13 * static_cast<int>(k % 3),
                                          std::string(c.Code) + " " + c.Marker, answer, "yn",
                                          {.stayAtEnd = false, .escAllowed = true});
      // Esc ends the questions but keeps the answers given before it; the component being asked
      // about is unchanged.
      if (exitKey == key::kEsc) break;
      c.Selected = FnIsYes(answer);
    }
    // A component that was just switched on may never have been looked for, so the markers are
    // renewed after Esc too.
    MarkMissingComponentFiles();
  }

  // One field of the hypocentre; false after Esc.
  bool AskNumber(int row, std::string_view prompt, char type, int width, float& value, double lo,
                 double hi) {
    std::string text = FnStr(value);
    if (ui_.InputValue(row, 2, prompt, text, type, width) == key::kEsc) return false;
    // Text without a leading number counts as 0, and a value out of range is moved to the nearest
    // limit: a latitude of 95 becomes 90. After Esc this line is not reached and the old value
    // stands.
    value = static_cast<float>(FnClamp(LeadingNumber(text).value_or(0), lo, hi));
    return true;
  }

  void EnterHypocenter() {
    // The flag is dropped first and set again only after the last field. Esc part of the way
    // leaves the fields already typed in the state, but StartOutput then writes no event line.
    state_.HypocentreEntered = false;
    EventLine& e = state_.Hypocentre;
    const int row = ui_.console.screen().CursorRow();
    std::string date = e.Date;
    if (ui_.InputValue(row, 2, "Date of event (YYMMDD)", date, 'i', 6) == key::kEsc) return;
    e.Date = date;
    // The depth stops at 999 km: the event line has three columns for it.
    if (!AskNumber(row + 1, "Hour", 'i', 2, e.Hour, 0, 24) ||
        !AskNumber(row + 2, "Minute", 'i', 2, e.Minute, 0, 59) ||
        !AskNumber(row + 3, "Second", 'f', 5, e.Second, 0, 59.99) ||
        !AskNumber(row + 4, "Latitude (+North)", 'f', 7, e.Latitude, -90, 90) ||
        !AskNumber(row + 5, "Longitude (+East)", 'f', 8, e.Longitude, -180, 180) ||
        !AskNumber(row + 6, "Depth (km) ", 'f', 5, e.Depth, 0, 999)) {
      return;
    }
    state_.HypocentreEntered = true;
  }

  void Shell() { ui_.ShellToDos(); }

  // Starts the output afresh; false when it cannot be written.
  bool StartOutput() {
    std::string text;
    Status s = Status::Ok();
    if (state_.HypocentreEntered) {
      std::string line;
      s = FormatEventLine(state_.Hypocentre, line);
      text = line + "\n";
    }
    // The file is replaced even when no hypocentre was entered; it then starts empty, and nothing
    // of an earlier run stays ahead of the new traces. When the event line cannot be formatted,
    // the old file is not touched.
    if (s) s = files::ReplaceFile(state_.DsnFileName, text);
    if (!s) ui_.AskOnPromptLine(s.message(), "");
    return s.ok();
  }

  void Begin() {
    if (StartOutput()) ProcessComponents();
  }

  // Every selected component file in table order, until the user quits.
  void ProcessComponents() {
    for (GdsnComponent& c : state_.Components) {
      if (c.Selected && !ProcessComponent(c)) return;
    }
  }

  // Reads one component file; false when the run is to end.
  bool ProcessComponent(GdsnComponent& c) {
    // The component counts as missing until its file is found, so the menu shows the outcome of
    // this run's search as well.
    c.Marker = "*";
    std::string name;
    // A missing file does not end the run: true sends ProcessComponents on to the next component.
    if (ui_.ResolveFileNameFrom(ComponentFile(c), name, 1) != 0) return true;
    c.Marker = " ";
    std::vector<std::uint8_t> bytes;
    const std::int64_t length = files::FileLength(name).value_or(0);
    if (Status s = files::ReadBytes(name, 0, static_cast<std::size_t>(length), bytes); !s) {
      ShowFault(s.message());
      return true;
    }
    RetrvReader reader(std::move(bytes), name);
    ShownTrace shown;
    shown.FileName = name;
    shown.TypeCode = c.TypeCode;
    for (;;) {
      Status status;
      const RetrvReader::Outcome outcome = reader.ReadTrace(shown.Trace, status);
      switch (outcome) {
        case RetrvReader::Outcome::kEnd: return true;
        case RetrvReader::Outcome::kBadFile:
          // After this outcome the reader no longer knows where the next trace starts, so the rest
          // of the file is given up, but not the other components.
          ShowFault(status.message() + ". No further trace of this file can be read.");
          return true;
        case RetrvReader::Outcome::kBadTrace:
          // The reader has read this trace to its end before refusing it, so the next call starts
          // at the following trace.
          ShowFault(status.message() + ". The trace is passed over.");
          continue;
        // A trace that is too long ends the whole run, with the remaining components unread.
        case RetrvReader::Outcome::kTooLong: ShowTooLong(status.message()); return false;
        case RetrvReader::Outcome::kTrace: break;
      }
      const RetrvHeader& h = shown.Trace.Header;
      const std::string label = name + ", trace " + std::to_string(reader.TracesStarted()) + " (" +
                                TrimString(h.Station) + " " + TrimString(h.Component) + ")";
      if (!ShowTrace(shown, label)) return false;
    }
  }

  void ShowFault(const std::string& message) {
    ui_.SetScreenMode(0);
    ShowWrapped(ui_, 3, message);
    ui_.PressAnyKeyAt(10, 3);
  }

  void ShowTooLong(const std::string& message) {
    ui_.SetScreenMode(0);
    ShowWrapped(ui_, 3, message);
    ui_.PrintAt(6, 3, "** Decrease the number of points and start over ");
    ui_.PressAnyKeyAt(10, 3);
  }

  // Shows one trace; false when the user quits the run.
  bool ShowTrace(ShownTrace& shown, const std::string& label) {
    const RetrvHeader& h = shown.Trace.Header;
    ui_.SetScreenMode(0);
    ui_.PrintAt(1, 1, " Reading data for " + h.Station + " " + h.Component);
    float modulus = 0;
    // The modulus is not used here. The call turns away a trace that BuildDsnTrace would refuse
    // for the same reason, before the user spends time on its window.
    if (Status s = ResponseModulus(h, label, modulus); !s) {
      ShowFault(s.message() + ". The trace is passed over.");
      return true;
    }
    // A trace has no samples at all when its first data record is the end mark. WindowStatistics
    // reads the first sample of its window without a test, so such a trace must not get as far as
    // a window.
    if (shown.Trace.Samples.size() < 2) {
      ui_.PrintAt(3, 3, "*** Nothing to Plot ***");
      ui_.PressAnyKeyAt(10, 3);
      return true;
    }
    ShowStationData(ui_, shown.Trace);
    ui_.ClearToEndOfLine(ui_.config.TextRows - 2, 1);
    ui_.PressAnyKeyAt(ui_.config.TextRows - 2, 1);
    return TraceScreen(ui_, state_, shown) == TraceScreenEnd::kNextTrace;
  }

  Ui& ui_;
  GdsnState state_;
};

}  // namespace

void RunKrvGdsn(Console& console) {
  DisplayConfig config;
  Ui ui(console, config);
  StartEntryProgram(ui, "KRVGDSN", "");
  // GdsnStartUp does not return, so `config` and `ui` stay in place for as long as the program
  // object refers to them.
  GdsnProgram(ui).GdsnStartUp();
}

}  // namespace krv
