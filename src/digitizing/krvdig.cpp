/*
 * Runs the menus around a digitizing run: first the input source, tablet or log file, then a
 * station menu that comes back after every action until the program ends. When the station menu
 * first appears, exactly one of board_ and log_ is set, and Digitize chooses its path by testing
 * board_. The menu handlers edit one shared StationSettings, s_, which DigitizeRun then receives
 * by reference. With a log, s_ is refilled from the header of each seismogram before its menu is
 * drawn, so the user can still correct the values before the points that follow are read.
 */
#include "digitizing/krvdig.h"

#include <cctype>
#include <cmath>
#include <memory>

#include "common/helpers.h"
#include "digitizing/board_menu.h"
#include "digitizing/board_test.h"
#include "digitizing/dig_state.h"
#include "digitizing/digitize_run.h"
#include "digitizing/point_source.h"
#include "launcher/startup.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "shared/tokens.h"

namespace krv {
namespace {

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes above 127 can be.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// An empty string or one with a leading blank gives false, so a station code that was never filled
// in is refused too.
bool StartsWithLetter(std::string_view s) {
  return !s.empty() && std::isalpha(static_cast<unsigned char>(s[0]));
}

class DigProgram {
 public:
  explicit DigProgram(Ui& ui) : ui_(ui), link_(ui) {}

  // The profile is read first because the source menu prints its name and port, and BoardInput
  // passes it to the board test. The station loop has no exit of its own; with a log, Digitize
  // ends the program once no further header is found.
  [[noreturn]] void DigitizeMain() {
    profile_ = ReadDigSet(ui_);
    ui_.PressAnyKeyAt(13, 3);
    InputSourceMenu();
    for (;;) StationMenu();
  }

 private:
  // DATA INPUT SOURCE ---------------------------------------------------------

  void InputSourceMenu() {
    // A board test that fails, or Esc at the file name, falls through to the top of the loop and
    // the menu is drawn afresh. Leaving the loop means that a source object exists.
    for (;;) {
      ui_.SetScreenMode(0);
      ui_.DrawScreenFrame(1, 7, true, "DATA INPUT SOURCE", "Press Q to QUIT");
      ui_.PrintAt(2, 2, "KEY   OPTION");
      ui_.PrintMenuItem(3, 3, "D - input from Digitizer board");
      ui_.PrintMenuItem(4, 3, "F - input from File");
      ui_.PrintMenuItem(
          5, 3, "C - Change board config from " + profile_.Name + " on COM" + profile_.Port + ":");
      ui_.PrintMenuItem(6, 3, "X/");
      ui_.PrintMenuItem(6, 5, "Q - Shell/Quit");
      std::string answer;
      ui_.InputChoice(8, 1, "Enter KEY for OPTION ", answer, "cdfxq",
                      {.stayAtEnd = false, .escAllowed = false, .clearAfter = true});
      if (answer == "d" && BoardInput()) return;
      if (answer == "f" && FileInput()) return;
      if (answer == "c") profile_ = BoardConfigMenu(ui_, profile_);
      if (answer == "x") ui_.ShellToDos();
      if (answer == "q") ui_.ConfirmQuit();
    }
  }

  bool BoardInput() {
    // The menu frame ends at row 7, so everything below it is wiped before the board test writes
    // there.
    for (int row = 8; row <= ui_.config.TextRows; ++row) ui_.ClearToEndOfLine(row, 1);
    ui_.SafeLocate(8, 1);
    if (!TestBoard(ui_, profile_, link_)) {
      // The link is a member that outlives this attempt, so it is closed before the menu offers
      // another try or file input.
      link_.Close();
      return false;
    }
    // The end button is copied from the profile at this point. That is enough, because the profile
    // can be changed only from the source menu, which is not shown again once this returns true.
    board_ = std::make_unique<BoardSource>(ui_, link_, profile_.EndButton);
    return true;
  }

  // Repeats until a log with a readable header is loaded or Esc is pressed. Each failure is
  // reported and leads back to the file name prompt.
  bool FileInput() {
    for (;;) {
      ui_.PrintPromptAt(
          8, 1,
          " Enter name of file containing digitizer input (in DIGIT.TMP format, Esc to ABORT)");
      std::string name = logName_;
      if (ui_.InputValue(9, 1, "--", name, 'a', 40) == key::kEsc) return false;
      if (TrimString(name).empty()) name = "DIGIT.TMP";
      name = FnAddExt(name, "tmp");
      if (!ui_.OpenFileChecked(name, -1)) continue;
      // Stored before the contents are read, so a file that opens but turns out to hold no header
      // is offered again at the next prompt.
      logName_ = name;
      std::vector<std::string> lines;
      if (Status s = files::ReadLines(name, lines); !s) {
        ui_.AskOnPromptLine(s.message(), "");
        continue;
      }
      log_ = std::make_unique<LogSource>(ui_, name, std::move(lines));
      LogHeader header;
      // The first header is taken here so that the station menu opens with that seismogram's
      // settings, and the log is left standing at the line after it. Without a header the source
      // is dropped again, which keeps log_ null if the user then presses Esc and picks the board.
      if (!log_->NextHeader(header)) {
        ui_.AskOnPromptLine(name + " holds no seismogram header", "");
        log_.reset();
        continue;
      }
      FromLogHeader(header, s_);
      return true;
    }
  }

  // STATION MENU --------------------------------------------------------------

  void DrawStationMenu() {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 22, true, "STATION MENU \xCD\xCD\xCD\xCD WAVEFORM DIGITIZING",
                        "Press Q to QUIT");
    ui_.PrintAt(2, 2, "KEY  OPTION");
    ui_.PrintAt(2, 50, "VALUE");
    const std::string time = TimeText();
    const std::pair<const char*, std::string> items[] = {
        {"F - File for output", s_.OutputFile},
        {"H - Header", s_.HeaderText},
        {"O - Order checking (y/n)", FnYesNo(s_.OrderCheck)},
        {"S - Station code", TrimString(s_.Station)},
        {"M - Magnification", FnStr(s_.Magnification)},
        {"C - Component (1spz 2spn 3spe 4lpz 5lpn 6lpe)", s_.ComponentName()},
        {"I - Initial point", time},
        {"P - Pen radius in mm", FnStr(s_.PenRadius)},
        {"A - clock correction in milliseconds", FnStr(s_.ClockCorrection)},
    };
    // The nine items fill rows 3 to 11, and the instrument block below is fixed at row 12. An item
    // added to the list needs the later rows, the frame height and the prompt row at 23 moved as
    // well.
    int row = 3;
    for (const auto& [item, value] : items) {
      ui_.PrintMenuItem(row, 3, item);
      ui_.PrintValueAt(row++, 50, value);
    }
    ui_.PrintMenuItem(12, 3, "R - instrument    1- WWSSN 15-100");
    ui_.PrintAt(13, 8, "type         2- WWSSN 30-100");
    ui_.PrintAt(14, 21, "3- WWSSN SP");
    ui_.PrintAt(15, 21, "4- other");
    ui_.PrintValueAt(12, 50, std::to_string(s_.InstrumentType));
    ui_.PrintMenuItem(16, 3, "T - seismogram    1- WWSSN LP 15mm/m");
    ui_.PrintAt(17, 8, "Type         2- WWSSN LP 30mm/m");
    ui_.PrintAt(18, 21, "3- WWSSN SP 60mm/m");
    ui_.PrintAt(19, 21, "4/5/6- other (dis/vel/acc calib)");
    ui_.PrintValueAt(16, 50, std::to_string(s_.SeismogramType));
    ui_.PrintMenuItem(20, 3, "D - Digitize");
    ui_.PrintMenuItem(21, 3, "X/");
    ui_.PrintMenuItem(21, 5, "Q - Shell/Quit");
  }

  std::string TimeText() const {
    return FormatTemplate("##h##m##.##s",
                          {static_cast<double>(s_.Hours), static_cast<double>(s_.Minutes),
                           static_cast<double>(s_.Seconds)})
        .text;
  }

  // Row 23 is the first below the station menu frame, and the prompts of the handlers start there.
  void ClearArea() {
    for (int row = 23; row <= ui_.config.TextRows; ++row) ui_.ClearToEndOfLine(row, 1);
  }

  struct KeyAction {
    char key;
    void (DigProgram::*act)();
  };

  // One pass draws the menu, takes one key and runs one handler. The caller's loop redraws it,
  // which is how a changed value reaches the screen.
  void StationMenu() {
    DrawStationMenu();
    ClearArea();
    std::string answer;
    // These letters and the kKeys table have to agree: a letter present here but absent from the
    // table would be accepted and do nothing.
    ui_.InputChoice(23, 1, "Enter KEY for OPTION ", answer, "fhosmcipartdxq",
                    {.stayAtEnd = false, .escAllowed = false, .clearAfter = true});
    static constexpr KeyAction kKeys[] = {
        {'f', &DigProgram::OutputFile},      {'h', &DigProgram::Header},
        {'o', &DigProgram::OrderCheck},      {'s', &DigProgram::StationCode},
        {'m', &DigProgram::Magnification},   {'c', &DigProgram::Component},
        {'i', &DigProgram::InitialPoint},    {'p', &DigProgram::PenRadius},
        {'a', &DigProgram::ClockCorrection}, {'r', &DigProgram::InstrumentType},
        {'t', &DigProgram::SeismogramType},  {'d', &DigProgram::Digitize},
        {'x', &DigProgram::Shell},           {'q', &DigProgram::Quit},
    };
    for (const KeyAction& k : kKeys) {
      if (!answer.empty() && k.key == answer[0]) (this->*k.act)();
    }
  }

  // A typed value at (23, 1); false after Esc.
  bool Ask(std::string_view prompt, std::string& value, char type, int width, bool clear = true) {
    ClearArea();
    return ui_.InputValue(23, 1, prompt, value, type, width,
                          {.stayAtEnd = true, .escAllowed = true, .clearAfter = clear}) !=
           key::kEsc;
  }
  // Edits a text copy, so Esc leaves the value as it was. Text without a leading number is stored
  // as 0.
  bool AskNumber(std::string_view prompt, float& value, char type, int width) {
    std::string text = FnStr(value);
    if (!Ask(prompt, text, type, width)) return false;
    value = static_cast<float>(LeadingNumber(text).value_or(0));
    return true;
  }
  // Returns an empty string after Esc, which the callers take as "no change". Their keys are
  // single digits, so they convert an answer with answer[0] - '0'.
  std::string Choose(std::string_view prompt, std::string_view keys, std::string current) {
    ClearArea();
    std::string answer = std::move(current);
    if (ui_.InputChoice(23, 1, prompt, answer, keys, {.stayAtEnd = false, .clearAfter = true}) ==
        key::kEsc) {
      return {};
    }
    return answer;
  }

  void OutputFile() {
    std::string name = s_.OutputFile;
    if (!Ask("Output file (.DIG default)", name, 'a', 40, false) || TrimString(name).empty())
      return;
    // The extension is added before the overwrite question, so that the question concerns the full
    // name and not the bare one typed.
    name = FnAddExt(TrimString(name), "dig");
    if (ui_.OverwriteRefused(name)) return;
    std::string resolved;
    // The setting changes only for results 0 and 2; after any other result the previous output
    // file stays in force.
    const int result = ui_.ResolveFileNameFrom(name, resolved, 1);
    if (result == 0 || result == 2) s_.OutputFile = resolved;
  }

  void Header() {
    std::string text = s_.HeaderText;
    if (Ask("Header", text, 'a', 12)) s_.HeaderText = text;
  }

  void OrderCheck() {
    ClearArea();
    s_.OrderCheck = ui_.AskYesNo(23, 1, "Check order of points as they are digitized?", "Y", false);
  }

  void StationCode() {
    std::string code = s_.Station;
    if (!Ask("Station code ", code, 'a', 4)) return;
    // Lowered and cut to four characters before the check, so "ABC1" is stored as "abc1". A
    // refused code leaves the old station and clock correction untouched.
    code = Lower(code.substr(0, 4));
    if (!StartsWithLetter(code)) {
      ui_.AskOnPromptLine(
          "Station code \"" + code + "\" must begin with a letter, or no reader finds the trace",
          "");
      return;
    }
    s_.Station = TrimString(code);
    if (s_.ClockReset) s_.ClockCorrection = 0;
  }

  void Magnification() {
    ui_.DrawScreenFrame(9, 23, false, "MAGNIFICATION MENU", "");
    ui_.PrintAt(10, 2, "INDEX  MAGNIFICATION");
    for (int i = 1; i <= 8; ++i) {
      ui_.PrintAt(11 + i, 2,
                  std::to_string(i) + "-" +
                      Using("##########", kMagnifications[static_cast<std::size_t>(i - 1)]));
    }
    ui_.PrintAt(21, 2, "Or enter mag value");
    std::string text = FnStr(s_.Magnification);
    if (ui_.InputValue(24, 2, "Magnification index or mag ", text, 'f', 8) == key::kEsc) return;
    const double v = LeadingNumber(text).value_or(0);
    // A number from 1 to 8 is an index, rounded down: 3 picks the third table entry and 2.7 the
    // second. Anything outside that range is the magnification itself, so 1500 is stored as 1500.
    s_.Magnification = v >= 1 && v <= 8
                           ? kMagnifications[static_cast<std::size_t>(std::floor(v)) - 1]
                           : static_cast<float>(v);
  }

  static std::string Using(std::string_view tmpl, double value) {
    const TemplateValue values[] = {value};
    return FormatTemplate(tmpl, values).text;
  }

  void Component() {
    const std::string answer = Choose("Component", "123456", std::to_string(s_.Component));
    if (answer.empty()) return;
    s_.Component = answer[0] - '0';
    // Components 1 to 3 are short period and force both types to 3, the WWSSN SP entries.
    // Components 4 to 6 change the types only if the instrument is still 3: from there both go to
    // 1, while an instrument of 2 or 4 chosen earlier is kept along with its seismogram type.
    if (s_.Component <= 3) {
      s_.InstrumentType = s_.SeismogramType = 3;
    } else if (s_.InstrumentType == 3) {
      s_.InstrumentType = s_.SeismogramType = 1;
    }
  }

  // Asks again until the time is valid or Esc is pressed. Each pass rebuilds the text from the
  // stored time, so a refused entry is not kept.
  void InitialPoint() {
    for (;;) {
      std::string text =
          std::to_string(s_.Hours) + "," + std::to_string(s_.Minutes) + "," + FnStr(s_.Seconds);
      if (!Ask("Time of first point hh,mm,ss", text, 'a', 12)) return;
      const std::string hours = NextToken(text);
      const std::string minutes = NextToken(text);
      const std::string seconds = TrimString(text);
      // A missing or malformed part becomes -1, which the range test below refuses. "5,7,3.25"
      // gives 5, 7 and 3.25, while "5,7" leaves the seconds empty and brings the prompt back.
      const auto value = [](const std::string& t, char type) {
        return t.empty() || !IsValidNumber(t, type) ? -1.0 : LeadingNumber(t).value_or(-1);
      };
      const double h = value(hours, 'i');
      const double m = value(minutes, 'i');
      const double sec = value(seconds, 'f');
      // All three parts are checked before one is stored, so the time is never half updated. The
      // limits are inclusive: hour 24 and second 60 pass.
      if (h >= 0 && h <= 24 && m >= 0 && m <= 59 && sec >= 0 && sec <= 60) {
        s_.Hours = static_cast<int>(h);
        s_.Minutes = static_cast<int>(m);
        s_.Seconds = static_cast<float>(sec);
        return;
      }
    }
  }

  void PenRadius() { AskNumber("Pen radius in mm", s_.PenRadius, 'f', 6); }

  void ClockCorrection() {
    if (AskNumber("Clock correction in milliseconds (added to initial time)", s_.ClockCorrection,
                  'i', 6)) {
      // With the flag off, StationCode no longer zeroes the correction when the station changes,
      // so a value typed by hand survives. Esc leaves the flag alone.
      s_.ClockReset = false;
    }
  }

  void InstrumentType() {
    const std::string answer =
        Choose("Instrument type (1-4)", "1234", std::to_string(s_.InstrumentType));
    if (!answer.empty()) s_.InstrumentType = answer[0] - '0';
  }

  void SeismogramType() {
    const std::string answer =
        Choose("Seismogram type (1-6)", "123456", std::to_string(s_.SeismogramType));
    if (!answer.empty()) s_.SeismogramType = answer[0] - '0';
  }

  void Digitize() {
    // Tested again here because a log header fills s_ without passing through StationCode.
    if (!StartsWithLetter(s_.Station)) {
      ui_.AskOnPromptLine("Enter a station code that begins with a letter (S) before digitizing",
                          "");
      return;
    }
    if (board_) {
      // The same object goes in twice: as the source of points, and as the board whose tablet log
      // the run opens.
      DigitizeRun(ui_, s_, memory_, *board_, board_.get());
      return;
    }
    DigitizeRun(ui_, s_, memory_, *log_, nullptr);
    // The next seismogram of the log, or the end of the program.
    LogHeader header;
    // The user may end a run before its points are used up; NextHeader skips whatever is left of
    // them.
    if (!log_->NextHeader(header)) EndProgram(0);
    FromLogHeader(header, s_);
  }

  void Shell() {
    ui_.SafeLocate(22, 80);
    ui_.ShellToDos();
  }

  void Quit() { ui_.ConfirmQuit(); }

  Ui& ui_;
  BoardProfile profile_;
  // BoardSource holds a reference to this link, so the link is declared before board_ and is
  // destroyed after it.
  BoardLink link_;
  std::unique_ptr<BoardSource> board_;
  std::unique_ptr<LogSource> log_;
  std::string logName_ = "DIGIT.TMP";
  StationSettings s_;
  // Handed to each run by reference and not reset between runs, so what one run leaves here is
  // there for the next.
  RunMemory memory_;
};

}  // namespace

void RunKrvDig(Console& console) {
  DisplayConfig config;
  Ui ui(console, config);
  StartEntryProgram(ui, "KRVDIG", "1.0");
  DigProgram(ui).DigitizeMain();
}

}  // namespace krv
