/*
 * Lets the user walk through the seismograms page by page and change one number for each. The
 * constructor copies the chosen column into a working list, Run loops over keys, and Act either
 * moves the selection or changes a value in that list. The common table gets the values only when
 * Esc ends the loop, but RedoInstrument is set at the moment a t* changes.
 */
#include "setup/station_editor.h"

#include <optional>
#include <vector>

#include "common/helpers.h"
#include "platform/numfmt.h"
#include "setup/station_tables.h"

namespace krv {
namespace {

struct EditorMode {
  const char* title;
  const char* head;
  std::string tmpl;
  float step;
};

class StationEditor {
 public:
  StationEditor(Ui& ui, ChainCommon& c, bool tStar)
      : ui_(ui),
        c_(c),
        tStar_(tStar),
        mode_(tStar ? EditorMode{"Change Attenuation t*", "      t*", FnFmtF(8, 2), 0.1f}
                    : EditorMode{"Change Reference Magnification", "  RefMag", FnFmtI(8), 1000}),
        count_(std::min(c.data.StationCount, kMaxSeismograms)) {
    // The list counts from 0 and seismograms from 1, so seismogram n is at index n - 1 here and in
    // Value().
    for (int i = 1; i <= count_; ++i)
      values_.push_back(tStar ? c.seis(i).TStar : c.seis(i).Magnification);
  }

  void Run() {
    if (count_ < 1) return;
    int n = 1;
    // No real page has this number, so the first pass draws the page.
    int page = -1;
    for (;;) {
      if (EditorPlaceOf(n).page != page) {
        page = EditorPlaceOf(n).page;
        DrawPage(page);
      }
      ui_.PrintPromptAt(Row(n), ValueColumn(n), ">");
      ui_.PrintPromptAt(23, 1, "KEYS:   Up   Down (or arrows) C-change (or +/-)");
      const int k = ui_.console.WaitKey();
      // Redraws the value over the ">" marker, which sits in the first column of its field, before
      // the selection can move.
      DrawValue(n);
      if (k == key::kEsc) break;
      n = Act(k, n);
    }
    for (int i = 1; i <= count_; ++i) {
      float& target = tStar_ ? c_.seis(i).TStar : c_.seis(i).Magnification;
      target = values_[static_cast<std::size_t>(i - 1)];
    }
  }

 private:
  int ValueColumn(int n) const { return EditorPlaceOf(n).column == 1 ? 20 : 51; }
  // Rows 1 to 19 of a page land on screen rows 3 to 21, below the headings on row 2.
  int Row(int n) const { return EditorPlaceOf(n).row + 2; }
  float& Value(int n) { return values_[static_cast<std::size_t>(n - 1)]; }

  void DrawValue(int n) {
    const TemplateValue v[] = {static_cast<double>(Value(n))};
    ui_.PrintValueAt(Row(n), ValueColumn(n), FormatTemplate(mode_.tmpl, v).text);
  }

  void DrawPage(int page) {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 22, true, mode_.title, "Press Esc to exit");
    for (int col : {2, 33}) ui_.PrintAt(2, col, std::string("Sta Flag Del Phase") + mode_.head);
    const int first = page * kEditorPerPage + 1;
    for (int n = first; n <= std::min(count_, first + kEditorPerPage - 1); ++n) {
      const Seismogram& s = c_.seis(n);
      const TemplateValue v[] = {s.InUse ? 1.0 : 0.0, static_cast<double>(s.Distance)};
      // Starting 18 columns left of the value gives columns 2 and 33, where the headings are
      // printed.
      ui_.PrintAt(Row(n), ValueColumn(n) - 18,
                  FnStationLabel(s) + FormatTemplate("## #### ", v).text + " " +
                      FnTypeName(Code(s.StationTypeCode)));
      DrawValue(n);
    }
    if (count_ > kEditorPerPage) {
      const int last = std::min(count_, first + kEditorPerPage - 1);
      ui_.PrintAt(24, 1,
                  "Seismograms " + std::to_string(first) + " to " + std::to_string(last) + " of " +
                      std::to_string(count_) + "; Down past the last of a page turns it");
    }
  }

  void Change(int n, float value) {
    // Limiting comes before the comparison, so a minus key at 0 counts as no change and does not
    // set RedoInstrument.
    value = EditedValue(value);
    if (value == Value(n)) return;
    Value(n) = value;
    DrawValue(n);
    if (tStar_) c_.protocol.RedoInstrument = true;
  }

  void AskValue(int n) {
    ui_.ClearToEndOfLine(23, 1);
    std::string text = FnStr(Value(n));
    if (ui_.InputValue(23, 1, "New value ", text, 'f', 6) == key::kEsc) return;
    const std::optional<double> typed = LeadingNumber(text);
    // Text without a leading number, or a negative number, leaves the value alone; a minus key
    // that would go below 0 stops at 0 instead.
    if (typed && *typed >= 0) Change(n, static_cast<float>(*typed));
    ui_.ClearToEndOfLine(23, 1);
  }

  int Act(int k, int n) {
    if (k == 'u' || k == 'U' || FnKey8(k)) return EditorUp(n);
    if (k == 'd' || k == 'D' || FnKey2(k)) return EditorDown(n, count_);
    if (k == 'c' || k == 'C') {
      AskValue(n);
    } else if (FnKeyPlus(k)) {
      Change(n, Value(n) + mode_.step);
    } else if (FnKeyMinus(k)) {
      Change(n, Value(n) - mode_.step);
    }
    return n;
  }

  Ui& ui_;
  ChainCommon& c_;
  bool tStar_;
  EditorMode mode_;
  int count_;
  std::vector<float> values_;
};

}  // namespace

void EditStationTable(Ui& ui, ChainCommon& common, bool tStar) {
  StationEditor(ui, common, tStar).Run();
}

}  // namespace krv
