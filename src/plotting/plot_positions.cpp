// SEISMOGRAM PLOT LOCATIONS, the editor of the box of each seismogram, and
// the viewer of the boxes of a format.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/helpers.h"
#include "platform/numfmt.h"
#include "plotting/plot_program.h"
#include "shared/tokens.h"

namespace krv::plot {
namespace {

// One block of entries fills screen rows 3 to 21; the blocks stand side by side, 26 columns apart.
constexpr int kEntriesPerBlock = 19;

// Cuts as well as pads, so a long label cannot push the columns after it: "ABCDEF" in a width of 5
// gives "ABCDE".
std::string Field(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A whole number right-aligned in its field; one that does not fit fills it with "*".
std::string Right(double v, int width) {
  return FormatFixed(v, width, -1).value_or(std::string(static_cast<std::size_t>(width), '*'));
}

void NewLine(Ui& ui, std::string_view text) {
  ui.console.screen().NewLine();
  ui.PrintAt(0, 1, text);
}

// A number typed on a line; nothing for an empty line or one that is not a number.
std::optional<double> TypedNumber(Ui& ui) {
  const std::string line = TrimString(ui.console.ReadLine());
  if (line.empty()) return std::nullopt;
  std::size_t used = 0;
  const std::optional<double> v = LeadingNumber(line, &used);
  // The number has to use up the whole line, so "12a" counts as nothing typed rather than as 12.
  if (!v || used != line.size()) return std::nullopt;
  return v;
}

// What the format viewer shows: the boxes of a format, or where the
// seismograms of one page stand in it.
struct FormatView {
  bool positions = false;
  int page = 1;   // 1 for P, 2 for SH
  int shown = 1;  // the format drawn
};

// Gives nothing, and so no picture, when the phase is neither 0 nor 1 or the format lies outside 0
// to 2. An empty line stands for 0 in the first and last questions, but ends the dialogue at the
// phase question.
std::optional<FormatView> AskFormatView(Ui& ui, const PlotSettings& plot) {
  FormatView view;
  NewLine(ui, "Show plot format template(0) or current seismogram positions(1) ");
  const double what = TypedNumber(ui).value_or(0);
  if (what != 0) {
    NewLine(ui, "P(0) or S(1) seismogram positions shown ");
    const std::optional<double> phase = TypedNumber(ui);
    if (!phase || (*phase != 0 && *phase != 1)) return std::nullopt;
    view.page = *phase == 0 ? 1 : 2;
  }
  NewLine(ui, " Plot format to show: 1 or 2 (CR for current format) ");
  const double shownAnswer = TypedNumber(ui).value_or(0);
  if (shownAnswer < 0 || shownAnswer > 2) return std::nullopt;
  view.shown = shownAnswer == 0 ? FormatInUse(plot) : static_cast<int>(shownAnswer);
  view.positions = what == 1;
  return view;
}

void DrawFormatView(ScreenPage& screen, const FormatTables& tables, const ChainCommon& c,
                    const FormatView& view) {
  const PlotSettings& plot = c.plot;
  const int shown = view.shown;
  const int colour = 3;
  const auto circle = [&](int k) {
    if (plot.SpherePlot(k) && plot.SphereRadius(k) > 0) {
      screen.Circle(plot.SphereX(k), plot.SphereY(k), plot.SphereRadius(k), 3, colour);
    }
  };
  // A page of format 1 carries the sphere of its own phase; in format 2 P and SH share the page,
  // so both spheres are drawn.
  if (FormatInUse(plot) == 1) {
    circle(view.positions ? view.page : 1);
  } else {
    circle(1);
    circle(2);
  }
  const double w = plot.FormatWidth(shown);
  const double h = plot.FormatHeight(shown);
  const auto box = [&](double x, double y, const std::string& label) {
    // The first corner is repeated as a fifth point to close the outline.
    const std::vector<float> bx = {static_cast<float>(x), static_cast<float>(x + w),
                                   static_cast<float>(x + w), static_cast<float>(x),
                                   static_cast<float>(x)};
    const std::vector<float> by = {static_cast<float>(y), static_cast<float>(y),
                                   static_cast<float>(y + h), static_cast<float>(y + h),
                                   static_cast<float>(y)};
    screen.Polyline(bx, by, LineType::Solid, 0, colour);
    screen.Text(kFontCourier, x + 2, y + 2, label, 0, 5);
  };
  if (!view.positions) {
    for (int k = 1; k <= tables.Count(shown); ++k) {
      const BoxCorner b = tables.Box(shown, k);
      std::string label = " " + std::to_string(k);
      if (k == plot.StfPosition) label += " STF";
      if (k == plot.AmpScalePosition && c.inversion.AmplitudeMatching) label += " AMP";
      box(b.x, b.y, label);
    }
    return;
  }
  for (int i = 1; i <= std::clamp(c.data.StationCount, 0, kMaxSeismograms); ++i) {
    const Seismogram& s = c.seis(i);
    const int k = s.PlotIndex(shown);
    // An index of 0, or one outside the table, means that the seismogram has no place in this
    // format.
    if (k <= 0 || !tables.Holds(shown, k)) continue;
    // Format 1 shows one phase at a time, as the same box number can serve P on one page and SH on
    // the other. Format 2 shows both phases together.
    if (shown == 1 && FnIsP(s) != (view.page == 1)) continue;
    // In format 2 the index alone fixes the box. In format 1 the stored X,Y is used, because
    // editing may have moved the box off its table corner.
    if (shown == 2) {
      const BoxCorner b = tables.Box(2, k);
      box(b.x, b.y, FnStationLabel(s));
    } else {
      box(s.PlotXY(1), s.PlotXY(2), FnStationLabel(s));
    }
  }
  if (FormatInUse(plot) == 1 && view.page == 1 && tables.Holds(shown, plot.StfPosition)) {
    const BoxCorner b = tables.Box(shown, plot.StfPosition);
    box(b.x, b.y, "STF");
  }
  if (tables.Holds(shown, plot.AmpScalePosition)) {
    const BoxCorner b = tables.Box(shown, plot.AmpScalePosition);
    box(b.x, b.y, "AMP");
  }
}

}  // namespace

// Lists the seismograms of one phase and changes two numbers of the chosen one: X and Y, or its
// indices in formats 1 and 2. Changes go straight into the common block, so leaving with Esc does
// not undo them.
class PositionEditor {
 public:
  PositionEditor(PlotProgram& program, int page, bool xy)
      : p_(program), ui_(program.ui_), c_(program.c_), page_(page), xy_(xy) {
    for (int i = 1; i <= std::clamp(c_.data.StationCount, 0, kMaxSeismograms); ++i) {
      const bool isP = FnIsP(c_.seis(i));
      if (isP == (page == 1)) entries_.push_back(i);
    }
  }

  void Run() {
    Draw();
    // The key loop below reads the current entry at once, so an empty list has to end here.
    if (entries_.empty()) {
      ui_.console.WaitKey();
      return;
    }
    for (;;) {
      ShowCursor(true);
      const int k = ui_.console.WaitKey();
      const int lower = k > 0 ? std::tolower(k) : k;
      // The arrow is taken away before the key is acted on, while entry_ and value_ still name the
      // place where it stands.
      ShowCursor(false);
      if (k == key::kEsc || lower == 'q') return;
      if (FnKey8(k) || lower == 'u') {
        // Going up stops at the first entry, while going down wraps from the last to the first.
        entry_ = std::max(entry_ - 1, 0);
      } else if (FnKey2(k) || lower == 'd') {
        entry_ = (entry_ + 1) % static_cast<int>(entries_.size());
      } else if (FnKey4(k) || lower == 'l') {
        value_ = 1;
      } else if (FnKey6(k) || lower == 'r') {
        value_ = 2;
      } else if (lower == 'c') {
        // The prompt takes the row of the key hint, which is therefore drawn again afterwards,
        // whether or not a number was typed.
        ui_.ClearToEndOfLine(23, 1);
        ui_.PrintAt(23, 1, "New value ");
        if (const std::optional<double> v = TypedNumber(ui_)) Change(*v);
        DrawHint();
      } else if (FnKeyPlus(k) || FnKeyMinus(k)) {
        Change(Current() + (FnKeyPlus(k) ? 1 : -1));
      } else if (lower == 'v') {
        // The viewer asks its questions on a cleared screen and switches screen modes, so the
        // whole list has to be drawn anew.
        p_.ViewPlotFormat();
        Draw();
      }
    }
  }

 private:
  // Entry 20, counted from 0, stands in row 3 + 1 = 4 of the second block, at column 2 + 26 = 28.
  int Row(int n) const { return 3 + n % kEntriesPerBlock; }
  int Column(int n) const { return 2 + 26 * (n / kEntriesPerBlock); }

  int& ValueOf(int i, int k) {
    Seismogram& s = c_.seis(i);
    return xy_ ? s.PlotXY(k) : s.PlotIndex(k);
  }
  int Current() { return ValueOf(entries_[static_cast<std::size_t>(entry_)], value_); }

  // Rounds to a whole number first, so 12.4 is taken as 12. A number out of range leaves the
  // stored value alone, and the entry is simply drawn again.
  void Change(double typed) {
    const int i = entries_[static_cast<std::size_t>(entry_)];
    Seismogram& s = c_.seis(i);
    const double v = std::nearbyint(typed);
    if (xy_) {
      // Zero is kept out because SetUp takes X and Y both 0, beside a positive index, as a box not
      // yet placed.
      if (v >= 1 && v <= (value_ == 1 ? kPageWidth : kPageHeight)) {
        s.PlotXY(value_) = static_cast<int>(v);
      }
    } else if (v >= 0 && v <= p_.tables_.Count(value_)) {
      const int k = static_cast<int>(v);
      s.PlotIndex(value_) = k;
      // A new format 1 index also moves the box to that table corner, replacing any X,Y set by
      // hand. Format 2 needs no such copy, as its box is looked up from the index.
      if (value_ == 1) {
        const BoxCorner b = p_.tables_.Box(1, k);
        s.PlotXY(1) = b.x;
        s.PlotXY(2) = b.y;
      }
    }
    DrawEntry(entry_);
  }

  // The cursor stands on the two leading places of its value's field, which
  // a value of up to three digits leaves blank; the values stand one column
  // right of the azimuth, under their headers. Taking the cursor away draws
  // the values again, so that none is left cut.
  void ShowCursor(bool shown) {
    if (shown) {
      // The two fields are five wide and start 15 and 20 columns into the entry, matching
      // DrawValues.
      ui_.PrintPromptAt(Row(entry_), Column(entry_) + 15 + 5 * (value_ - 1), "->");
    } else {
      DrawValues(entry_);
    }
  }

  void DrawValues(int n) {
    const int i = entries_[static_cast<std::size_t>(n)];
    ui_.PrintValueAt(Row(n), Column(n) + 15, Right(ValueOf(i, 1), 5) + Right(ValueOf(i, 2), 5));
  }

  void DrawEntry(int n) {
    const Seismogram& s = c_.seis(entries_[static_cast<std::size_t>(n)]);
    ui_.PrintAt(Row(n), Column(n),
                Field(FnStationLabel(s), 5) + FnTypeName(Code(s.StationTypeCode)) +
                    (s.InUse ? "1" : "0") + Right(s.Azimuth, 4) + " ");
    DrawValues(n);
  }

  void DrawHint() {
    ui_.ClearToEndOfLine(23, 1);
    ui_.PrintAt(23, 1,
                "KEYS: 8-Up 2-Dn 4-Lft 6-Rgt (or arrows) C-chg (or +/-) V-view plot locations");
  }

  void Draw() {
    ui_.SetScreenMode(0);
    const std::string title = std::string(page_ == 1 ? "P" : "SH") +
                              (xy_ ? " position X,Y " : " Indices") + " SEISMOGRAM PLOT LOCATIONS";
    ui_.DrawScreenFrame(1, 22, true, title, "Press Esc to exit");
    const std::string head = xy_ ? "Sta Phase F  Az    X    Y " : "Sta Phase F  Az   P1   P2 ";
    for (int b = 0; b < 3; ++b) ui_.PrintAt(2, 2 + 26 * b, head);
    // The headings are 26 characters wide, so the first runs from column 2 to 27. The bars begin
    // in the same row and are drawn after the headings, or their top pieces would be blanked.
    for (int row = 2; row <= 21; ++row) {
      ui_.PrintAt(row, 27, "\xB3");
      ui_.PrintAt(row, 53, "\xB3");
    }
    for (int n = 0; n < static_cast<int>(entries_.size()) && n < 3 * kEntriesPerBlock; ++n) {
      DrawEntry(n);
    }
    DrawHint();
  }

  PlotProgram& p_;
  Ui& ui_;
  ChainCommon& c_;
  int page_;
  bool xy_;
  // Seismogram numbers, counted from 1 as in the common block; entry_ is a position in this list,
  // counted from 0.
  std::vector<int> entries_;
  int entry_ = 0;
  // 1 is X or the format 1 index, 2 is Y or the format 2 index.
  int value_ = 1;
};

// Both questions need a plain 0 or 1; an empty line or another answer goes back to the caller with
// nothing changed.
void PlotProgram::EditSeismogramPositions() {
  ui_.SetScreenMode(0);
  ui_.ClearScreen();
  ui_.SafeLocate(2, 1);
  NewLine(ui_, " Editing P (0) or SH (1) positions ");
  const std::optional<double> phase = TypedNumber(ui_);
  if (!phase || (*phase != 0 && *phase != 1)) return;
  NewLine(ui_, " Editing position indices (0) or X,Y (1) positions ");
  const std::optional<double> kind = TypedNumber(ui_);
  if (!kind || (*kind != 0 && *kind != 1)) return;
  PositionEditor editor(*this, *phase == 0 ? 1 : 2, *kind == 1);
  editor.Run();
}

// Ends in text mode with its picture or questions gone stale, so a caller has to redraw its own
// screen.
void PlotProgram::ViewPlotFormat() {
  ui_.SetScreenMode(0);
  ui_.ClearScreen();
  ui_.SafeLocate(2, 1);
  const std::optional<FormatView> view = AskFormatView(ui_, c_.plot);
  if (!view) return;
  ui_.SetScreenMode(c_.config.ScreenType);
  ui_.PrintAt(1, 1, " Format = " + std::to_string(view->shown));
  ScreenPage screen = MakeScreenPage();
  // MakeScreenPage starts at the row of the last format 2 plot; the boxes of the table are page
  // positions, so the offset is taken out.
  screen.SetRowPosition(0);
  DrawFormatView(screen, tables_, c_, *view);
  ui_.console.WaitKey();
  ui_.SetScreenMode(0);
}

}  // namespace krv::plot
