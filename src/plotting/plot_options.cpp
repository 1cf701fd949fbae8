// The PLOT OPTION MENU with its switches, the format dialogue, FOCAL SPHERE
// PLOT CONTROL and ADJUSTING PLOT TIME SCALES.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "common/helpers.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "plotting/plot_program.h"
#include "shared/tokens.h"

namespace krv::plot {
namespace {

std::string Number(double v) { return FnStr(v); }

// A question on a line of its own below what stands on the screen.
void NewLine(Ui& ui, std::string_view text) {
  ui.console.screen().NewLine();
  ui.PrintAt(0, 1, text);
}

}  // namespace

// One round of the menu per call of Pass: draw the settings, read a key, run its handler. The
// handlers change the common block through references, so the next drawing shows the new values
// without any copying back. The menu must not outlive the program it was made from.
class OptionMenu {
 public:
  explicit OptionMenu(PlotProgram& program)
      : p_(program), ui_(program.ui_), c_(program.c_), plot_(program.c_.plot) {}

  // False when the menu is left.
  bool Pass() {
    Draw();
    std::string answer;
    // A key has to be listed here and also in Keys(), except for p and q, which are handled
    // directly below. An empty answer becomes a blank, which matches no handler, so the menu is
    // simply drawn again.
    const int exitKey =
        ui_.InputChoice(22, 1, "Enter KEY for OPTION ", answer, "abdiejnpotuvw123lfmshq");
    const char k = answer.empty() ? ' ' : answer[0];
    if (exitKey == key::kEsc || k == 'q') return false;
    // Running the plot also leaves the menu, so the caller's loop ends afterwards.
    if (k == 'p') {
      p_.RunPlot();
      return false;
    }
    for (const KeyAction& action : Keys()) {
      if (action.key == k) (this->*action.act)();
    }
    return true;
  }

 private:
  struct KeyAction {
    char key;
    void (OptionMenu::*act)();
  };
  static std::span<const KeyAction> Keys();

  // The number of boxes in the format in use, which is the upper limit for the positions typed
  // under L and F.
  int Count() const { return p_.tables_.Count(FormatInUse(plot_)); }

  void DrawSwitch(int row, int col, const std::string& item, int valueCol, bool value) {
    ui_.PrintMenuItem(row, col, item);
    ui_.PrintValueAt(row, valueCol, FnYesNo(value));
  }

  // Writes the present data types side by side, ten columns apart, with either their trace length
  // or their magnification. An absent type takes no room, so the column does not tell which type
  // it is.
  void DrawTypes(int row, bool lengths) {
    int col = 6;
    for (int k = 1; k <= kMaxPdt; ++k) {
      const PhaseDataKind& kind = c_.pdt(k);
      if (!kind.PdtPresent) continue;
      ui_.PrintAt(row, col, FnTypeName(k));
      ui_.PrintUsingAt(row, col + 4, "###.# ", lengths ? kind.PdtPlotLength : kind.PdtPlotScale);
      col += 10;
    }
  }

  void Draw() {
    const double scale = PageOrientationOf(plot_).plotScale;
    ui_.ClearScreen();
    ui_.DrawScreenFrame(1, 21, true, "PLOT OPTION MENU", "Esc to return to Plotting Menu");
    ui_.PrintAt(2, 2, "KEY  OPTION                     VALUE");
    ui_.PrintAt(2, 43, "KEY  OPTION                   VALUE");
    for (int row = 2; row <= 11; ++row) ui_.PrintAt(row, 42, "\xB3");
    DrawSwitch(4, 3, "A - Amplitudes normalized", 35, plot_.AmplitudesNormalized);
    DrawSwitch(4, 44, "O - synthetics & data Offset", 74, plot_.SeismogramsOffset);
    DrawSwitch(5, 3, "B - letters in focal spheres", 35, plot_.SphereLetters);
    DrawSwitch(5, 44, "T - plot Time & amp scales", 74, plot_.PlotScales);
    ui_.PrintMenuItem(6, 3, "D - synthetics line");
    const std::string types = "DASHEDDOTTEDSOLID ";
    // Each name takes six characters, which is why SOLID carries a blank: type 1 starts at
    // character 6 and reads DOTTED. The type must be within 0..2, as MakePlotSettingsSound leaves
    // it, since substr throws for a start beyond the text.
    ui_.PrintValueAt(6, 34, types.substr(static_cast<std::size_t>(plot_.SynthLineType) * 6, 6));
    ui_.PrintMenuItem(6, 44, "U - S/D/R/H/M control");
    ui_.PrintValueAt(6, 74, Number(plot_.MechLabelPosition));
    ui_.PrintMenuItem(7, 3, "I - dash/dot Increment in mm");
    ui_.PrintValueAt(7, 35, Number(plot_.DashIncrement));
    ui_.PrintMenuItem(7, 44, "V - View plot positions");
    ui_.PrintMenuItem(8, 3, "E - FOCAL SPHERE CONTROL MENU");
    DrawSwitch(8, 44, "W - Wait between plots", 74, plot_.PauseBetweenPlots);
    DrawSwitch(9, 3, "J - write page label", 35, plot_.LongPageLabel);
    DrawSwitch(9, 44, "1 - plot P waves", 74, plot_.PlotPhase(1));
    ui_.PrintMenuItem(10, 3, "N - plot position format");
    ui_.PrintValueAt(10, 35, Number(plot_.PositionFormat));
    DrawSwitch(10, 44, "2 - plot SH waves", 74, plot_.PlotPhase(2));
    ui_.PrintMenuItem(11, 3, "P - run Plot");
    DrawSwitch(11, 44, "3 - new page for SH", 74, plot_.ShNewPage);
    ui_.PrintMenuItem(13, 3, "L - title");
    ui_.PrintValueAt(13, 14, "<" + plot_.PrmTitle + ">");
    // Row and column 0 continue where the last text ended, so these calls must stay directly
    // behind the title; the same holds for the other items printed at 0, 0.
    ui_.PrintAt(0, 0, "  position=");
    ui_.PrintValueAt(0, 0, Number(plot_.TitlePosition));
    ui_.PrintMenuItem(14, 3, "F - position of time Function ");
    ui_.PrintValueAt(0, 0, Number(plot_.StfPosition));
    // The place of the amplitude scale is shown only where it has a use here: in format 1 with the
    // scales switched on.
    if (FormatInUse(plot_) == 1 && plot_.PlotScales) {
      ui_.PrintAt(0, 0, "  and amplitude scale ");
      ui_.PrintValueAt(0, 0, Number(plot_.AmpScalePosition));
    }
    ui_.PrintMenuItem(15, 3, "M - Magnification factors:");
    DrawTypes(16, false);
    ui_.PrintMenuItem(17, 3, "S - Seismogram lengths to plot:");
    DrawTypes(18, true);
    ui_.PrintMenuItem(19, 3, "H - time scale (mm/min) : LP/BB");
    // The stored scale is in mm of page per second, while the menu shows mm of paper per minute:
    // 0.525 mm/s on a portrait page gives 60 x 0.525 x 0.706, shown as 22.2.
    ui_.PrintValueAt(0, 0, " " + Number(FnRound(60 * plot_.LpTimeScale * scale, 1)));
    if (c_.data.HasShortPeriod) {
      ui_.PrintAt(0, 0, " SP");
      ui_.PrintValueAt(0, 0, " " + Number(FnRound(60 * plot_.SpTimeScale * scale, 1)));
    }
  }

  bool Ask(std::string_view question, bool current) {
    // The proposed answer is the opposite of the present setting, so accepting it flips the
    // switch.
    return ui_.AskYesNo(22, 1, question, current ? "n" : "y", true);
  }

  void KeyA() {
    // Normalization is a free choice only while amplitudes are matched; otherwise it is forced on.
    if (c_.inversion.AmplitudeMatching) {
      plot_.AmplitudesNormalized = Ask("Normalizing amplitudes", plot_.AmplitudesNormalized);
      return;
    }
    p_.WaitForKey("Matching shape requires amplitude normalization. Press any key..");
    plot_.AmplitudesNormalized = true;
  }
  void KeyB() {
    plot_.SphereLetters = Ask("Write station letters in focal spheres", plot_.SphereLetters);
  }
  void KeyD() {
    std::string answer = std::to_string(std::clamp(plot_.SynthLineType, 0, 2));
    if (ui_.InputChoice(22, 1, "Synthetics line type: (0)dashed (1)dotted (2)solid", answer,
                        "012") == key::kEsc) {
      return;
    }
    // An empty answer means a solid line. Only the digits 0 to 2 are offered, so the subtraction
    // stays in range.
    plot_.SynthLineType = answer.empty() ? 2 : answer[0] - '0';
  }
  void KeyI() {
    std::string value = FnStr(plot_.DashIncrement);
    if (ui_.InputValue(22, 1, "Enter increment in mm for dashes or dots in seismograms", value, 'f',
                       5) == key::kEsc) {
      return;
    }
    // Text without a number counts as 0, and anything below 0.1 mm is raised to it, so the
    // increment typed here cannot become zero or negative.
    plot_.DashIncrement = static_cast<float>(std::max(0.1, LeadingNumber(value).value_or(0)));
  }
  void KeyE() { p_.FocalSphereControl(); }
  void KeyJ() { plot_.LongPageLabel = Ask("Write long page label", plot_.LongPageLabel); }
  void KeyN() { p_.FormatDialogue(); }
  void KeyO() {
    plot_.SeismogramsOffset =
        Ask("Seismograms offset (otherwise overlapping)", plot_.SeismogramsOffset);
  }
  void KeyT() { plot_.PlotScales = Ask("Plot time and amplitude scales", plot_.PlotScales); }
  void KeyU() {
    NewLine(ui_, "Position of mechanism label STRIKE/DIP/RAKE/DEPTH/MOMENT");
    NewLine(ui_, " 0-don't plot, 1-center under title, 2-center over focal sphere ");
    const double v = ui_.ReadNumberLine();
    // The test is made on the number as typed, before the cast, so 1.5 is refused and the old
    // setting stays instead of being cut to 1.
    if (v == 0 || v == 1 || v == 2) plot_.MechLabelPosition = static_cast<int>(v);
  }
  void KeyV() { p_.ViewPlotFormat(); }
  void KeyW() { plot_.PauseBetweenPlots = Ask("Pause between plots", plot_.PauseBetweenPlots); }
  void Key1() { plot_.PlotPhase(1) = Ask("Plot P waves", plot_.PlotPhase(1)); }
  void Key2() { plot_.PlotPhase(2) = Ask("Plot SH waves", plot_.PlotPhase(2)); }
  void Key3() {
    // Format 2 puts everything on one page, so the switch is cleared instead of asked.
    if (FormatInUse(plot_) == 2) {
      p_.WaitForKey(" Plot Format 2 requires single page plot. Press any key..");
      plot_.ShNewPage = false;
      return;
    }
    const bool answer = Ask("SH waves on new page", plot_.ShNewPage);
    if (answer == plot_.ShNewPage) return;
    plot_.ShNewPage = answer;
    // The switch changes the paper scale between 0.706 and 1, so a stored 0.525 mm/s goes from
    // 22.2 to 31.5 mm/min on paper. The time scales are therefore offered again, but only after a
    // real change.
    p_.AdjustPlotTimeScales();
  }
  void KeyL() {
    const std::string n = std::to_string(Count());
    std::string value = std::to_string(plot_.TitlePosition);
    // Esc here keeps the position but still leads on to the title question.
    if (ui_.InputValue(22, 1, "Position for title (0-" + n + ";0=center on top)", value, 'i', 2) !=
        key::kEsc) {
      const int k = static_cast<int>(LeadingNumber(value).value_or(0));
      // For the title, 0 is a real place, the top centre, so a number outside the range and text
      // without a number both end there.
      plot_.TitlePosition = (k >= 0 && k <= Count()) ? k : 0;
    }
    std::string title = plot_.PrmTitle;
    if (ui_.InputValue(23, 1, "Title", title, 'a', 50) != key::kEsc) plot_.PrmTitle = title;
  }
  void KeyF() {
    const std::string n = std::to_string(Count());
    // The proposal is the position typed last, which the position key of the focal sphere menu
    // sets too, and not the stored position of the time function.
    std::string value = std::to_string(p_.lastPositionTyped_);
    if (ui_.InputValue(22, 1, "Position for time function (0-" + n + ";" + n + "=default;0=none)",
                       value, 'i', 2) != key::kEsc) {
      // Unlike for the title, text without a number becomes -1, which fails the range test below
      // and leaves the stored position alone; 0 has to be typed to get no time function.
      const int k = static_cast<int>(LeadingNumber(value).value_or(-1));
      p_.lastPositionTyped_ = k;
      if (k >= 0 && k <= Count()) plot_.StfPosition = k;
    }
    value = std::to_string(plot_.AmpScalePosition);
    if (ui_.InputValue(
            23, 1,
            "Position for amplitude scale (0-" + n + ";0=just below and left of focal sphere)",
            value, 'i', 2) != key::kEsc) {
      const int k = static_cast<int>(LeadingNumber(value).value_or(-1));
      if (k >= 0 && k <= Count()) plot_.AmpScalePosition = k;
    }
  }
  void KeyM() {
    NewLine(ui_, "Scale factor for  (<0 to skip)");
    for (int k = 1; k <= kMaxPdt; ++k) {
      if (!c_.pdt(k).PdtPresent) continue;
      NewLine(ui_, FnTypeName(k) + " ");
      const double v = ui_.ReadNumberLine();
      // A scale must be above 0, so zero leaves the old factor in place just as a negative number
      // does.
      if (v > 0) c_.pdt(k).PdtPlotScale = static_cast<float>(v);
    }
  }
  void KeyS() {
    NewLine(ui_, std::string("Time length to plot for    ") + kNewValueHint);
    for (int k = 1; k <= kMaxPdt; ++k) {
      if (!c_.pdt(k).PdtPresent) continue;
      NewLine(ui_, FnTypeName(k) + " ");
      c_.pdt(k).PdtPlotLength = static_cast<float>(ui_.FnNewValue(c_.pdt(k).PdtPlotLength));
    }
    // The longest trace decides the default time scale, so the scales are offered once, after all
    // lengths have been entered.
    p_.AdjustPlotTimeScales();
  }
  void KeyH() { p_.AdjustPlotTimeScales(); }

  PlotProgram& p_;
  Ui& ui_;
  ChainCommon& c_;
  PlotSettings& plot_;
};

std::span<const OptionMenu::KeyAction> OptionMenu::Keys() {
  // The table is static because the returned span only points at it. Each key appears once, so
  // Pass runs at most one handler per round.
  static constexpr KeyAction kKeys[] = {
      {'a', &OptionMenu::KeyA}, {'b', &OptionMenu::KeyB}, {'d', &OptionMenu::KeyD},
      {'i', &OptionMenu::KeyI}, {'e', &OptionMenu::KeyE}, {'j', &OptionMenu::KeyJ},
      {'n', &OptionMenu::KeyN}, {'o', &OptionMenu::KeyO}, {'t', &OptionMenu::KeyT},
      {'u', &OptionMenu::KeyU}, {'v', &OptionMenu::KeyV}, {'w', &OptionMenu::KeyW},
      {'1', &OptionMenu::Key1}, {'2', &OptionMenu::Key2}, {'3', &OptionMenu::Key3},
      {'l', &OptionMenu::KeyL}, {'f', &OptionMenu::KeyF}, {'m', &OptionMenu::KeyM},
      {'s', &OptionMenu::KeyS}, {'h', &OptionMenu::KeyH},
  };
  return kKeys;
}

void PlotProgram::PlotOptionMenu() {
  OptionMenu menu(*this);
  // Pass does the work; the loop ends on Esc, on q, or after a plot run.
  while (menu.Pass()) {
  }
}

// Asks for the position format and, for format 2, for its box width, row offset and place of the
// station codes. Format 1 has fixed boxes and returns early. Both ways end in the time scale
// dialogue, because the trace width and the paper scale depend on the format. Esc at the first
// question changes no setting.
void PlotProgram::FormatDialogue() {
  PlotSettings& plot = c_.plot;
  std::string answer = std::to_string(FormatInUse(plot));
  // The question takes the key prompt's row from column 2: nothing of the prompt stays before it.
  ui_.ClearToEndOfLine(0, 1);
  if (ui_.InputChoice(0, 2, "Format for seismogram positions (1-2)", answer, "12") == key::kEsc) {
    return;
  }
  const int format = answer == "2" ? 2 : 1;
  // This has to be taken before the new format is stored. It limits the append question below to a
  // real switch to format 2.
  const bool changed = format != plot.PositionFormat;
  plot.PositionFormat = format;
  if (format == 1) {
    plot.AppendMode = false;
    AdjustPlotTimeScales();
    return;
  }
  const PlotFileName phm = MakePlotFileName(plot.PlotFilePrefix, ".phm");
  // Appending makes sense only if there is a named file that already exists; in the other cases
  // AppendMode keeps its value.
  if (changed && !phm.none && files::Exists(phm.full)) {
    plot.AppendMode = ui_.AskYesNo(0, 2, phm.full + " - Append mode?", "y", false);
  }
  plot.ShNewPage = false;
  editWhilePlotting_ = false;
  NewLine(ui_, "Number of plot positions across the page ");
  const double across = std::floor(ui_.ReadNumberLine());
  if (across >= 1) {
    // The boxes share 240 mm: an answer of 12 makes them 20 mm wide. Fractions were dropped above,
    // and an answer below 1 keeps the present boxes.
    plot.FormatWidth(2) = static_cast<float>((kPageWidth - 10) / across);
    plot.FormatHeight(2) = 20;
    // The table has to follow the new width at once, since position limits and box centres are
    // read from it.
    tables_.Compute(2, plot.FormatWidth(2), plot.FormatHeight(2));
  }
  NewLine(ui_, " Vertical offset between lines of seismograms (in mm; 30 mm default) ");
  const double offset = ui_.ReadNumberLine();
  if (offset > 0) plot.RowOffset = static_cast<float>(offset);
  NewLine(ui_, " Station codes printed at top(0) or at left(1) of seismograms ");
  const double codes = ui_.ReadNumberLine();
  // The typed 0 for the top is stored as -1 and the typed 1 for the left as 0; TraceBoxOf takes
  // any value other than 0 as codes on top.
  if (codes == 0 || codes == 1) plot.StationCodePosition = static_cast<int>(codes) - 1;
  AdjustPlotTimeScales();
}

// Offers a new time scale for each band that has data. Numbers on the screen are mm of paper per
// minute, whereas the settings hold mm of page per second, so each one is converted with 60 times
// the paper scale.
void PlotProgram::AdjustPlotTimeScales() {
  PlotSettings& plot = c_.plot;
  const TraceBox box = TraceBoxOf(plot);
  const LongestTraces longest = FindLongestTraces(c_.pdt);
  const double scale = PageOrientationOf(plot).plotScale;
  ui_.SetScreenMode(0);
  ui_.ClearScreen();
  ui_.PrintAt(3, 3, "ADJUSTING PLOT TIME SCALES ");
  ui_.SafeLocate(4, 1);
  // Handles one band and writes straight into its setting through the reference; length is the
  // longest trace of that band in seconds, or 0 when unknown.
  const auto adjust = [&](const char* band, const char* name, float& stored, double length) {
    const double fallback = DefaultTimeScale(box.width, length);
    for (;;) {
      NewLine(ui_, std::string("Default ") + band + " time scale is " +
                       Number(FnRound(60 * fallback * scale, 1)) + " mm/min");
      NewLine(ui_, std::string("Current ") + band + " time scale is " +
                       Number(FnRound(60 * stored * scale, 1)) + " mm/min");
      NewLine(ui_, std::string("Enter new ") + name + " (" + band +
                       ") time scale (0 to keep, <0 for default) ");
      const double v = ui_.ReadNumberLine();
      if (v < 0) stored = static_cast<float>(fallback);
      // Zero keeps the stored scale, and a negative answer has just replaced it by the default;
      // neither needs the overlap check.
      if (v <= 0) return;
      // On a portrait page 60 x 0.706 = 42.36, so typing 42.36 mm/min stores 1 mm/s.
      stored = static_cast<float>(v / (60 * scale));
      // Width divided by scale is the time that fits into the box: 31.5 mm at 1 mm/s holds 31.5 s,
      // so a trace of 60 s leads to the question below. With no known length there is nothing to
      // compare.
      if (length <= 0 || box.width / stored >= length) return;
      NewLine(ui_, " This time scale is longer than default");
      NewLine(ui_, " Some plots may overlap with this scale. Do yo want to keep it (y/n) ");
      // A no goes round the loop again, with the typed scale, already stored, shown as the current
      // one.
      if (ui_.FnGetYesNo(false)) return;
    }
  };
  if (c_.data.HasLongPeriod) adjust("LP", "long-period", plot.LpTimeScale, longest.longPeriod);
  if (c_.data.HasShortPeriod) adjust("SP", "short-period", plot.SpTimeScale, longest.shortPeriod);
}

void PlotProgram::FocalSphereControl() {
  PlotSettings& plot = c_.plot;
  for (;;) {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 12, false, "FOCAL SPHERE PLOT CONTROL", "Press Esc to exit");
    ui_.PrintAt(3, 2, "KEY");
    ui_.PrintAt(3, 35, "P");
    ui_.PrintAt(3, 43, "SH");
    ui_.PrintMenuItem(5, 3, "F - Focal sphere plotted");
    ui_.PrintMenuItem(6, 3, "P - Position number");
    ui_.PrintMenuItem(7, 3, "X - X position (mm)");
    ui_.PrintMenuItem(8, 3, "Y - Y position (mm)");
    ui_.PrintMenuItem(9, 3, "R - Radius - (mm)");
    ui_.PrintMenuItem(10, 3, "D - use Default values for current format");
    ui_.PrintValueAt(5, 33, FnYesNo(plot.SpherePlot(1)));
    ui_.PrintValueAt(5, 41, FnYesNo(plot.SpherePlot(2)));
    // The order must match the labels printed in rows 6 to 9: position, X, Y, radius.
    const Array1<int, 2>* rows[] = {&plot.SpherePosition, &plot.SphereX, &plot.SphereY,
                                    &plot.SphereRadius};
    for (int r = 0; r < 4; ++r) {
      ui_.UseColourValue();
      ui_.PrintUsingAt(6 + r, 28, "########", (*rows[r])(1));
      ui_.PrintUsingAt(6 + r, 36, "########", (*rows[r])(2));
      ui_.UseColourNormal();
    }
    ui_.PrintPromptAt(13, 1, "Enter KEY for OPTION -->");
    const std::string k = ui_.WaitKey();
    if (k == "\x1b") return;
    // The test for an empty key comes first because k[0] is read right after it. An unknown key
    // only redraws the screen.
    if (k.empty() || std::string_view("pdfxyr").find(k[0]) == std::string_view::npos) continue;
    // One key press serves both pages: the question is put for P and then for SH, each on a line
    // of its own.
    for (int page = 1; page <= 2; ++page) {
      ui_.PrintAt(14 + page, 1, page == 1 ? "  P " : "  SH");
      SphereKey(k[0], page);
    }
  }
}

void PlotProgram::SphereKey(char key, int page) {
  PlotSettings& plot = c_.plot;
  const auto number = [&](std::string_view question) {
    ui_.PrintAt(0, 0, question);
    return ui_.ReadNumberLine();
  };
  const auto within = [&](std::string_view question, double lo, double hi, int& into) {
    // The answer is rounded before the test, so 9.6 is accepted as 10, and it is tested before the
    // cast, so a huge number cannot overflow the int. An answer out of range leaves the old value.
    const double v = std::nearbyint(number(question));
    if (v >= lo && v <= hi) into = static_cast<int>(v);
  };
  const int format = FormatInUse(plot);
  switch (key) {
    case 'p': {
      const double v = std::nearbyint(number(" position number (0 to center) "));
      if (v < 0 || v > tables_.Count(format)) break;
      const int k = static_cast<int>(v);
      lastPositionTyped_ = k;
      plot.SpherePosition(page) = k;
      // For position 0 the coordinates stay as they are here; SetDefaultPositions is what places
      // such spheres.
      if (k > 0) {
        const BoxCorner centre = BoxCentre(tables_, plot, format, k);
        plot.SphereX(page) = centre.x;
        plot.SphereY(page) = centre.y;
      }
      break;
    }
    case 'd':
      // This must come first, since SetDefaultPositions passes over a sphere that still has a box
      // number.
      plot.SpherePosition(page) = 0;
      SetDefaultPositions(plot, tables_);
      break;
    case 'f':
      ui_.PrintAt(0, 0, " plotting focal sphere (y/n) ");
      plot.SpherePlot(page) = ui_.FnGetYesNo(false);
      break;
    case 'x': within(" x position (10-240 mm) ", 10, 240, plot.SphereX(page)); break;
    case 'y': within(" y position (10-190 mm) ", 10, 190, plot.SphereY(page)); break;
    case 'r': within(" radius (0-100 mm) ", 0, 100, plot.SphereRadius(page)); break;
    default: break;
  }
}

}  // namespace krv::plot
