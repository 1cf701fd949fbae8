/*
 * Runs an interactive program of three menus that reads seismogram files, sets processing defaults
 * and passes one seismogram at a time to the editor. Run shows the menu named by screen_; that
 * menu handles an answer, may change screen_, and returns to be shown again. The menus, the input
 * reader, the plots and the editor share one KrvIntState, which holds the traces, the defaults,
 * the output name and the list counter. The seismogram menu is reached only through key B, after
 * BeginOutput has settled the output file, and it has traces to offer only once input files have
 * been read.
 */
#include "interpolation/krvint.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "common/helpers.h"
#include "formats/event_line.h"
#include "formats/inv_file.h"
#include "interpolation/data_files_screen.h"
#include "interpolation/krvint_editor.h"
#include "interpolation/krvint_input.h"
#include "interpolation/krvint_plots.h"
#include "interpolation/krvint_state.h"
#include "launcher/startup.h"
#include "mainmenu/line_input.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "shared/tokens.h"

namespace krv {
namespace {

constexpr const char* kVersion = "Beta 1.31";

// A value of the PDT table in seven columns. The sample interval keeps the
// decimals it needs (0.025 s is not 0.03 s).
std::string TableValue(float v, bool interval) {
  if (interval) {
    // The first number of decimals that reads back as the same float is taken. For 0.025, two
    // decimals read back as a different value and three give 0.025, so three are shown. A value
    // that even five decimals cannot reproduce falls back to two.
    for (int d = 2; d <= 5; ++d) {
      const std::optional<std::string> t = FormatFixed(v, 7, d);
      if (t && static_cast<float>(std::stod(*t)) == v) return *t;
    }
    return FormatFixed(v, 7, 2).value_or("*******");
  }
  return FormatFixed(v, 7, 1).value_or("*******");
}

class KrvInt {
 public:
  explicit KrvInt(Ui& ui) : ui_(ui) {}

  void Run() {
    StartEntryProgram(ui_, "KRVINT", kVersion);
    ui_.PrintAt(13, 3, "Setting up..");
    ReadStationList(ui_, state_.Stations);
    if (!LoadTravelTimeTable(ui_, kKrvIntTables[0].File, state_.Table)) {
      EndProgramFatally(std::string(" Cannot read the travel-time table ") + kKrvIntTables[0].File +
                        ".");
    }
    ui_.PressAnyKeyAt(18, 3);
    // The loop has no exit of its own: leaving the program is up to ui_.ConfirmQuit. A menu that
    // returns without changing screen_ is drawn afresh on the next pass, which also wipes what its
    // last action left on the screen.
    for (;;) {
      switch (screen_) {
        case Menu::Startup: StartupMenu(); break;
        case Menu::Parameters: ParameterSetupMenu(); break;
        case Menu::Seismograms: SeismogramMenu(); break;
      }
    }
  }

 private:
  // --- STARTUP MENU ---

  enum class Menu { Startup, Parameters, Seismograms };

  // A menu key and what it does.
  struct Key {
    char key;
    void (KrvInt::*action)();
  };

  // The action of the key answered, when there is one.
  void Dispatch(std::span<const Key> keys, char answer) {
    // A key without an entry does nothing, and the menu is then simply shown again.
    for (const Key& k : keys) {
      if (k.key == answer) {
        (this->*k.action)();
        return;
      }
    }
  }

  void StartupMenu() {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 9, true, "STARTUP MENU", "Press Q to quit");
    ui_.PrintAt(2, 2, "KEY   OPTION");
    ui_.PrintMenuItem(4, 3, "1 - Process new data from .DIG and .DSN files (create .INV file)");
    ui_.PrintMenuItem(5, 3, "2 - Plot interpolated data on screen from .INV file");
    ui_.PrintMenuItem(6, 3, "3 - Plot digitized data on screen from .DIG and .DSN files");
    ui_.PrintMenuItem(7, 3,
                      std::string("4 - Change travel time table from ") +
                          kKrvIntTables[state_.TableCode - 1].Description);
    ui_.PrintMenuItem(8, 3, "X/");
    ui_.PrintMenuItem(8, 5, "Q - Shell/Quit");
    static constexpr Key kKeys[] = {
        {'1', &KrvInt::GoToParameters}, {'2', &KrvInt::PlotInv}, {'3', &KrvInt::PlotInput},
        {'4', &KrvInt::ChooseTable},    {'x', &KrvInt::Shell},
    };
    for (;;) {
      std::string answer;
      // Esc leaves screen_ as it is, so Run draws this same menu again.
      if (ui_.InputChoice(10, 1, "Enter KEY for option ", answer, "1234xq") == key::kEsc) return;
      if (answer == "q") {
        ui_.ConfirmQuit();  // asked again when the user does not confirm
        continue;
      }
      Dispatch(kKeys, answer[0]);
      return;
    }
  }

  void GoToParameters() { screen_ = Menu::Parameters; }
  void PlotInv() { PlotInvFile(ui_, state_); }
  void PlotInput() { PlotInputTraces(ui_, state_); }
  void Shell() { ui_.ShellToDos(); }
  void Quit() { ui_.ConfirmQuit(); }

  void ChooseTable() {
    ui_.PrintAt(10, 3, "KEY  TRAVEL TIME TABLE SELECTION");
    for (int k = 1; k <= 2; ++k) {
      ui_.PrintMenuItem(10 + k, 3, FnStr(k) + " - " + kKrvIntTables[k - 1].Description);
    }
    std::string answer = std::to_string(state_.TableCode);
    if (ui_.InputChoice(13, 3, "Enter KEY for selection ", answer, "12") == key::kEsc) return;
    // The keys and TableCode count from 1 but kKrvIntTables from 0, so key 2 loads entry 1.
    // TableCode changes only after a successful load; otherwise the startup menu would name a
    // table that was not read.
    const int code = answer[0] - '0';
    if (code == state_.TableCode) return;
    if (LoadTravelTimeTable(ui_, kKrvIntTables[code - 1].File, state_.Table)) {
      state_.TableCode = code;
    }
  }

  // --- PARAMETER SETUP MENU ---

  void DrawParameterMenu() {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 17, true, "PARAMETER SETUP MENU", "Press Esc to exit");
    ui_.PrintAt(2, 2, "KEY   OPTION");
    ui_.PrintMenuItem(4, 3, "I - Input file header   ");
    ui_.PrintValueAt(0, 0, "<" + state_.InputPrefix + ">");
    ui_.PrintMenuItem(5, 3, "O - Output file         ");
    ui_.PrintValueAt(0, 0, state_.OutputFile + (state_.NewFile ? " as NEW file" : " APPENDING"));
    std::string head = "parameter / data type ";
    for (int k = 1; k <= kPdtCount; ++k) head += "  " + FnTypeName(k) + " ";
    ui_.PrintAt(7, 7, head);
    // The order of these labels is the row order of Field and of the row numbers that the Edit
    // methods pass to EditDefaults. Moving one means moving it in all three places, and row 2 must
    // stay the sample interval because it is tested by number.
    const char* labels[] = {"S - Seismogram length, s ", "L - Lead time, s         ",
                            "D - DT, s                ", "F - Filt cutoff period-HP",
                            "P - Filt cutoff period-LP"};
    for (int row = 0; row < 5; ++row) {
      ui_.PrintMenuItem(8 + row, 3, labels[row]);
      std::string values;
      // The values are joined without a separator, so the columns line up only because TableValue
      // gives seven characters for each.
      for (int k = 1; k <= kPdtCount; ++k) values += TableValue(*Field(k, row), row == 2);
      ui_.PrintValueAt(0, 0, values);
    }
    ui_.PrintMenuItem(14, 3, "X/");
    ui_.PrintMenuItem(14, 5, "Q - Shell/Quit");
    ui_.PrintMenuItem(15, 3, "B - Begin");
  }

  // Gives a pointer into state_, so that the table and EditDefaults reach the same value and an
  // edit shows at the next drawing. The row must be 0 to 4; it is not checked.
  float* Field(int pdt, int row) {
    PdtDefault& d = state_.Defaults(pdt);
    float* fields[] = {&d.Length, &d.Lead, &d.Dt, &d.HighPass, &d.LowPass};
    return fields[row];
  }

  void ParameterSetupMenu() {
    DrawParameterMenu();
    static constexpr Key kKeys[] = {
        {'i', &KrvInt::Input},       {'o', &KrvInt::Output},  {'s', &KrvInt::EditLengths},
        {'l', &KrvInt::EditLeads},   {'d', &KrvInt::EditDts}, {'f', &KrvInt::EditHighPass},
        {'p', &KrvInt::EditLowPass}, {'x', &KrvInt::Shell},   {'q', &KrvInt::Quit},
        {'b', &KrvInt::Begin},
    };
    std::string answer;
    // The letters accepted here and the entries of kKeys have to match: a letter missing from this
    // string cannot be answered, and one missing from kKeys is accepted but does nothing.
    if (ui_.InputChoice(18, 1, "Enter KEY for option ", answer, "iosldfxbpq") == key::kEsc) {
      screen_ = Menu::Startup;
      return;
    }
    Dispatch(kKeys, answer[0]);
  }

  void EditLengths() { EditDefaults(0, "Default seismogram length for "); }
  void EditLeads() { EditDefaults(1, "Default lead time for "); }
  void EditDts() { EditDefaults(2, "Default time increment DT for "); }
  void EditHighPass() { EditDefaults(3, "Default high-pass filter cutoff for "); }
  void EditLowPass() { EditDefaults(4, "Default low-pass (max 12.5 sec) filter cutoff for "); }
  void Begin() {
    if (BeginOutput()) screen_ = Menu::Seismograms;
  }

  void Input() {
    SelectInputFiles(ui_, state_);
    // A first input set names the output after itself, so prefix ev12 gives ev12.inv. A name
    // already chosen is kept when other input is read. ReplaceAgreed stays false because the user
    // has not been asked about an existing file of that name.
    if (state_.OutputFile.empty() && !state_.InputPrefix.empty()) {
      state_.OutputFile = state_.InputPrefix + ".inv";
      state_.NewFile = true;
      state_.ReplaceAgreed = false;
    }
  }

  void Output() {
    ui_.SafeLocate(19, 1);
    std::string name = AskLine(ui_, 0, 1, "Enter output file (.INV assumed, CR for default) ");
    if (name.empty()) name = state_.InputPrefix;
    name = FnAddExt(name, "INV");
    std::string found;
    if (ui_.ResolveFileNameFrom(name, found, 1) == 0) {
      // Only a yes appends. Any other answer counts as consent to replace the file, which is why
      // ReplaceAgreed follows NewFile and key B does not ask a second time.
      const std::string append = AskLine(ui_, 0, 1, " Append mode (y/n) ");
      state_.NewFile = !FnIsYes(append);
      state_.ReplaceAgreed = state_.NewFile;
      name = found;
    } else {
      // No such file was found, so there was nothing to agree to. Should one exist by the time B
      // is pressed, BeginOutput still asks.
      state_.NewFile = true;
      state_.ReplaceAgreed = false;
    }
    state_.OutputFile = name;
  }

  // A negative entry gives 0 and 0 keeps the value, but an interval of 0
  // cannot be used, so a negative interval keeps its value too.
  void EditDefaults(int row, const char* heading) {
    ui_.SafeLocate(19, 1);
    ui_.console.screen().Put(heading);
    ui_.console.screen().NewLine();
    for (int k = 1; k <= kPdtCount; ++k) {
      ui_.PrintAt(0, 1, FnTypeName(k) + " ");
      // Each value is stored as soon as it is typed, so the types already answered keep their new
      // values whatever is entered for the later ones.
      float* value = Field(k, row);
      const double typed = ui_.ReadNumberLine();
      ui_.console.screen().NewLine();
      if (row == 2 && typed < 0) continue;
      float v = static_cast<float>(FnNewValueRule(typed, *value));
      // A period above the limit is lowered to it without a message rather than refused.
      if (row == 4) v = std::min(v, kLowPassLimit);
      *value = v;
    }
  }

  // Key B: a new output file starts with the event line. An existing file is
  // replaced only after the user agreed to it.
  bool BeginOutput() {
    if (state_.OutputFile.empty()) {
      ui_.AskOnPromptLine("No output file named yet; choose one with O", "");
      return false;
    }
    // When appending, the file is left alone and gets no second event line.
    if (!state_.NewFile) return true;
    if (!state_.ReplaceAgreed && files::Exists(state_.OutputFile) &&
        ui_.OverwriteRefused(state_.OutputFile)) {
      return false;
    }
    std::string line;
    // The event line is formatted before the file is touched, so an event that does not fit its
    // fields leaves an existing file as it was.
    Status s = FormatEventLine(state_.Event, line);
    if (s) s = files::ReplaceFile(state_.OutputFile, line + "\n");
    if (!s) {
      ui_.AskOnPromptLine(s.message(), "");
      return false;
    }
    // From here on the file counts as one to append to. Without this, returning to the setup menu
    // and pressing B again would replace the file and lose the seismograms written so far.
    state_.NewFile = false;
    state_.ReplaceAgreed = false;
    return true;
  }

  // --- SEISMOGRAM MENU ---

  void DrawSeismogramMenu() {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 17, true, "SEISMOGRAM MENU", "Enter M for SETUP MENU");
    ui_.PrintAt(
        3, 3,
        "Input file header = " + state_.InputPrefix + "   Output file = " + state_.OutputFile);
    ui_.PrintAt(5, 3, "KEY   OPTION");
    ui_.PrintMenuItem(7, 4, "L - list seismograms");
    ui_.PrintMenuItem(8, 4, "M - return to PARAMETER SETUP MENU");
    ui_.PrintMenuItem(9, 4, "N - proceed to next seismogram in list");
    ui_.PrintMenuItem(10, 4, "R - reset COUNTER for seismograms, now at ");
    ui_.PrintValueAt(0, 0, std::to_string(state_.Counter + 1));
    ui_.PrintMenuItem(11, 4, "F - reset FLAGS for seismograms");
    ui_.PrintPromptAt(12, 5, "-- Enter KEY for option, OR --");
    ui_.PrintPromptAt(13, 4, "enter station NAME, PHASE, and data TYPE (use format a4,i1,i1)");
    ui_.PrintAt(14, 5, "PHASE 1:LP P    2:LP SH    3:SP P   4:BB P");
    ui_.PrintAt(15, 5, "TYPE  1:WWSSN   2:GDSN");
    ui_.PrintPromptAt(18, 3, "-->");
  }

  void SeismogramMenu() {
    DrawSeismogramMenu();
    std::string line;
    if (ui_.InputValue(18, 6, "", line, 'a', 40) == key::kEsc) {
      screen_ = Menu::Startup;
      return;
    }
    line = TrimString(line);
    if (line.empty()) return;
    // Six characters are always read as station, phase and type, before any key is looked at. A
    // three-letter station therefore needs its blank, as in "abc 42"; "abc42" has five characters
    // and is taken as the key a, which does nothing. For other lengths only the first letter
    // counts, so "list" works like L.
    if (line.size() == 6) {
      TypedSeismogram(line);
      return;
    }
    static constexpr Key kKeys[] = {
        {'l', &KrvInt::List},         {'m', &KrvInt::GoToParameters}, {'n', &KrvInt::Next},
        {'r', &KrvInt::ResetCounter}, {'f', &KrvInt::ResetFlags},
    };
    Dispatch(kKeys, static_cast<char>(std::tolower(static_cast<unsigned char>(line[0]))));
  }

  void List() { ListSeismograms(ui_, state_); }
  void ResetFlags() {
    // Makes written and skipped traces eligible for Next again. Counter does not move, so those
    // before it are offered only after R.
    for (TraceInfo& t : state_.Traces) t.Flag = TraceFlag::New;
  }

  // "abcd42": station abcd, phase 4 (BB P), network 2 (GDSN).
  void TypedSeismogram(const std::string& line) {
    std::string station = line.substr(0, 4);
    for (char& c : station) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const int phase = RoundHalfEven(FnValAt(line, 5, 1));
    const int type = RoundHalfEven(FnValAt(line, 6, 1));
    // The range check has to come before the cast to Network, which would accept any number. A
    // wrong digit brings the menu back without a message. Flags are not looked at, so a seismogram
    // already written can be called up again by name.
    if (phase < 1 || phase > 4 || type < 1 || type > 2) return;
    ProcessSeismogram(ui_, state_, station, phase, static_cast<Network>(type));
  }

  void Next() {
    ui_.SafeLocate(20, 1);
    const int count = state_.Traces.size();
    for (;;) {
      // Counter is raised before the trace is looked at, so during editing it is the position in
      // Order of the trace in hand, counted from 1, and 0 means that none has been taken yet.
      ++state_.Counter;
      if (state_.Counter > count) {
        ui_.PrintAt(20, 1, "End of list");
        ui_.PressAnyKeyAt(19, 1);
        return;
      }
      const TraceInfo& t = state_.Traces(state_.Order(state_.Counter));
      // Traces already written or skipped are passed over. This also keeps the second horizontal
      // of an SH pair from being offered once the editor has flagged both.
      if (t.Flag == TraceFlag::New) {
        ProcessSeismogram(ui_, state_, t.Station, MenuPhaseOfComponent(t.Component), t.Net);
        return;
      }
    }
  }

  void ResetCounter() {
    ui_.SafeLocate(19, 1);
    const std::optional<int> k = AskInteger(ui_, 0, 1, " New seismogram start number ");
    // Next raises Counter first, so start number 5 is stored as 4 and the menu, which shows
    // Counter + 1, displays 5.
    if (k && *k > 0) state_.Counter = *k - 1;
    // The clamp keeps at least the last trace in reach: with 3 traces, an entry of 10 becomes 9
    // and then 2, and Next takes the third. It runs without an entry too, which brings back a
    // counter that has passed the end of the list. With no traces the result is 0.
    state_.Counter = std::clamp(state_.Counter, 0, std::max(state_.Traces.size() - 1, 0));
  }

  Ui& ui_;
  KrvIntState state_;
  Menu screen_ = Menu::Startup;
};

}  // namespace

void RunKrvInt(Console& console) {
  DisplayConfig config;
  Ui ui(console, config);
  KrvInt(ui).Run();
}

}  // namespace krv
