// Text output, framed screens and messages.
#include <string>

#include "platform/numfmt.h"
#include "shared/ui.h"

namespace krv {
namespace {

constexpr char kTopLeft = '\xC9', kHorizontal = '\xCD', kTopRight = '\xBB', kVertical = '\xBA',
               kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr long kLowMemory = 131072;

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

}  // namespace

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
  console.screen().Put(text.substr(1, static_cast<std::size_t>(config.TextCols - at.col)));
  return at;
}

void Ui::PrintCentred(std::string_view text, int row) {
  PrintAt(row, RoundHalfEven(40 - static_cast<double>(text.size()) / 2), text);
}

void Ui::ClearToEndOfLine(int row, int col) {
  const Pos at = SafeLocate(row, col);
  console.screen().Put(Repeat(' ', 81 - at.col));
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

void Ui::ShowMessageAndWait(std::string_view text) {
  PrintPromptAt(config.TextRows, 1, text);
  PressAnyKeyAt(0, 0);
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
    line += Repeat(kHorizontal, 74 - static_cast<int>(heading.size()));
    line += " " + heading + " " + Repeat(kHorizontal, 2);
  }
  line += kTopRight;
  PrintAt(top, 1, line);
  const long free = console.FreeMemory();
  if (free < kLowMemory) PrintAt(1, 4, "<" + std::to_string(free / 1024) + "Kb>");
  for (int row = top + 1; row <= bottom - 1; ++row) {
    PrintAt(row, 1, std::string(1, kVertical));
    PrintAt(row, 80, std::string(1, kVertical));
  }
  PrintBorderAt(bottom, 1, kBottomLeft + Repeat(kHorizontal, 78) + kBottomRight);
  if (!footer.empty()) {
    PrintPromptAt(bottom, 75 - static_cast<int>(footer.size()), " " + std::string(footer) + " ");
  }
  SetTextColour(1);
}

void Ui::ShowFreeMemory() {
  Screen& screen = console.screen();
  const int row = screen.CursorRow(), col = screen.CursorCol();
  SetTextColour(3);
  const long free = console.FreeMemory();
  if (free < kLowMemory) {
    PrintAt(1, 4, "<" + std::to_string(free / 1024) + "Kb>" + Repeat(kHorizontal, 3));
  } else {
    PrintAt(1, 4, Repeat(kHorizontal, 8));
  }
  screen.Locate(row, col);
  SetTextColour(1);
}

void Ui::RequireLauncher() {
  console.screen().Put(" This program cannot run alone; start with KRV.");
  console.screen().NewLine();
  EndProgram(1);
}

void Ui::ShellToDos() {
  PrintPromptAt(0, 0, "Type EXIT at the DOS prompt to re-enter program");
  console.RunShell("");
}

std::string Ui::ReadRow(int row) const {
  std::string chars;
  for (int col = 1; col <= console.screen().Cols(); ++col) {
    chars += static_cast<char>(console.screen().At(row, col).ch);
  }
  return chars;
}

void Ui::WriteRow(int row, std::string_view chars) {
  Screen& screen = console.screen();
  screen.Locate(row, 1);
  screen.Put(chars.substr(0, static_cast<std::size_t>(screen.Cols())));
}

}  // namespace krv
