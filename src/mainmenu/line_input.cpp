/*
 * Asks for text or numbers on a prompt line, each number question building on AskLine, which trims
 * the answer and leaves the cursor at the start of the next row.
 */
#include "mainmenu/line_input.h"

#include <cmath>

#include "platform/numfmt.h"
#include "shared/tokens.h"

namespace krv {
namespace {

void ToNextRow(Ui& ui, int row) { ui.SafeLocate(row + 1, 1); }

}  // namespace

std::string AskLine(Ui& ui, int row, int col, std::string_view prompt, bool escEnds) {
  const Pos at = ui.PrintPromptAt(row, col, prompt);
  Screen& screen = ui.console.screen();
  // Counts the cursor's own column: from column 30 of 80 there is room for 51 characters.
  const int limit = ui.config.TextCols - screen.CursorCol() + 1;
  std::string line = TrimString(ui.console.ReadLine(limit, escEnds));
  ToNextRow(ui, at.row);
  return line;
}

std::optional<double> AskNumber(Ui& ui, int row, int col, std::string_view prompt) {
  std::string line = AskLine(ui, row, col, prompt);
  for (;;) {
    if (line.empty()) return std::nullopt;
    std::size_t used = 0;
    const std::optional<double> value = LeadingNumber(line, &used);
    // The whole line must be a number, so "12x" is asked again; an empty line is the way to give
    // none.
    if (value && used == line.size() && std::isfinite(*value)) return value;
    line = AskLine(ui, 0, 1, "Not a number: type it again ");
  }
}

std::optional<int> AskInteger(Ui& ui, int row, int col, std::string_view prompt) {
  const std::optional<double> value = AskNumber(ui, row, col, prompt);
  // A fraction or a size above 1e9 returns nothing, just like an empty answer, and is not asked
  // again. The bound keeps the cast within int.
  if (!value || *value != std::floor(*value) || std::fabs(*value) > 1e9) return std::nullopt;
  return static_cast<int>(*value);
}

void ShowBriefly(Ui& ui, int row, int col, std::string_view message) {
  ui.PrintPromptAt(row, col, message);
  ui.console.Linger();
}

}  // namespace krv
