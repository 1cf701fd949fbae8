/*
 * Prints the plot languages as a menu and turns the digit chosen into its number.
 */
#include "plotting/language_menu.h"

#include <string>

namespace krv::plot {

std::optional<int> AskPlotLanguage(Ui& ui, int current) {
  static constexpr const char* kItems[] = {
      "0-PLOTCALL (Golden Software, Version 2 and higher)",
      "1-PLOTCALL (Golden Software, before Version 2)",
      "2-PostScript",
      "3-HP LaserJet3",
      "4-HP Plotter,8.5\"x11\"",
      "5-HP Plotter,11\"x17\"",
  };
  // The six items fill rows 14 to 19, which leaves row 20 free above the question; a longer list
  // would run into it.
  int row = 14;
  for (const char* item : kItems) ui.PrintMenuItem(row++, 2, item);
  std::string answer = std::to_string(current);
  if (ui.InputChoice(21, 2, "Plot language ", answer, "012345") == key::kEsc) return std::nullopt;
  return answer[0] - '0';  // the field takes only one of the digits offered
}

}  // namespace krv::plot
