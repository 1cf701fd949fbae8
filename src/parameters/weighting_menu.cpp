/*
 * Runs the weighting menu as a loop that draws the screen, reads a key and acts on it. Bulk
 * options go to ApplyWeightOption, which works on the common block directly, so their effect is
 * immediate. Typed factors are kept in the caller's Men2State.
 */
#include "parameters/weighting_menu.h"

#include <string>

#include "common/helpers.h"
#include "mainmenu/line_input.h"
#include "parameters/station_menu.h"
#include "parameters/weights.h"

namespace krv {
namespace {

void Draw(Ui& ui) {
  ui.SetScreenMode(0);
  ui.DrawScreenFrame(1, 13, true, "SEISMOGRAM WEIGHTING MENU", "Press Esc to exit");
  ui.PrintAt(2, 2, "KEY  WEIGHT OPTION");
  const char* items[] = {
      "1 - Reset ALL weights to 1.0",
      "2 - Reset only NON-ZERO weights to 1.0",
      "3 - Store current weights in temporary array",
      "4 - Reset weights to those stored in temporary array",
      "5 - Multiply weights of all seismograms of same type by same factor",
      "6 - Scale weights to station azimuthal density",
      "7 - Normalize so average weight = 1.0",
      "8 - View and change weights on screen",
  };
  int row = 4;
  for (const char* item : items) ui.PrintMenuItem(row++, 3, item);
}

// Option 5: a factor for each phase-data type present.
void AskTypeFactors(Ui& ui, ChainCommon& c, Men2State& state) {
  ui.ClearScreen();
  for (int t = 1; t <= std::min(c.data.PdtCount, kMaxPdt); ++t) {
    // Types not present are not asked for and keep the factor they had.
    if (!c.pdt(t).PdtPresent) continue;
    ui.ClearToEndOfLine(21, 1);
    const auto typed = AskNumber(
        ui, 21, 1, "Weight factor for " + FnTypeName(t) + " (0 to skip, <0 to set to zero) ");
    // No number counts as 0, which stores 1.0. Storing it matters, as a factor left from an
    // earlier use would otherwise be applied again.
    state.typeFactors(t) = TypeFactorOf(typed.value_or(0));
  }
}

}  // namespace

void SeismogramWeightingMenu(Ui& ui, ChainCommon& c, Men2State& state) {
  for (;;) {
    Draw(ui);
    std::string answer;
    if (ui.InputChoice(14, 1, "Enter KEY for option ", answer, "12345678",
                       {.stayAtEnd = false, .escAllowed = true}) == key::kEsc ||
        answer.empty()) {
      return;
    }
    const int option = answer[0] - '0';
    // Handled before the cast below, because WeightOption has values only for keys 1 to 7.
    if (option == 8) {
      StationDataMenu(ui, c);
      continue;
    }
    if (option == 5) AskTypeFactors(ui, c, state);
    ApplyWeightOption(static_cast<WeightOption>(option), c.seis, c.data.StationCount,
                      state.typeFactors);
  }
}

}  // namespace krv
