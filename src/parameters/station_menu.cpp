/*
 * Runs the station table one key at a time: mark the field under the cursor, wait, remove the
 * mark, move or change, then bring the cursor back into range. The cursor rules and field changes
 * come from the station table functions, while the class keeps the cursor and redraws. Changes go
 * straight into the shared seismograms, so Esc leaves the menu without taking them back.
 */
#include "parameters/station_menu.h"

#include <algorithm>

#include "common/helpers.h"
#include "mainmenu/line_input.h"
#include "parameters/station_table.h"
#include "setup/station_tables.h"

namespace krv {
namespace {

constexpr int kFirstRow = 3;
constexpr const char* kKeysLine =
    "3-Next page 9-Prev page 6-Rght 4-Lft 8-Up 2-Dn (or arrows) C-change (or +/-)";

class StationMenu {
 public:
  StationMenu(Ui& ui, ChainCommon& c) : ui_(ui), c_(c) {}

  void Run() {
    int shownPage = 0;
    for (;;) {
      // shownPage starts at 0, which is no page, so the first pass draws; later passes redraw only
      // on a change of page.
      if (cursor_.page != shownPage) {
        DrawPage();
        shownPage = cursor_.page;
      }
      const int row = cursor_.line + kFirstRow - 1, col = 6 * cursor_.column + 37;
      ui_.PrintPromptAt(row, col, "->");
      ui_.console.DiscardPendingKeys();
      const int key = ui_.console.WaitKey();
      ui_.PrintAt(row, col, "  ");
      if (key == key::kEsc) break;
      if (!MoveStationCursor(cursor_, key, StationPages(Count()))) Change(key);
      LimitStationCursor(cursor_, Count());
    }
    SetPdtFlags(c_.seis, c_.data.StationCount, c_.pdt, c_.data, c_.plot);
  }

 private:
  int Count() const { return std::clamp(c_.data.StationCount, 0, kMaxSeismograms); }

  void DrawLine(int i) {
    const StationLineText text = StationDataLine(c_.seis(i), i, c_.inversion.VarianceScale);
    const int row = i - kStationLinesPerPage * (cursor_.page - 1) + kFirstRow - 1;
    ui_.PrintAt(row, 2, text.info);
    ui_.PrintValueAt(0, 0, text.fields);
  }

  void DrawPage() {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 22, true, "STATION DATA MENU", "Press Esc to exit");
    ui_.PrintAt(2, 2,
                "No Sta Phase Cal Del    Az   TOA   Var      Flag   +/-  Po1   Po2 Window  Wt");
    const int first = kStationLinesPerPage * (cursor_.page - 1) + 1;
    for (int i = first; i <= std::min(Count(), first + kStationLinesPerPage - 1); ++i) DrawLine(i);
    ui_.PrintPromptAt(23, 2, kKeysLine);
  }

  void Change(int key) {
    const int i = cursor_.Seismogram();
    if (i < 1 || i > Count()) return;
    Seismogram& s = c_.seis(i);
    if (key == 'c' || key == 'C') {
      ui_.ClearToEndOfLine(23, 1);
      const auto v = AskNumber(ui_, 23, 1, " New value ");
      ui_.ClearToEndOfLine(23, 1);
      ui_.PrintPromptAt(23, 2, kKeysLine);
      if (!v) return;
      SetStationField(s, cursor_.column, *v);
    } else if (FnKeyPlus(key)) {
      StepStationField(s, cursor_.column, +1);
    } else if (FnKeyMinus(key)) {
      StepStationField(s, cursor_.column, -1);
    } else {
      return;
    }
    // Rewritten from the stored values, so a refused or limited entry shows what was kept.
    DrawLine(i);
  }

  Ui& ui_;
  ChainCommon& c_;
  StationCursor cursor_;
};

}  // namespace

void StationDataMenu(Ui& ui, ChainCommon& c) { StationMenu(ui, c).Run(); }

}  // namespace krv
