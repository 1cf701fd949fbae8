// Text output, framed screens and messages.
#include <algorithm>
#include <string>

#include "platform/numfmt.h"
#include "shared/ui.h"

namespace krv {
namespace {

constexpr char kTopLeft = '\xC9', kHorizontal = '\xCD', kTopRight = '\xBB', kVertical = '\xBA',
               kBottomLeft = '\xC8', kBottomRight = '\xBC';
// In bytes, that is 128 Kb; below this the free memory is shown in the frame.
constexpr long kLowMemory = 131072;

// A row may end after any of these, and the character stays at the end of that row.
constexpr std::string_view kBreakAfter = " .?)\\/";
constexpr std::string_view kGivesWay = "...";
constexpr std::size_t kNameEndKept = 12;  // characters at the end of a shortened name

// A negative count gives an empty string, which DrawScreenFrame needs for headings of more than 74
// characters.
std::string Repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n > 0 ? n : 0), c);
}

// Text in the colours of a role, then back to those of ordinary text (role 1).
Pos PrintInRole(Ui& ui, int role, int row, int col, std::string_view text) {
  ui.SetTextColour(role);
  const Pos at = ui.PrintAt(row, col, text);
  ui.SetTextColour(1);
  return at;
}

// The text `count` characters shorter, or empty when it is not longer than
// that: the longest name gives way from its left, then the middle.
std::string Shortened(std::string text, std::size_t count) {
  // Finds the longest run without a space, the first one if several are equally long.
  std::size_t name = 0, nameLength = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end - at > nameLength) {
      name = at;
      nameLength = end - at;
    }
    at = end + 1;
  }
  if (nameLength > kGivesWay.size() + kNameEndKept) {
    // The dots take 3 characters back, so 3 more are cut: 5 off a name of 30 replaces 8 by 3 and
    // leaves 25. The cap keeps the last 12 characters, so less than `count` may go, but at least
    // one does.
    const std::size_t cut = std::min(count + kGivesWay.size(), nameLength - kNameEndKept);
    return text.replace(name, cut, kGivesWay);
  }
  const std::size_t cut = count + kGivesWay.size();
  if (text.size() <= cut) return {};
  return text.replace((text.size() - cut) / 2, cut, kGivesWay);
}

}  // namespace

// The rows joined together give the text again, as no space is dropped. Empty text gives one empty
// row, and a width below 1 counts as 1.
std::vector<std::string> BreakIntoRows(std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> rows;
  while (text.size() > w) {
    const std::size_t after = text.find_last_of(kBreakAfter, w - 1);
    // "Retry or abort" at width 10 breaks into "Retry or " and "abort". Without a break character,
    // or with one only at the very start, the row is cut at full width.
    const std::size_t at = after == std::string_view::npos || after == 0 ? w : after + 1;
    rows.emplace_back(text.substr(0, at));
    text.remove_prefix(at);
  }
  if (!text.empty() || rows.empty()) rows.emplace_back(text);
  return rows;
}

// Only `text` is shortened; `tail` stays whole unless it is too long for the rows by itself.
std::vector<std::string> FitOnRows(std::string_view text, std::string_view tail, int width,
                                   int rows) {
  const auto most = static_cast<std::size_t>(std::max(rows, 1));
  const std::size_t room = most * static_cast<std::size_t>(std::max(width, 1));
  std::string body(text);
  for (;;) {
    std::vector<std::string> laid = BreakIntoRows(body + std::string(tail), width);
    if (laid.size() <= most) return laid;
    if (body.empty()) {
      // Only a tail longer than the rows: its end, where the keys are.
      laid.erase(laid.begin(), laid.end() - static_cast<std::ptrdiff_t>(most));
      return laid;
    }
    const std::size_t length = body.size() + tail.size();
    // Body and tail of 190 characters on two rows of 80 lose 30. If the length would fit but the
    // breaks waste room, one character goes per pass. Shortened takes off at least one each time,
    // so the loop ends.
    body = Shortened(std::move(body), length > room ? length - room : 1);
  }
}

// A row or column below 1 means the cursor's own, so (0, 0) prints where the cursor stands. A row
// past the last starts a new line at the foot of the screen and uses the last row. The result is
// the place really used, and the cursor is left hidden.
Pos Ui::SafeLocate(int row, int col) {
  Screen& screen = console.screen();
  if (row < 1) row = screen.CursorRow();
  if (col < 1) col = screen.CursorCol();
  if (row > config.TextRows) {
    screen.Locate(config.TextRows, config.TextCols);
    screen.NewLine();
    row = config.TextRows;
  }
  if (col > config.TextCols) col = config.TextCols;
  screen.Locate(row, col);
  screen.ShowCursor(false);
  return {row, col};
}

Pos Ui::PrintAt(int row, int col, std::string_view text) {
  const Pos at = SafeLocate(row, col);
  // Text is cut at the right edge: from column 75 of 80 there is room for 6 characters.
  const auto room = static_cast<std::size_t>(config.TextCols - at.col + 1);
  console.screen().Put(text.substr(0, room));
  return at;
}

Pos Ui::PrintValueAt(int row, int col, std::string_view text) {
  return PrintInRole(*this, 2, row, col, text);
}

Pos Ui::PrintBorderAt(int row, int col, std::string_view text) {
  return PrintInRole(*this, 3, row, col, text);
}

Pos Ui::PrintPromptAt(int row, int col, std::string_view text) {
  return PrintInRole(*this, 4, row, col, text);
}

Pos Ui::PrintUsingAt(int row, int col, std::string_view tmpl, double value) {
  SetTextColour(2);
  const Pos at = SafeLocate(row, col);
  const TemplateValue values[] = {value};
  console.screen().Put(FormatTemplate(tmpl, values).text);
  SetTextColour(1);
  return at;
}

Pos Ui::PrintMenuItem(int row, int col, std::string_view text) {
  if (text.empty()) return SafeLocate(row, col);
  const Pos at = PrintPromptAt(row, col, text.substr(0, 1));
  // The first character stands out in role 4 and the rest follows in role 1. One column is already
  // taken, so from column 70 of 80 there is room for 10 more.
  console.screen().Put(text.substr(1, static_cast<std::size_t>(config.TextCols - at.col)));
  return at;
}

void Ui::PrintCentred(std::string_view text, int row) {
  // The middle is fixed for 80 columns: 20 characters start at column 30.
  PrintAt(row, RoundHalfEven(40 - static_cast<double>(text.size()) / 2), text);
}

void Ui::ClearToEndOfLine(int row, int col) {
  const Pos at = SafeLocate(row, col);
  console.screen().Put(Repeat(' ', 81 - at.col));
  // The cursor goes back to the start, so that the next output lands in the cleared part.
  console.screen().Locate(at.row, at.col);
}

void Ui::ClearField(int row, int col, int width) {
  SetTextColour(1);
  const Pos at = PrintAt(row, col, Repeat(' ', width));
  console.screen().Locate(at.row, at.col);
}

void Ui::PressAnyKeyAt(int row, int col) {
  PrintPromptAt(row, col, kPressAnyKey);
  console.WaitKey();
}

void Ui::ShowMessageAndWait(std::string_view text, std::string_view pressText) {
  // On the last row, or the last two when it is long; whole, with the key to press.
  const std::vector<std::string> rows = FitOnRows(text, pressText, config.TextCols, 2);
  // Two lines on a screen of 25 rows start at row 24, one at row 25.
  const int first = config.TextRows - static_cast<int>(rows.size()) + 1;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const int row = first + static_cast<int>(k);
    ClearToEndOfLine(row, 1);
    PrintPromptAt(row, 1, rows[k]);
  }
  console.WaitKey();
}

void Ui::DrawScreenFrame(int top, int bottom, bool withProgramTitle, std::string_view title,
                         std::string_view footer) {
  ClearScreen();
  SetTextColour(3);
  std::string heading(title);
  if (withProgramTitle) {
    heading = title.empty() ? config.ProgramTitle : config.ProgramTitle + "   " + heading;
  }
  std::string line(1, kTopLeft);
  if (heading.empty()) {
    line += Repeat(kHorizontal, 78);
  } else {
    // 74 less the heading, the heading with its two spaces and 2 more make the 78 columns between
    // the corners.
    line += Repeat(kHorizontal, 74 - static_cast<int>(heading.size()));
    line += " " + heading + " " + Repeat(kHorizontal, 2);
  }
  line += kTopRight;
  PrintAt(top, 1, line);
  const long free = console.FreeMemory();
  // Written after the top line, which would otherwise cover it when `top` is 1.
  if (free < kLowMemory) PrintAt(1, 4, "<" + std::to_string(free / 1024) + "Kb>");
  for (int row = top + 1; row <= bottom - 1; ++row) {
    PrintAt(row, 1, std::string(1, kVertical));
    PrintAt(row, 80, std::string(1, kVertical));
  }
  // PrintBorderAt goes back to role 1 when done, so the sides, which rely on role 3 still being
  // set, are drawn before it.
  PrintBorderAt(bottom, 1, kBottomLeft + Repeat(kHorizontal, 78) + kBottomRight);
  if (!footer.empty()) {
    // With its two spaces the footer ends at column 76 whatever its length: 10 characters start at
    // column 65.
    PrintPromptAt(bottom, 75 - static_cast<int>(footer.size()), " " + std::string(footer) + " ");
  }
  SetTextColour(1);
}

void Ui::ShowFreeMemory() {
  Screen& screen = console.screen();
  // The position is put back at the end, so the display can be refreshed in the middle of other
  // output.
  const int row = screen.CursorRow(), col = screen.CursorCol();
  SetTextColour(3);
  const long free = console.FreeMemory();
  if (free < kLowMemory) {
    // The three line characters cover what a longer number left behind: "<9Kb>" with them is 8
    // wide, enough for an old "<127Kb>". The same 8 wipe the note when memory is no longer low.
    PrintAt(1, 4, "<" + std::to_string(free / 1024) + "Kb>" + Repeat(kHorizontal, 3));
  } else {
    PrintAt(1, 4, Repeat(kHorizontal, 8));
  }
  screen.Locate(row, col);
  SetTextColour(1);
}

// Tests nothing itself: whoever calls it has already decided that the program must end, with exit
// code 1.
void Ui::RequireLauncher() {
  console.screen().Put(" This program cannot run alone; start with KRV.");
  console.screen().NewLine();
  EndProgram(1);
}

void Ui::ShellToDos() {
  PrintPromptAt(0, 0, "Type EXIT at the DOS prompt to re-enter program");
  console.RunShell("");
}

// Gives the characters without their colours, one for each screen column, so text put back from it
// takes the colours then in force.
std::string Ui::ReadRow(int row) const {
  std::string chars;
  for (int col = 1; col <= console.screen().Cols(); ++col) {
    chars += static_cast<char>(console.screen().At(row, col).ch);
  }
  return chars;
}

// Goes to the screen directly, without SafeLocate's limits on the row, and cuts the text at the
// screen's width.
void Ui::WriteRow(int row, std::string_view chars) {
  Screen& screen = console.screen();
  screen.Locate(row, 1);
  screen.Put(chars.substr(0, static_cast<std::size_t>(screen.Cols())));
}

}  // namespace krv
