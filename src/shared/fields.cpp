// Keys, the field editor and prompts.
#include <algorithm>
#include <cctype>
#include <string>

#include "common/helpers.h"
#include "platform/numfmt.h"
#include "shared/tokens.h"
#include "shared/ui.h"

namespace krv {
namespace {

// The field type as the key filter counts it: 1 exponent, 2 fixed, 3 integer, 0 text.
int FilterClass(char fieldType) {
  // The order of the numbers matters: GetFieldKey accepts the letter E for classes below 2 and the
  // decimal point for all but 3.
  switch (fieldType) {
    case 'e': return 1;
    case 'f': return 2;
    case 'i': return 3;
    default: return 0;
  }
}

bool IsNumericType(char fieldType) { return FilterClass(fieldType) != 0; }
bool IsPrintable(int k) { return k >= 32 && k <= 126; }

// Columns that a question on the prompt line leaves for the typed answer.
constexpr int kRoomToType = 20;

// Counts from 1, so "ab  " gives 2 and a blank string gives 0.
int LastNonBlank(const std::string& s) {
  const auto at = s.find_last_not_of(' ');
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool OneOf(const std::string& answer, std::string_view allowed) {
  // A blank field arrives as one space, which is refused unless the allowed set contains a space.
  return answer.size() == 1 && allowed.find(answer[0]) != std::string_view::npos;
}

// The key that ends a field edit without changing the text position.
bool EndsEdit(int k) {
  return k == key::kEnter || k == key::kEsc || k == key::kCtrlC || k == key::kUp ||
         k == key::kDown || k == key::kPgUp || k == key::kPgDn;
}

// Gives the wanted position without limits; EditField clamps it to the field. Ins and Del fall to
// the default and stay in place.
int MoveOf(int k, int position, const std::string& buffer) {
  switch (k) {
    case key::kBackspace:
    case key::kLeft: return position - 1;
    case key::kRight: return position + 1;
    case key::kTab: return position + 3;
    case key::kShiftTab: return position - 3;
    case key::kHome: return 1;
    case key::kEnd: return LastNonBlank(buffer) + 1;
    default: return position;
  }
}

}  // namespace

// Checks the form only, character by character, for the given field type. 1.5e-3 passes as 'e',
// but fails as 'f' at the letter e and as 'i' at the point.
bool IsValidNumber(std::string_view text, char fieldType) {
  if (!IsNumericType(fieldType)) return true;
  const std::string s = Lower(TrimString(text));
  // A blank entry counts as valid, so a numeric field may be left empty.
  if (s.empty()) return true;
  const char first = s[0];
  const bool digit0 = std::isdigit(static_cast<unsigned char>(first)) != 0;
  if (!(digit0 || first == '+' || first == '-' || first == '.')) return false;
  if (fieldType == 'i' && first == '.') return false;
  bool point = first == '.';
  bool exponent = false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) continue;
    if (fieldType == 'i') return false;
    // A point is refused after the exponent as well as after another point.
    if (c == '.' && !point && !exponent) {
      point = true;
      continue;
    }
    if (fieldType == 'e' && c == 'e' && !exponent) {
      exponent = true;
      continue;
    }
    // A sign inside the number is accepted only directly after the e, so 1e-5 passes and 1-5 does
    // not.
    if (fieldType == 'e' && (c == '+' || c == '-') && s[i - 1] == 'e') continue;
    return false;
  }
  return true;
}

void Ui::ShowClock(std::string& shownTime) {
  if (config.ClockRow <= 0) return;
  const std::string now = console.clock().Now().time;
  // GetFieldKey calls this on every pass, so the clock is printed only when its text has changed.
  if (now == shownTime) return;
  shownTime = now;
  Screen& screen = console.screen();
  // Printing the clock moves the cursor, so its place is saved here and restored below; otherwise
  // the edit position would be lost.
  const int row = screen.CursorRow(), col = screen.CursorCol();
  SetTextColour(1);
  PrintAt(config.ClockRow, config.ClockCol, " Time " + now + " ");
  SetTextColour(6);
  screen.Locate(row, col);
  screen.ShowCursor(true, screen.CursorFirstLine(), screen.CursorLastLine());
}

std::string Ui::WaitKey() {
  const int k = console.WaitKey();
  // Special keys come as negative codes and keep their case: -68 gives "D", while a typed D gives
  // "d".
  if (k < 0) return std::string(1, static_cast<char>(-k));
  return std::string(1, static_cast<char>(std::tolower(k & 0xFF)));
}

int Ui::GetFieldKey(std::string& keyText, char fieldType, bool& insert) {
  const int type = FilterClass(fieldType);
  std::string shownTime;
  for (;;) {
    ShowClock(shownTime);
    // With a clock on screen the wait ends after 250 at the latest, so that the loop can refresh
    // the time. Without one it blocks until a key comes.
    const auto got = config.ClockRow > 0 ? console.WaitKeyFor(250) : console.WaitKey();
    if (!got) continue;
    const int k = *got;
    keyText.clear();
    if (k < 0) {
      // The caller's flag is switched here; EditField then shows the new mode through the cursor
      // shape.
      if (k == key::kIns) insert = !insert;
      return k;
    }
    if (k == key::kCtrlC || k == key::kBackspace || k == key::kTab || k == key::kEnter ||
        k == key::kCtrlY || k == key::kEsc) {
      return k;
    }
    const char c = static_cast<char>(k);
    // Digits and signs pass for every field type. A key that fits no rule is dropped and the loop
    // waits for the next one, so the caller never sees it.
    const bool accepted = (c == '+' || c == '-' || std::isdigit(static_cast<unsigned char>(c))) ||
                          (c == '.' && type != 3) || ((c == 'E' || c == 'e') && type < 2) ||
                          (IsPrintable(k) && type == 0);
    if (accepted) {
      keyText = std::string(1, c);
      return k;
    }
  }
}

// Edits text in a fixed-width buffer and returns the key that ended the edit. The text changes
// only when a valid entry is accepted. Each pass of the outer loop starts a fresh edit from text,
// so after an invalid entry the user gets the previous value back, not the rejected one.
int Ui::EditField(int& row, int& col, bool stayAtEnd, std::string& text, char fieldType,
                  int width) {
  Screen& screen = console.screen();
  for (;;) {
    const Pos at = SafeLocate(row, col);
    // The corrected position goes back to the caller, so a repeated call edits in the same place.
    row = at.row;
    col = at.col;
    // The field is cut at the right edge: with 80 columns and a start at column 78, at most 3
    // cells remain.
    const int w = std::clamp(width, 1, config.TextCols - col + 1);
    std::string buffer = std::string(TrimLeft(text));
    buffer.resize(static_cast<std::size_t>(w), ' ');
    auto show = [&] {
      SetTextColour(6);
      screen.Locate(row, col);
      screen.Put(buffer);
    };
    show();
    int p = 1;
    bool first = true;
    bool insert = false;
    int exitKey = 0;
    const int h = RoundHalfEven((config.YMax + 8.0) / config.TextRows);
    for (;;) {
      screen.Locate(row, col + p - 1);
      screen.ShowCursor(true, insert ? h - 3 : h - 1, h);
      std::string keyText;
      const int k = GetFieldKey(keyText, fieldType, insert);
      // The first printable key replaces the offered text, while a cursor key first keeps it for
      // editing. Ctrl-Y blanks from the cursor to the end at any time.
      if ((IsPrintable(k) && first) || k == key::kCtrlY) {
        std::fill(buffer.begin() + (p - 1), buffer.end(), ' ');
        show();
      } else if (!IsPrintable(k)) {
        if (EndsEdit(k)) {
          exitKey = k;
          break;
        }
        // In numeric fields the cursor may go at most one cell past the last character, which
        // prevents gaps inside a number.
        const int limit = IsNumericType(fieldType) ? std::min(LastNonBlank(buffer) + 1, w) : w;
        p = std::clamp(MoveOf(k, p, buffer), 1, limit);
        // For Backspace, MoveOf has already stepped left, so the same erase serves both keys. The
        // added blank keeps the buffer at its full width.
        if (k == key::kBackspace || k == key::kDel) {
          buffer.erase(static_cast<std::size_t>(p - 1), 1);
          buffer += ' ';
          show();
        }
      }
      first = false;
      if (!keyText.empty()) {
        if (insert) {
          buffer.insert(buffer.begin() + (p - 1), keyText[0]);
          // Dropping the last character keeps the width constant after an insertion.
          buffer.pop_back();
        } else {
          buffer[static_cast<std::size_t>(p - 1)] = keyText[0];
        }
        show();
        // With stayAtEnd, typing in the last cell overwrites it. Otherwise the position passes the
        // end and the edit finishes without Enter, which is how a one-cell choice reacts to a
        // single key.
        if (!(p == w && stayAtEnd)) ++p;
      }
      if (p > w) {
        exitKey = k;
        break;
      }
    }
    screen.ShowCursor(false);
    SetTextColour(1);
    if (exitKey == key::kEsc) {
      PrintValueAt(row, col, text);
      return exitKey;
    }
    if (IsValidNumber(buffer, fieldType)) {
      text = buffer;
      PrintValueAt(row, col, text);
      return exitKey;
    }
    // Esc at this message gives up and keeps the old text, but the key returned is still the one
    // that ended the edit. Any other key starts the edit again.
    const std::string answer =
        AskOnPromptLine(TrimString(buffer) + " is invalid entry (Esc to abort)", "");
    if (answer == "\x1b") {
      PrintValueAt(row, col, text);
      return exitKey;
    }
  }
}

int Ui::InputChoice(int row, int col, std::string_view prompt, std::string& answer,
                    std::string_view allowed, ChoiceFlags flags) {
  const Pos at =
      prompt.empty() ? SafeLocate(row, col) : PrintPromptAt(row, col, std::string(prompt) + "->");
  Screen& screen = console.screen();
  // The cursor stands right behind the prompt here, and that is where the answer is edited.
  int editRow = screen.CursorRow(), editCol = screen.CursorCol();
  int exitKey = 0;
  for (;;) {
    exitKey = EditField(editRow, editCol, flags.stayAtEnd, answer, 'a', 1);
    answer = Lower(answer);
    if (exitKey == key::kCtrlC && flags.ctrlCEnds) break;
    // Esc ends the question only where it is allowed, whatever the answer holds. After any other
    // key the answer must be one of the allowed letters, or the edit starts again.
    if (exitKey == key::kEsc ? flags.escAllowed : OneOf(answer, allowed)) break;
  }
  if (flags.clearAfter) {
    ClearField(at.row, at.col, prompt.empty() ? 1 : static_cast<int>(prompt.size()) + 3);
  } else if (!prompt.empty()) {
    // Removes only the "->", so the prompt and the chosen answer stay readable.
    ClearField(at.row, at.col + static_cast<int>(prompt.size()), 2);
  }
  return exitKey;
}

int Ui::InputValue(int row, int col, std::string_view prompt, std::string& value, char fieldType,
                   int width, ValueFlags flags) {
  const Pos at =
      prompt.empty() ? SafeLocate(row, col) : PrintPromptAt(row, col, std::string(prompt) + "->");
  Screen& screen = console.screen();
  int editRow = screen.CursorRow(), editCol = screen.CursorCol();
  int exitKey = 0;
  for (;;) {
    exitKey = EditField(editRow, editCol, flags.stayAtEnd, value, fieldType, width);
    // Esc leaves the value as it was, so a caller must look at the returned key to tell it from an
    // accepted entry.
    if (IsValidNumber(value, fieldType) || (exitKey == key::kEsc && flags.escAllowed)) break;
  }
  if (flags.clearAfter) {
    ClearField(at.row, at.col,
               prompt.empty() ? width : width + static_cast<int>(prompt.size()) + 2);
  } else if (!prompt.empty()) {
    ClearField(at.row, at.col + static_cast<int>(prompt.size()), 2);
  }
  // EditField pads its text to the field width; the padding is removed here.
  value = std::string(TrimRight(value));
  return exitKey;
}

bool Ui::AskYesNo(int row, int col, std::string_view prompt, std::string_view defaultAnswer,
                  bool escAllowed) {
  std::string answer(defaultAnswer);
  const int exitKey =
      InputChoice(row, col, std::string(prompt) + " (Y/N)", answer, "yn",
                  {.stayAtEnd = false, .escAllowed = escAllowed, .clearAfter = true});
  // Esc counts as no, even when the default answer is y.
  return exitKey != key::kEsc && answer == "y";
}

void Ui::ConfirmQuit() {
  // No answer is offered, so a bare Enter cannot confirm; the user has to type y or n, or press
  // Esc.
  std::string answer;
  const int exitKey =
      InputChoice(0, 0, "Quit " + config.ProgramTitle + ". Are you sure? (Y/N required)", answer,
                  "yn", {.stayAtEnd = false, .escAllowed = true, .clearAfter = true});
  if (exitKey != key::kEsc && answer == "y") EndProgram(0);
}

// Lays a question over the bottom rows, waits for the answer and then puts back the rows, the
// cursor position and its visibility. Callers can therefore ask in the middle of a field edit. The
// text colour is not restored but set to 1.
std::string Ui::AskOnPromptLine(std::string_view message, std::string_view keys, bool lineMode) {
  Screen& screen = console.screen();
  const int row = screen.CursorRow(), col = screen.CursorCol();
  const bool cursorShown = screen.CursorVisible();
  const int w = config.TextCols - 2;
  const std::string text = " " + std::string(message);
  std::vector<std::string> pieces;
  std::string question;  // line mode: the message, with room left on its row to type
  if (lineMode) {
    pieces = {std::string()};
    question = FitOnRows(text, " >", w - kRoomToType, 1).front();
  } else if (keys.empty()) {
    pieces = FitOnRows(text, ". Press any key... ", w, 2);
  } else {
    // The keys "yn" give the ending "? (y/n) >".
    std::string choices = "? (";
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i > 0) choices += '/';
      choices += keys[i];
    }
    pieces = FitOnRows(text, choices + ") >", w, 2);
  }
  // Each piece fills its row, so that nothing of the text below shows beside it.
  for (std::string& piece : pieces) piece.resize(static_cast<std::size_t>(w), ' ');
  // Pieces start on the last row but one, which is why the message is fitted to at most 2 rows.
  const int firstRow = config.TextRows - 1;
  std::vector<std::string> saved;
  // The rows must be read before the question is printed over them.
  for (std::size_t i = 0; i < pieces.size(); ++i)
    saved.push_back(ReadRow(firstRow + static_cast<int>(i)));
  SetTextColour(6);
  for (std::size_t i = 0; i < pieces.size(); ++i)
    PrintAt(firstRow + static_cast<int>(i), 1, pieces[i]);

  std::string answer;
  if (lineMode) {
    // The blank piece has already cleared the row; printing the shorter question again leaves the
    // cursor behind it for typing.
    PrintAt(firstRow, 1, question);
    screen.ShowCursor(true);
    answer = TrimString(console.ReadLine());
  } else {
    const std::string wanted = Upper(keys);
    for (;;) {
      const std::string k = Upper(WaitKey());
      // Case is ignored and the answer comes back in upper case. An empty key list accepts any
      // key.
      if (wanted.empty() || wanted.find(k[0]) != std::string::npos) {
        answer = k;
        break;
      }
    }
  }
  SetTextColour(1);
  for (std::size_t i = 0; i < saved.size(); ++i) WriteRow(firstRow + static_cast<int>(i), saved[i]);
  screen.Locate(row, col);
  screen.ShowCursor(cursorShown, screen.CursorFirstLine(), screen.CursorLastLine());
  return answer;
}

Answer Ui::ReadAnswer(bool lineMode) {
  Answer a;
  a.text = Lower(lineMode ? TrimString(console.ReadLine()) : WaitKey());
  a.length = static_cast<int>(a.text.size());
  if (!a.text.empty()) {
    // Only the first character of a line counts: "7abc" gives text "7", code 55 and value 7. The
    // value is 0 for a letter too, so the text is needed to recognise a typed 0.
    a.text.resize(1);
    a.length = 1;
    a.code = static_cast<unsigned char>(a.text[0]);
    a.value = std::isdigit(static_cast<unsigned char>(a.text[0])) ? a.text[0] - '0' : 0;
  }
  return a;
}

bool Ui::FnGetYesNo(bool escAllowed) {
  for (;;) {
    const int k = console.WaitKey();
    if (k == key::kEsc && escAllowed) return false;
    // Negative codes of special keys become 0, because toupper is not defined for them, and the
    // loop goes on waiting.
    const int c = k > 0 ? std::toupper(k) : 0;
    if (c == 'Y') return true;
    if (c == 'N') return false;
  }
}

double Ui::ReadNumberLine() {
  for (;;) {
    const std::string line = TrimString(console.ReadLine());
    if (line.empty()) return 0;
    std::size_t used = 0;
    const auto value = LeadingNumber(line, &used);
    // The whole line must be used up by the number, so "12x" is asked for again.
    if (value && used == line.size()) return *value;
    console.screen().NewLine();
    PrintPromptAt(0, 1, "Not a number: type it again ");
  }
}

// A blank line and a typed 0 both reach the rule as 0, so it cannot tell them apart.
double Ui::FnNewValue(double old) { return FnNewValueRule(ReadNumberLine(), old); }

bool Ui::FnEscPressed() {
  const auto k = console.PollKey();
  return k && *k == key::kEsc;
}

KeyPress Ui::FnGetKey(bool wait) {
  KeyPress press;
  if (wait) {
    press.text = WaitKey();
  } else if (const auto k = console.PollKey()) {
    press.text =
        *k < 0 ? std::string(1, static_cast<char>(-*k)) : std::string(1, static_cast<char>(*k));
  }
  // Both cases are tested because WaitKey gives lower case for typed letters, while a polled key
  // keeps the case it was typed in.
  press.quit = press.text == "q" || press.text == "Q";
  return press;
}

}  // namespace krv
