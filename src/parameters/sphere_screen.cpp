/*
 * Draws the focal spheres in rows of three: the answers to one or two questions fix the wave and
 * the patterns, and a short-lived SphereScreen then loops over the sources. For each source the
 * layout functions return positions, text and curves as values, and the code here only puts them
 * on the screen. The time functions go under a row once its last sphere is drawn, and a new screen
 * must be started before the first sphere of the next row. On the way the current sample interval
 * in the shared data is overwritten.
 */
#include "parameters/sphere_screen.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "mainmenu/stf_screen.h"
#include "parameters/sphere_layout.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

// Four pixels on and four off, twice over in the 16 bits of a line pattern.
constexpr std::uint16_t kDashes = 0xF0F0;
constexpr char kLineChar = '\xC4';  // a horizontal line

const char* WaveName(SphereWave wave) {
  switch (wave) {
    case SphereWave::P: return "P";
    case SphereWave::SH: return "SH";
    case SphereWave::SV: return "SV";
  }
  return "";
}

// A dashed polyline whose dashes run on across its pieces, however short.
void DrawDashedPolyline(Ui& ui, const Polyline& line, int colour) {
  Screen& screen = ui.console.screen();
  int phase = 0;
  for (std::size_t n = 1; n < line.size(); ++n) {
    const PixelPoint a = line[n - 1], b = line[n];
    // The pattern is rotated left by the pixels already drawn, so the next piece takes up the dash
    // where the last one stopped: at phase 4, 0xF0F0 becomes 0x0F0F. At phase 0 the right shift is
    // by 16, which is defined because the operand is promoted to int.
    const auto pattern = static_cast<std::uint16_t>((kDashes << phase) | (kDashes >> (16 - phase)));
    screen.Line(a.x, a.y, b.x, b.y, colour, pattern);
    // A line takes one step per pixel of its longer axis, so a piece 3 across and 7 down moves the
    // phase on by 7.
    phase = (phase + std::max(std::abs(b.x - a.x), std::abs(b.y - a.y))) % 16;
  }
}

class SphereScreen {
 public:
  SphereScreen(Ui& ui, ChainCommon& c, SphereWave wave, SpherePatterns patterns)
      : ui_(ui), c_(c), wave_(wave), patterns_(patterns) {}

  void Run() {
    StartScreen();
    const int count = std::clamp(c_.inversion.SourceCount, 1, kMaxSources);
    for (int s = 1; s <= count; ++s) {
      const int column = (s - 1) % 3 + 1;
      // Esc during the stations ends the display at once, without time functions, legend or a wait
      // for a key.
      if (!DrawSphere(s, column)) return;
      const bool last = s == count;
      // Passing s makes the scale span all sources so far: the row with sources 4 to 6 is scaled
      // over 1 to 6.
      if (column == 3 || last) DrawTimeFunctions(s);
      if (last) {
        DrawLegend();
        // On the last row: the row above holds the tic label of the time
        // functions, which may start left of column 30.
        ui_.PrintAt(c_.config.TextRows, 1, kPressAnyKey);
        ui_.console.WaitKey();
      } else if (column == 3) {
        const int key = ui_.console.WaitKey();
        if (key == 'q' || key == 'Q') return;
        StartScreen();
      }
    }
  }

 private:
  int Colour(int pen) const { return c_.config.GraphColours[static_cast<std::size_t>(pen)]; }

  void StartScreen() {
    ui_.SetScreenMode(c_.config.ScreenType);
    ui_.PrintBorderAt(1, 1, std::string(80, '='));
    ui_.PrintBorderAt(
        1, 36, " " + c_.config.ProgramTitle + "   Focal spheres (" + WaveName(wave_) + " Wave) ");
  }

  // False when Esc ends the display while the stations are drawn.
  bool DrawSphere(int s, int column) {
    const SpherePlacement at = SphereOnScreen(c_.config, column);
    const int frame = Colour(2);
    ui_.DrawCircle(RoundHalfEven(at.cx), RoundHalfEven(at.cy), at.radius, frame);
    const PixelSegment north = NorthMark(at);
    ui_.DrawLine(north.from.x, north.from.y, north.to.x, north.to.y, frame);
    for (const StationSymbol& symbol : StationSymbols(c_, at)) {
      // Polled before each symbol, so that a long station list can be broken off part way.
      if (ui_.FnEscPressed()) return false;
      // For a box the two ends are opposite corners and the last argument asks for the rectangle;
      // a cross needs the second stroke as well.
      ui_.DrawLine(symbol.a.from.x, symbol.a.from.y, symbol.a.to.x, symbol.a.to.y, Colour(3),
                   symbol.box);
      if (!symbol.box) {
        ui_.DrawLine(symbol.b.from.x, symbol.b.from.y, symbol.b.to.x, symbol.b.to.y, Colour(3));
      }
    }
    const Source& source = c_.sources(s);
    const int col = SphereTextColumn(c_.config, column);
    const std::vector<std::string> rows = SphereLabels(source, s, wave_, patterns_);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // Element 0 belongs on row 2. An empty row is not printed but still counts, so the rows
      // after it keep their places.
      if (!rows[r].empty()) ui_.PrintAt(static_cast<int>(r) + 2, col, rows[r]);
    }
    const SpherePicture picture = PictureOfSource(source, wave_, patterns_);
    for (const UnitPolyline& line : picture.doubleCoupleLines) {
      DrawPolyline(ui_, ToPixels(at, line), Colour(2));
    }
    for (const UnitPolyline& curve : picture.tensorCurves) {
      // Pen 1 with dashes is the tensor, pen 2 with solid lines the double couple. DrawLegend
      // repeats this pairing, so the two must change together.
      DrawDashedPolyline(ui_, ToPixels(at, curve), Colour(1));
    }
    for (const UnitPoint& dot : picture.doubleCoupleDots) {
      const PixelPoint p = ToPixel(at, dot);
      ui_.PlotPoint(p.x, p.y, Colour(2));
    }
    for (const UnitPoint& dot : picture.tensorDots) {
      const PixelPoint p = ToPixel(at, dot);
      ui_.PlotPoint(p.x, p.y, Colour(1));
    }
    ui_.console.Working();
    return true;
  }

  void DrawTimeFunctions(int s) {
    const StfScale scale = StfScaleOfSources(c_, s);
    // The time functions are drawn on the interval of the data shown.
    const bool onlyShortPeriod = c_.data.HasShortPeriod && !c_.data.HasLongPeriod;
    // The long-period interval is taken unless short-period data stand alone. It goes into the
    // shared data before the plot call and is not put back afterwards.
    c_.data.CurrentDt = c_.pdt(Code(onlyShortPeriod ? Pdt::WWSP : Pdt::WWLP)).PdtDefaultDt;
    PlotSourceTimeFunctions(ui_, c_, scale.pixelsPerSecond, scale.span);
  }

  void PrintInColour(int row, const std::string& text, int pen) {
    // Right-justified: on 80 columns a text of 6 characters starts at 75 and ends at 80.
    const int col = c_.config.TextCols - static_cast<int>(text.size()) + 1;
    if (c_.config.ColourCapable) {
      Screen& screen = ui_.console.screen();
      screen.SetColours(Colour(pen), screen.Background());
    }
    ui_.PrintAt(row, col, text);
    ui_.UseColourNormal();
  }

  void DrawLegend() {
    const int row = c_.config.TextRows - 6;
    const std::string title = "Nodal Planes:";
    ui_.PrintAt(row, c_.config.TextCols - static_cast<int>(title.size()) + 1, title);
    // Without a double couple the tensor entry moves up to the first row under the title, so no
    // gap is left.
    int next = row + 1;
    if (patterns_ != SpherePatterns::MomentTensor) {
      PrintInColour(next++, std::string(3, kLineChar) + " DC", 2);
    }
    if (patterns_ != SpherePatterns::DoubleCouple) {
      PrintInColour(next, std::string(1, kLineChar) + " " + kLineChar + " MT", 1);
    }
  }

  Ui& ui_;
  ChainCommon& c_;
  SphereWave wave_;
  SpherePatterns patterns_;
};

}  // namespace

void PlotFocalSpheres(Ui& ui, ChainCommon& c) {
  std::string wave = "1";
  if (ui.InputChoice(0, 0, "P (1), SH (2) or SV (3) plotted?", wave, "123") == key::kEsc) return;
  // Stays at the double couple outside moment-tensor mode, where the second question is not asked.
  std::string patterns = "1";
  if (c.inversion.MomentTensorMode) {
    patterns = "3";
    // On a line of its own: after the first answer it would run past the
    // edge of the screen.
    ui.SafeLocate(ui.console.screen().CursorRow() + 1, 1);
    if (ui.InputChoice(0, 0, "Double Couple (1), Moment Tensor (2) or Both (3) radiation patterns?",
                       patterns, "123") == key::kEsc) {
      return;
    }
  }
  // The questions take only the digits 1 to 3, so '2' - '0' gives 2, which for the patterns is
  // MomentTensor. The digits in the questions and the enum values must stay in step.
  SphereScreen(ui, c, static_cast<SphereWave>(wave[0] - '0'),
               static_cast<SpherePatterns>(patterns[0] - '0'))
      .Run();
  // Esc, q and the normal end of Run all come back here, so the graphics mode is left in each
  // case.
  ui.SetScreenMode(0);
}

}  // namespace krv
