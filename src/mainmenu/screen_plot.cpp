/*
 * Draws the seismograms in pages of cells, each page with the source time functions, and runs the
 * menu for the plot settings. ScreenPlot first offers that menu, then works out what can be drawn,
 * lays out the page and fills the cells in station order until the seismograms run out or the user
 * quits. PlottingMenu changes the plot settings and the scale per phase-data type in the common
 * block, where ScreenPlot reads them afterwards. ScreenPlot keeps its adjusted copies in its own
 * members, so the user's choices survive a plot made without synthetics or data.
 */
#include "mainmenu/screen_plot.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "common/helpers.h"
#include "mainmenu/line_input.h"
#include "mainmenu/main_menu_text.h"
#include "mainmenu/plot_geometry.h"
#include "mainmenu/realign.h"
#include "mainmenu/screen_plot_layout.h"
#include "mainmenu/stf_screen.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

constexpr float kStfSpan = 60;  // seconds of the time axis under the source time functions

// Points up to the right edge of the cell; the rest would run into the next one.
Polyline WithinCell(Polyline line, const PlotCell& cell) {
  // Cutting at the first point beyond is enough because x never falls along a trace. A cell with
  // x0 = 320 and width 300 keeps points up to x = 620.
  const auto beyond = std::find_if(line.begin(), line.end(),
                                   [&](const PixelPoint& p) { return p.x > cell.x0 + cell.width; });
  line.erase(beyond, line.end());
  return line;
}

class ScreenPlot {
 public:
  ScreenPlot(Ui& ui, ChainCommon& common) : ui_(ui), c_(common) {}

  void Run() {
    ui_.ClearScreen();
    ui_.PrintPromptAt(2, 1, " Change screen plotting parameters (y/n)>");
    if (ui_.WaitKey() == "y") ScreenPlottingMenu(ui_, c_);
    // Comes after the menu, so that changes made there count for this plot. With neither trace to
    // draw, the graphics mode is not entered.
    PrepareSettings();
    if (!drawData_ && !drawSynthetics_) return;
    ui_.SetScreenMode(c_.config.ScreenType);
    page_ = LayOutPage(c_);
    DrawPages();
    ui_.SetScreenMode(0);
  }

 private:
  // Before the first run there are no synthetics of this model and no
  // amplitude factors; without data there is nothing observed to draw. The
  // settings themselves stay as the user made them.
  void PrepareSettings() {
    const bool ran = c_.protocol.RunCount > 0;
    bool dataPresent = false;
    for (int i = 1; i <= std::clamp(c_.data.StationCount, 0, kMaxSeismograms); ++i) {
      if (!c_.seis(i).NoData) dataPresent = true;
      // The data are multiplied by this factor when drawn; 1 leaves them as they are.
      if (!ran) c_.seis(i).AmplitudeFactor = 1.0f;
    }
    drawSynthetics_ = c_.plot.PlotSynthetics && ran;
    drawData_ = c_.plot.PlotData && dataPresent;
    normalised_ = c_.plot.AmplitudesNormalized || !dataPresent;
    // The two traces move in opposite directions: a YMax of 480 gives 24 pixels each way, 48
    // between the baselines.
    offset_ = c_.plot.SeismogramsOffset ? RoundHalfEven(c_.config.YMax / 20.0) : 0;
    norm_ = LargestPeak(c_);
  }

  // Index of the next seismogram to draw after the given one. Stations count from 1, so 0 serves
  // both as the start and as the answer that none is left.
  int NextPlotted(int after) const {
    for (int i = after + 1; i <= std::clamp(c_.data.StationCount, 0, kMaxSeismograms); ++i) {
      if (Plotted(c_, i)) return i;
    }
    return 0;
  }

  // Fills the cells row by row, with `last` carrying the position from page to page. The screen is
  // cleared only once a seismogram for the new page is known, so the finished page stays up until
  // then.
  void DrawPages() {
    int last = 0;
    for (;;) {
      for (int r = 1; r <= page_.rows; ++r) {
        for (int col = 1; col <= page_.columns; ++col) {
          const int i = NextPlotted(last);
          // The seismograms ended in the middle of a page; wait, so that the user can look at it.
          if (i == 0) {
            ui_.WaitKey();
            return;
          }
          if (r == 1 && col == 1) {
            ui_.ClearScreen();
            PlotSourceTimeFunctions(ui_, c_, RoundHalfEven(page_.pixelsPerSecond), kStfSpan);
          }
          last = i;
          DrawSeismogram(i, CellOf(page_, r, col, c_.config));
          // Looks for a quit key between seismograms, so a long page can be broken off.
          if (ui_.FnGetKey(false).quit) return;
        }
      }
      // The look ahead avoids an extra wait: with four cells and exactly four seismograms, the key
      // pressed after the page ends the plot.
      if (FnIsQuit(ui_.WaitKey()) || NextPlotted(last) == 0) return;
    }
  }

  void DrawSeismogram(int i, const PlotCell& cell) {
    Seismogram& s = c_.seis(i);
    c_.data.CurrentDt = s.SampleInterval;
    TracePair traces;
    // A failed fetch puts its message, cut to the room left in the cell, under the label; the
    // remaining seismograms are still drawn.
    if (Status got = FetchTracePair(c_, i, traces); !got) {
      const int room = ui_.config.TextCols - cell.labelCol + 1;
      ui_.PrintAt(cell.labelRow + 1, cell.labelCol, FitOnRows(got.message(), "", room, 1).front());
      return;
    }
    ui_.PrintAt(cell.labelRow, cell.labelCol, FnStationLabel(s));
    ui_.PrintAt(cell.labelRow, cell.labelCol + 5, FnTypeName(Code(s.StationTypeCode)));

    // Short-period traces are stretched fivefold when long-period ones are present. At 0.1 s per
    // sample and 4 pixels per second, a sample takes 2 pixels instead of 0.4.
    const double fast = FnIsShortPeriod(s) && c_.data.HasLongPeriod ? 5 : 1;
    TraceLayout layout;
    layout.x0 = cell.x0;
    layout.pixelsPerSample = s.SampleInterval * page_.pixelsPerSecond * fast;
    layout.y0 = cell.y0;
    layout.yMax = c_.config.YMax;
    layout.gain = c_.pdt(Code(s.StationTypeCode)).PdtPlotScale;
    layout.norm = norm_;
    const DisplayConfig& cfg = c_.config;
    if (drawSynthetics_) DrawSynthetic(s, traces.synthetic, layout, cell);
    if (drawData_ && !s.NoData) {
      // The data run just past the end of the synthetic: with 100 synthetic points and Po2 = 11,
      // the synthetic ends at data sample 110 and the data are drawn to 112 at most.
      const int n = std::min(s.SynthPoints + s.Po2 + 1, s.DataPoints);
      std::vector<float> observed(traces.observed.begin(),
                                  traces.observed.begin() + std::max(n, 0));
      for (float& v : observed) v *= s.AmplitudeFactor;
      TraceLayout data = layout;
      data.yOffset = -offset_;
      // The factor is already in the samples, so it goes into the norm as well and cancels.
      if (normalised_) data.norm = s.DataRms * s.AmplitudeFactor;
      Polyline line{{cell.x0, cell.y0 - offset_}};
      const Polyline samples = TracePolyline(observed, data);
      line.insert(line.end(), samples.begin(), samples.end());
      DrawPolyline(ui_, WithinCell(line, cell), cfg.GraphColours[1]);
    }
    // The window's start and end count data samples, so they use the unshifted layout and stand on
    // the cell's middle line, between offset traces. A marker beyond the cell's right edge is left
    // out.
    for (int k : {s.Po2, s.Po2 + s.WindowLength}) {
      const int x = layout.X(k);
      if (x <= cell.x0 + cell.width)
        ui_.DrawLine(x, cell.y0 + 3, x, cell.y0 - 3, cfg.GraphColours[3]);
    }
  }

  // Takes the layout by value: the shift, offset and norm set here must not reach the data and the
  // markers drawn afterwards.
  void DrawSynthetic(const Seismogram& s, const std::vector<float>& synthetic, TraceLayout layout,
                     const PlotCell& cell) {
    const DisplayConfig& cfg = c_.config;
    layout.shift = s.Po2 - 1;
    layout.yOffset = offset_;
    if (normalised_) layout.norm = s.SynthRms;
    const Polyline line = WithinCell(TracePolyline(synthetic, layout), cell);
    if (cfg.ScreenType > 1 && cfg.GraphColours[1] != cfg.GraphColours[2]) {
      DrawPolyline(ui_, line, cfg.GraphColours[2]);
      return;
    }
    // One pen for both: the synthetic as circles, spaced so that they stay apart.
    for (const PixelPoint& p : SpacedCircles(line, lastCircle_))
      ui_.DrawCircle(p.x, p.y, 1, cfg.GraphColours[1]);
  }

  Ui& ui_;
  ChainCommon& c_;
  PlotPage page_;
  bool drawData_ = false;
  bool drawSynthetics_ = false;
  bool normalised_ = false;
  int offset_ = 0;  // pixels: synthetics drawn lower and data higher
  double norm_ = 1;
  // The start lies far off the screen, so the first point is sure to get a circle.
  PixelPoint lastCircle_{-1000, -1000};  // of the synthetics in one pen, from trace to trace
};

// The SCREEN PLOTTING MENU ---------------------------------------------------

class PlottingMenu {
 public:
  PlottingMenu(Ui& ui, ChainCommon& common) : ui_(ui), c_(common) {}

  // Draws the menu anew after each option, which shows the changed value. An empty answer matches
  // no key and just brings the menu back.
  void Run() {
    for (;;) {
      Draw();
      std::string answer;
      const int exitKey =
          ui_.InputChoice(16, 1, "Enter KEY for option ", answer, "pnodsamq",
                          {.stayAtEnd = false, .escAllowed = true, .clearAfter = true});
      if (exitKey == key::kEsc || exitKey == key::kCtrlC || answer == "q") return;
      for (const KeyAction& action : Keys()) {
        if (!answer.empty() && action.key == answer[0]) (this->*action.act)();
      }
    }
  }

 private:
  struct KeyAction {
    char key;
    void (PlottingMenu::*act)();
  };
  static std::span<const KeyAction> Keys();

  void Draw() {
    PlotSettings& p = c_.plot;
    ui_.DrawScreenFrame(1, 15, true, "SCREEN PLOTTING MENU", "Press Esc to exit");
    ui_.PrintAt(2, 2, "KEY OPTION");
    ui_.PrintAt(2, 60, "CURRENT VALUE");
    struct Item {
      int row;
      const char* text;
      std::string value;
    };
    const Item items[] = {
        {4, "P - plots per screen", IntegerText(p.PlotsPerScreen)},
        {5, "N - number of pixels per second (0 default)", IntegerText(p.PixelsPerSecond)},
        {6, "O - seismograms offset (otherwise overlapping)", FnYesNo(p.SeismogramsOffset)},
        {7, "D - plotting Data", FnYesNo(p.PlotData)},
        {8, "S - plotting Synthetics", FnYesNo(p.PlotSynthetics)},
        {9, "A - amplitudes normalized", FnYesNo(p.AmplitudesNormalized)},
        {11, "M - scaling factors", ""},
    };
    for (const Item& item : items) {
      ui_.PrintMenuItem(item.row, 3, item.text);
      ui_.PrintValueAt(item.row, 60, item.value);
    }
    for (int k = 1; k <= kMaxPdt; ++k) {
      if (!c_.pdt(k).PdtPresent) continue;
      // Each type has a column 8 wide: type 1 starts at column 6, type 2 at 14.
      ui_.PrintAt(12, 8 * k - 2, FnTypeName(k));
      ui_.PrintValueAt(13, 8 * k - 2, FillTemplate(FnFmtF(4, 1), c_.pdt(k).PdtPlotScale));
    }
  }

  // A setting turned by a yes/no question whose default answer turns it.
  void Toggle(const char* question, bool& flag) {
    flag = ui_.AskYesNo(0, 0, question, flag ? "n" : "y", false);
  }

  void PlotsPerScreen() {
    const std::optional<int> n = AskInteger(
        ui_, 0, 1, "Number of seismograms plotted per screen (1 or even number; 2,4,6,..)");
    // An odd number other than 1 is ignored, so 3 changes nothing; 0 and negative even numbers
    // pass the test and become 1.
    if (n && (*n == 1 || *n % 2 == 0)) c_.plot.PlotsPerScreen = std::max(1, *n);
  }
  void PixelsPerSecond() {
    const std::optional<int> n = AskInteger(
        ui_, 0, 1, "Seismogram plotting scale on screen, pixels per second (0 for default)");
    // Negative entries become 0, the default scale.
    if (n) c_.plot.PixelsPerSecond = std::max(0, *n);
  }
  void Offset() { Toggle("Seismograms offset in plotting", c_.plot.SeismogramsOffset); }
  void Data() { Toggle("Observed seismograms plotted", c_.plot.PlotData); }
  void Synthetics() { Toggle("Synthetic seismograms plotted", c_.plot.PlotSynthetics); }
  // With amplitude matching this is a free choice; without it the setting is switched on whatever
  // it was.
  void Normalised() {
    if (c_.inversion.AmplitudeMatching) {
      Toggle("Amplitudes normalized", c_.plot.AmplitudesNormalized);
      return;
    }
    ui_.PrintAt(0, 1, "Inverting for shape requires amplitude normalization");
    AskLine(ui_, ui_.console.screen().CursorRow() + 1, 1, "Press any key ");
    c_.plot.AmplitudesNormalized = true;
  }
  void ScaleFactors() {
    ui_.PrintAt(0, 1, "Scale factors  (<0 to skip phase, 0 for no change)");
    ui_.SafeLocate(ui_.console.screen().CursorRow() + 1, 1);
    for (int k = 1; k <= kMaxPdt; ++k) {
      if (!c_.pdt(k).PdtPresent) continue;
      const std::optional<double> v = AskNumber(ui_, 0, 1, "   For " + FnTypeName(k));
      // No number or 0 keeps the old scale. A negative one is stored as typed, since its sign is
      // the mark for skipping the type.
      if (v && *v != 0) c_.pdt(k).PdtPlotScale = static_cast<float>(*v);
    }
  }

  Ui& ui_;
  ChainCommon& c_;
};

// The letters must agree with those InputChoice accepts in Run; q has no entry because Run handles
// it before the lookup.
std::span<const PlottingMenu::KeyAction> PlottingMenu::Keys() {
  static const KeyAction table[] = {
      {'p', &PlottingMenu::PlotsPerScreen}, {'n', &PlottingMenu::PixelsPerSecond},
      {'o', &PlottingMenu::Offset},         {'d', &PlottingMenu::Data},
      {'s', &PlottingMenu::Synthetics},     {'a', &PlottingMenu::Normalised},
      {'m', &PlottingMenu::ScaleFactors},
  };
  return table;
}

}  // namespace

// Each call builds a new object, so the circle spacing and the page position start afresh.
void ScreenPlotSeismograms(Ui& ui, ChainCommon& common) { ScreenPlot(ui, common).Run(); }

void ScreenPlottingMenu(Ui& ui, ChainCommon& common) { PlottingMenu(ui, common).Run(); }

}  // namespace krv
