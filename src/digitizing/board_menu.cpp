/*
 * Edits a copy of the tablet profile through a keyed menu, and reads and writes the profile's
 * file. Run redraws the values, takes one key and passes it to Act, whose handlers change p_ and
 * return true to close the menu. The layout handlers gather their answers in local variables
 * before storing them, so leaving halfway keeps the old layout. Questions share row_, which
 * ClearQuestions puts back to the top of the question area. Esc in the menu itself, once
 * confirmed, drops the edits and reads the file again.
 */
#include "digitizing/board_menu.h"

#include <cctype>

#include "common/helpers.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "shared/tokens.h"

namespace krv {
namespace {

// The frame takes rows 1-16 and the key prompt row 17, so questions begin below them.
constexpr int kQuestionRow = 18;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The port options of the settings: what follows parity, data bits and stop bits.
std::string PortOptions(const std::string& settings) {
  // "N,8,1,RS,CD0" gives "RS,CD0"; settings with fewer than three commas give an empty string.
  std::string rest = settings;
  for (int k = 0; k < 3; ++k) {
    const std::size_t comma = rest.find(',');
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
  }
  return rest;
}

// p_ is the working copy: the caller's profile is untouched, and the edits reach it as Run's
// return value.
class BoardMenuRun {
 public:
  BoardMenuRun(Ui& ui, const BoardProfile& profile) : ui_(ui), p_(profile) {}

  BoardProfile Run() {
    for (;;) {
      Draw();
      std::string answer;
      // The letters allowed here must match the table in Act: a letter missing there would only
      // redraw the menu.
      const int exitKey = ui_.InputChoice(17, 1, "Enter KEY for OPTION ", answer, "ncbfritamsu",
                                          {.stayAtEnd = false, .escAllowed = true});
      ClearQuestions();
      if (exitKey == key::kEsc) {
        if (ui_.AskYesNo(kQuestionRow, 1, "ABANDON changes and return to startup configuration?",
                         "N", true)) {
          // The edits die with p_; the file, or the defaults without one, replaces them, not the
          // profile the menu was opened with.
          return ReadDigSet(ui_);
        }
        continue;
      }
      if (Act(answer.empty() ? ' ' : answer[0])) return p_;
    }
  }

 private:
  struct KeyAction {
    char key;
    bool (BoardMenuRun::*act)();
  };

  bool Act(char key) {
    static constexpr KeyAction kKeys[] = {
        {'n', &BoardMenuRun::Name},     {'c', &BoardMenuRun::Port},
        {'b', &BoardMenuRun::Button},   {'f', &BoardMenuRun::Layout},
        {'r', &BoardMenuRun::Reset},    {'i', &BoardMenuRun::Initialise},
        {'t', &BoardMenuRun::SelfTest}, {'a', &BoardMenuRun::Answer},
        {'m', &BoardMenuRun::Message},  {'s', &BoardMenuRun::Save},
        {'u', &BoardMenuRun::Use},
    };
    for (const KeyAction& k : kKeys) {
      if (k.key == key) return (this->*k.act)();
    }
    return false;
  }

  void ClearQuestions() {
    for (int row = kQuestionRow; row <= ui_.config.TextRows; ++row) ui_.ClearToEndOfLine(row, 1);
    row_ = kQuestionRow;
  }

  void Draw() {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 16, true, "BOARD CONFIGURATION", "Press Esc to ABORT");
    ui_.PrintAt(2, 3, "KEY  OPTION");
    ui_.PrintAt(2, 55, "VALUE");
    ui_.PrintMenuItem(3, 4, "N - Name of digitizing board");
    ui_.PrintMenuItem(4, 4, "C - COM port number");
    ui_.PrintAt(5, 10, "COM port settings");
    ui_.PrintMenuItem(6, 4, "B - Button number for ending input");
    ui_.PrintMenuItem(7, 4, "F - Format of board output string");
    ui_.PrintValueAt(3, 55, p_.Name);
    ui_.PrintValueAt(4, 55, "COM" + p_.Port + ":");
    ui_.PrintValueAt(5, 55, p_.Baud + "," + p_.Settings);
    ui_.PrintValueAt(6, 55, std::to_string(p_.EndButton));
    // Rows 7-9 depend on the format: item positions for delimited records, start/length pairs such
    // as 1/5 for fixed fields.
    if (p_.Format == 1) {
      ui_.PrintAt(8, 10, "Number of variables in board output string");
      ui_.PrintAt(9, 10, "Positions of X,Y,& Button# in output string");
      ui_.PrintValueAt(7, 55, "delimited ASCII");
      ui_.PrintValueAt(8, 55, std::to_string(p_.ItemCount));
      ui_.PrintValueAt(9, 55,
                       std::to_string(p_.XPosition) + "," + std::to_string(p_.YPosition) + "," +
                           std::to_string(p_.ButtonPosition));
    } else {
      ui_.PrintAt(8, 10, "Output string fields (start/length):");
      ui_.PrintValueAt(7, 55, "fixed field ASCII");
      const auto field = [](int start, int length) {
        return std::to_string(start) + "/" + std::to_string(length);
      };
      ui_.PrintAt(9, 35, "X=");
      ui_.PrintValueAt(0, 0, field(p_.XPosition, p_.XLength));
      ui_.PrintAt(9, 45, "Y=");
      ui_.PrintValueAt(0, 0, field(p_.YPosition, p_.YLength));
      ui_.PrintAt(9, 55, "Button#=");
      ui_.PrintValueAt(0, 0, field(p_.ButtonPosition, p_.ButtonLength));
    }
    ui_.PrintMenuItem(10, 4, "R - Reset command");
    ui_.PrintMenuItem(11, 4, "I - Initialize command");
    ui_.PrintMenuItem(12, 4, "T - self Test command");
    ui_.PrintMenuItem(13, 4, "A - Answer from self test");
    ui_.PrintMenuItem(14, 4, "M - Message to display");
    ui_.PrintMenuItem(15, 4, "S/");
    ui_.PrintMenuItem(15, 6, "U - Save/Use changes");
    ui_.PrintValueAt(10, 55, p_.Reset);
    ui_.PrintValueAt(11, 55, p_.Initialise);
    ui_.PrintValueAt(12, 55, p_.SelfTest);
    ui_.PrintValueAt(13, 55, p_.Answer);
    ui_.PrintValueAt(14, 55, p_.Message);
  }

  // One typed value on the next question row; false after Esc.
  bool Ask(std::string_view prompt, std::string& value, char type, int width = 40) {
    // The row advances even after Esc, so a repeated question must step row_ back itself.
    return ui_.InputValue(row_++, 1, prompt, value, type, width) != key::kEsc;
  }
  bool Choose(std::string_view prompt, std::string& answer, std::string_view keys) {
    return ui_.InputChoice(row_++, 1, prompt, answer, keys, {.stayAtEnd = false}) != key::kEsc;
  }
  bool AskInteger(std::string_view prompt, int& value) {
    // The present value is offered for editing. Esc leaves it alone, while text with no leading
    // number sets it to 0.
    std::string text = std::to_string(value);
    if (!Ask(prompt, text, 'i', 6)) return false;
    value = RoundHalfEven(LeadingNumber(text).value_or(0));
    return true;
  }

  bool Name() {
    std::string name = p_.Name;
    if (Ask("Enter board name", name, 'a')) p_.Name = name.empty() ? "noname" : name;
    return false;
  }

  // Asks for port, baud, parity, data bits, stop bits and options, then rebuilds Settings from the
  // parts. Esc before the options drops the whole change; Esc at the options keeps the old options
  // but still stores the other answers.
  bool Port() {
    std::string port = p_.Port;
    std::string baud = p_.Baud;
    std::string parity(1,
                       static_cast<char>(std::tolower(p_.Settings.empty() ? 'n' : p_.Settings[0])));
    // Data bits start from 8 and stop bits from 1, whatever the settings hold.
    std::string bits = "8";
    if (!Choose("COM port number (1 or 2)", port, "12") ||
        !Ask("COM port baud rate (300,1200,2400,4800,9600,19200)", baud, 'i', 6) ||
        !Choose("Parity (N)one, (O)dd, (E)ven, (S)pace, (M)ark", parity, "noesm") ||
        !Choose("Number of data bits (5-8)", bits, "5678")) {
      return false;
    }
    std::string stop;
    for (;;) {
      stop = "1";
      if (!Ask("Number of stop bits (1,1.5,2)", stop, 'f', 4)) return false;
      if (stop == "1" || stop == "1.5" || stop == "2") break;
      // Ask has moved on a row; stepping back puts the question in the same place. The comparison
      // is by text, so 1.0 is asked again.
      --row_;
    }
    // The five questions above end on row 22; clearing them makes room for the help lines and the
    // options.
    ClearQuestions();
    ui_.PrintAt(row_++, 1,
                "Options: ASC (incl XON/XOFF), BIN (binary), OPx (x=ms wait for active line)");
    ui_.PrintAt(row_++, 1, "CDx,CSx,DSx (x=ms timeout on DCD,CTS,DSR lines), RS (no RTS detect)");
    ui_.PrintAt(row_++, 1, "(default x is 1000 ms except for OP where default is infinite wait)");
    std::string options = PortOptions(p_.Settings);
    if (!Ask("Enter Options as comma-delimited string", options, 'a')) {
      options = PortOptions(p_.Settings);
    }
    p_.Port = port;
    p_.Baud = NormaliseBaud(baud);
    // Parity e, 7 bits, 1 stop bit and options rs make "E,7,1,RS". Blank options add no comma, so
    // PortOptions then finds none.
    p_.Settings = Upper(parity) + "," + bits + "," + stop;
    if (!TrimString(options).empty()) p_.Settings += "," + Upper(options);
    return false;
  }

  bool Button() {
    AskInteger("Enter number transmitted by button used to end input", p_.EndButton);
    return false;
  }

  bool Layout() {
    std::string format = std::to_string(p_.Format);
    if (!Choose("Select (1) delimited ASCII, or (2) fixed field position ASCII", format, "12")) {
      return false;
    }
    // Format in the profile changes at the end of the chosen layout's questions, not here, so a
    // new format is not paired with unfinished positions.
    return format == "1" ? DelimitedLayout() : FixedLayout();
  }

  bool DelimitedLayout() {
    std::string count = std::to_string(p_.ItemCount);
    if (!Choose("Enter number of variables in transmitted string (3-8)", count, "345678")) {
      return false;
    }
    const int n = count[0] - '0';
    for (;;) {
      std::string taken;
      int positions[3] = {};
      const char* names[3] = {"X", "Y", "Button#"};
      for (int k = 0; k < 3; ++k) {
        // Digits already taken are left out: with n = 4 and X at 2, the choice for Y is 1, 3 or 4.
        std::string allowed;
        for (int d = 1; d <= n; ++d) {
          if (taken.find(static_cast<char>('0' + d)) == std::string::npos)
            allowed += static_cast<char>('0' + d);
        }
        std::string answer;
        if (!Choose(std::string("Enter position of ") + names[k] + " in string (1-" + count + ")",
                    answer, allowed)) {
          return false;
        }
        positions[k] = answer[0] - '0';
        taken += answer;
      }
      if (PositionsUnique(positions[0], positions[1], positions[2])) {
        p_.Format = 1;
        p_.ItemCount = n;
        p_.XPosition = positions[0];
        p_.YPosition = positions[1];
        p_.ButtonPosition = positions[2];
        return false;
      }
      ui_.PrintAt(row_++, 1, "ERROR - Positions must be unique");
    }
  }

  bool FixedLayout() {
    for (;;) {
      // A rejected set starts over from the profile's values, not from those just typed.
      int start[3] = {p_.XPosition, p_.YPosition, p_.ButtonPosition};
      int length[3] = {p_.XLength, p_.YLength, p_.ButtonLength};
      const char* names[3] = {"X", "Y", "Button#"};
      ClearQuestions();
      for (int k = 0; k < 3; ++k) {
        if (!AskInteger(std::string("Character start position of ") + names[k] + " field in string",
                        start[k]) ||
            !AskInteger(std::string("Length of ") + names[k] + " field", length[k])) {
          return false;
        }
      }
      // The last column is s + l - 1: start 71 with length 10 ends at 80 and fits, start 72 does
      // not. ParseDigSet applies the same limit.
      const auto inside = [](int s, int l) { return s >= 1 && l >= 1 && s + l - 1 <= 80; };
      if (inside(start[0], length[0]) && inside(start[1], length[1]) &&
          inside(start[2], length[2]) &&
          !FieldsOverlap(start[0], length[0], start[1], length[1], start[2], length[2])) {
        // The fields are stored together after the checks; ItemCount keeps its value, as
        // FormatDigSet writes it in both formats.
        p_.Format = 2;
        p_.XPosition = start[0];
        p_.YPosition = start[1];
        p_.ButtonPosition = start[2];
        p_.XLength = length[0];
        p_.YLength = length[1];
        p_.ButtonLength = length[2];
        return false;
      }
      ui_.AskOnPromptLine("ERROR - fields overlap", "");
    }
  }

  // The text is kept as typed, with its backslash codes unexpanded, so it can be shown and edited
  // again. The delay code is offered for commands but not for the self-test answer.
  void AskCommand(std::string_view prompt, std::string& command, bool isAnswer) {
    ui_.PrintAt(row_++, 1, "Use \\xxx to represent ascii code xxx for untypeable characters");
    ui_.PrintAt(row_++, 1,
                std::string("(\\.=CR, \\\\=\\, \\32 =leading or trailing space") +
                    (isAnswer ? ")" : ",  \\dxx=xx/10 seconds delay time)"));
    std::string text = command;
    if (Ask(prompt, text, 'a')) command = text;
  }
  bool Reset() {
    AskCommand("Enter board reset command", p_.Reset, false);
    return false;
  }
  bool Initialise() {
    AskCommand("Enter board initialization command", p_.Initialise, false);
    return false;
  }
  bool SelfTest() {
    AskCommand("Enter board self test command", p_.SelfTest, false);
    return false;
  }
  bool Answer() {
    AskCommand("Board should answer self test with:", p_.Answer, true);
    return false;
  }

  bool Message() {
    ui_.PrintAt(row_++, 1, "Current message:");
    ui_.PrintAt(row_++, 1, "-->" + p_.Message);
    ui_.PrintPromptAt(
        row_++, 1,
        "Enter message to display to user on startup (\"\"=above msg, \\.=CR, \\\\=\\):");
    ui_.PrintAt(row_, 1, "-->");
    const std::string typed = ui_.console.ReadLine(ui_.config.TextCols - 4);
    ++row_;
    std::string message;
    for (std::size_t i = 0; i < typed.size(); ++i) {
      // With Hello as the old message, typing ""\.Bye gives Hello\.Bye. A lone quotation mark
      // stays as typed, and an empty line empties the message.
      if (typed.compare(i, 2, "\"\"") == 0) {
        message += p_.Message;
        ++i;
      } else {
        message += typed[i];
      }
    }
    p_.Message = message;
    return false;
  }

  // Closes the menu after a successful write. A refusal, a cancel, a failed backup or a failed
  // write returns to the menu with the edits intact.
  bool Save() {
    if (!ui_.AskYesNo(row_++, 1, "Save all changes to \\DIG.SET now?", "Y", true)) return false;
    if (files::Exists(kDigSetName)) {
      std::string answer = "r";
      const int exitKey =
          ui_.InputChoice(row_++, 1, "\\DIG.SET exists - (R)eplace,(B)ackup,or (C)ancel?", answer,
                          "rbc", {.stayAtEnd = false});
      if (exitKey == key::kEsc || answer == "c") return false;
      if (answer == "b") {
        // The backup comes before the replacement, so if it fails the existing file has not been
        // replaced.
        if (Status s = files::CopyFile(kDigSetName, kDigSetBackupName); !s) {
          ui_.AskOnPromptLine(s.message(), "");
          return false;
        }
      }
    }
    return WriteDigSet(ui_, p_);
  }

  bool Use() { return ui_.AskYesNo(row_++, 1, "Use changes for this session only?", "Y", true); }

  Ui& ui_;
  BoardProfile p_;
  int row_ = kQuestionRow;
};

}  // namespace

BoardProfile ReadDigSet(Ui& ui) {
  BoardProfile profile;
  // A missing file is no fault, so the defaults come back without a message.
  if (!files::Exists(kDigSetName)) return profile;
  std::vector<std::string> lines;
  Status s = files::ReadLines(kDigSetName, lines);
  if (s) s = ParseDigSet(lines, kDigSetName, profile);
  if (!s) {
    ui.AskOnPromptLine(s.message() + "; the board defaults are used", "");
    return BoardProfile{};
  }
  return profile;
}

bool WriteDigSet(Ui& ui, const BoardProfile& profile) {
  if (Status s = files::ReplaceFile(kDigSetName, FormatDigSet(profile)); !s) {
    ui.AskOnPromptLine(s.message(), "");
    return false;
  }
  return true;
}

BoardProfile BoardConfigMenu(Ui& ui, const BoardProfile& profile) {
  return BoardMenuRun(ui, profile).Run();
}

}  // namespace krv
