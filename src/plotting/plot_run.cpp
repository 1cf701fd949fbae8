// The plot run on the screen: the checks before it, the plot files of the
// two position formats, the pages with their keys and pauses, the position
// editor while plotting, and the question that keeps a row of format 2.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/helpers.h"
#include "platform/numfmt.h"
#include "plotting/hpgl_page.h"
#include "plotting/plot_page.h"
#include "plotting/plot_program.h"

namespace krv::plot {
namespace {

// A row of format 2 is drawn into this file first and reaches the real plot file when the user
// agrees to keep it.
constexpr std::string_view kPlotTmp = "plot.tmp";

// What the editor decides for a seismogram: draw it where it now stands, leave it out, or end the
// run.
enum class EditOutcome { Plot, Skip, Quit };

}  // namespace

// Lives for one run and holds references into the PlotProgram. The canvas is built from the screen
// and file pages, so both members must stay declared before it.
class PlotRun {
 public:
  explicit PlotRun(PlotProgram& program)
      : p_(program),
        ui_(program.ui_),
        c_(program.c_),
        plot_(program.c_.plot),
        file_(program.FilePage()),
        screen_(program.MakeScreenPage()),
        canvas_(screen_, file_, program.lettersLoaded_ ? &program.letters_ : nullptr) {}

  void Run() {
    if (!Ready()) return;
    Prepare();
    OpenFiles();
    bool first = true;
    for (int k = 1; k <= 2; ++k) {
      if (!DrawPage(k, first)) return;  // q: the open file is ended by the menu
    }
    // The file is closed before KeepRow, which hands the temporary file to SavePlotPage.
    p_.ShowStatus(file_.Close());
    if (format_ == 2) KeepRow();
  }

 private:
  bool Ready() {
    ui_.SetScreenMode(0);
    ui_.ClearScreen();
    if (c_.protocol.RunCount <= 0) {
      p_.WaitForKey("Synthetics not yet calculated. Choose Iterate in Main Menu");
      return false;
    }
    // The format is fixed here for the whole run, and one seismogram with data and a box in the
    // table is enough to go on.
    format_ = FormatInUse(plot_);
    for (int i = 1; i <= StationCount(); ++i) {
      if (Plottable(c_.seis(i), format_) &&
          p_.tables_.Holds(format_, c_.seis(i).PlotIndex(format_))) {
        return true;
      }
    }
    p_.WaitForKey("No positions of seismograms entered. Select C in Plotting Menu");
    return false;
  }

  // Held within the array, as the count comes from the common block and the loops index
  // seismograms from 1 up to it.
  int StationCount() const { return std::clamp(c_.data.StationCount, 0, kMaxSeismograms); }

  void Prepare() {
    // A scale is asked for when data of its kind are present, so an unset short-period scale does
    // not matter to a long-period run.
    if ((plot_.LpTimeScale <= 0 && c_.data.HasLongPeriod) ||
        (plot_.SpTimeScale <= 0 && c_.data.HasShortPeriod)) {
      p_.AdjustPlotTimeScales();
    }
    // Rows belong to format 2. Format 1 clears what an earlier format 2 run left, or its page
    // would be shifted down a row.
    if (format_ == 1) {
      plot_.AppendMode = false;
      plot_.RowPosition = 0;
    } else {
      plot_.AmpScalePosition = 0;
    }
    orientation_ = PageOrientationOf(plot_);
    // Has to come before OpenFiles, where StartFile uses the origin found here.
    canvas_.Both().SetOrientation(orientation_.landscape, orientation_.plotScale);
  }

  std::string FileName(std::string_view extension) const {
    return MakePlotFileName(plot_.PlotFilePrefix, extension).full;
  }

  void StartFile(const std::string& name) {
    file_.Open(name);
    file_.WriteHeader();
    file_.Translate(orientation_.originX, orientation_.originY);
  }

  void OpenFiles() {
    if (format_ == 1) {
      // With a new page for SH, DrawPage opens a file for each page instead.
      if (!plot_.ShNewPage) StartFile(FileName(".psh"));
    } else {
      OpenRowFile();
    }
    // The screen page was made with the old row position, and OpenRowFile may have changed it.
    screen_.SetRowPosition(plot_.RowPosition);
  }

  void OpenRowFile() {
    // The new row starts one offset below the last and takes up another. With the last row at 60
    // and an offset of 60 it would fill 120 to 180; if the page is shorter than that, a new
    // numbered file is begun.
    if (plot_.AppendMode && plot_.RowPosition + 2 * plot_.RowOffset > kPageHeight) {
      plot_.AppendMode = false;
      ++plot_.PageCounter;
    }
    rowFile_ = FileName(NumberedExtension(".phm", plot_.PageCounter));
    const std::string tmp = c_.config.TempDir + std::string(kPlotTmp);
    if (!plot_.AppendMode) {
      StartFile(p_.noPlotFile_ ? "nul" : tmp);
      plot_.RowPosition = 0;
      // The kept picture shows the rows of the previous page, so it must not be restored under a
      // new one.
      p_.screenSaved_ = false;
    } else {
      // The row continues the file where the last kept row left its origin.
      if (auto* hpgl = dynamic_cast<HpglPage*>(&file_)) {
        hpgl->SetPlotOrigin({plot_.PlotOriginX, plot_.PlotOriginY});
      }
      file_.Open(p_.noPlotFile_ ? "nul" : tmp);
      // The row of the kept picture is preferred to the one in the common block. From 60 with an
      // offset of 60 the new row stands at 120, while the file origin, already at the last row,
      // moves by a single offset.
      const double last = p_.buffer_ ? p_.buffer_->RowPosition() : plot_.RowPosition;
      plot_.RowPosition = static_cast<float>(last + plot_.RowOffset);
      file_.Translate(0, -plot_.RowOffset);
    }
  }

  // The caller must have checked that the buffer exists and have set the graphics mode.
  void RestoreSavedScreen() {
    const ScreenBuffer& buffer = *p_.buffer_;
    Screen& screen = ui_.console.screen();
    for (int y = 0; y < buffer.Shape().rows; ++y) {
      for (int x = 0; x < buffer.Shape().width; ++x) screen.SetPixel(x, y, buffer.Pixel(x, y));
    }
  }

  void StartScreen(int k) {
    // In format 2 P and SH share one screen, so it is set up for page 1 alone; resetting it for SH
    // would lose the P part.
    if (k == 1 || format_ == 1) {
      ui_.SetScreenMode(c_.config.ScreenType);
      screen_.SetClip(0, 0, c_.config.XMax, c_.config.YMax);  // the pixels of this mode
      if (format_ == 2 && p_.screenSaved_ && p_.buffer_) RestoreSavedScreen();
    }
  }

  // The frame goes to the screen and not into the plot file.
  void FramePage() {
    const float y0 = plot_.RowPosition;
    const std::vector<float> x = {0, 250, 250, 0, 0};
    const std::vector<float> y = {y0, y0, y0 + 200, y0 + 200, y0};
    screen_.Polyline(x, y, LineType::Solid, 0, kPenOther);
  }

  // False when the run ends at q.
  bool DrawPage(int k, bool& first) {
    // Comes before the PageWanted test, so that an SH-only row in format 2 still gets its screen.
    StartScreen(k);
    if (!PageWanted(c_, k)) return true;
    FramePage();
    if (plot_.ShNewPage && format_ == 1) {
      StartFile(FileName(PlotFileExtension(1, true, k == 2)));
    } else if (format_ == 1 && k == 2) {
      // Both pages share one file here, so the SH page is shifted from the P origin instead of
      // starting a file of its own.
      file_.Translate(0, 10 - orientation_.originY);
    }
    PageSetting setting{k, first, format_ == 2 && plot_.AppendMode, ui_.console.clock().Now().date};
    // Cleared after it has gone into the setting. When P is not wanted it is still true at SH,
    // which then counts as the first page.
    first = false;
    PlotPageDrawer drawer(c_, p_.tables_, canvas_, setting);
    drawer.DrawDecorations();
    // Positions are settled by editing in pass 0, so the synthetics of pass 1 fall into the final
    // boxes.
    for (int pass = 0; pass <= 1; ++pass) {
      if (!DrawPass(drawer, k, pass)) return false;
    }
    if (plot_.PauseBetweenPlots) {
      // A q here ends the run as it does while drawing, so a format 2 row is not offered for
      // keeping.
      if (FnIsQuit(ui_.WaitKey())) return false;
    } else {
      ui_.console.Linger();
    }
    if (plot_.ShNewPage && format_ == 1) p_.ShowStatus(file_.Close());
    return true;
  }

  bool DrawPass(PlotPageDrawer& drawer, int k, int pass) {
    std::vector<int> drawn;
    for (int i = 1; i <= StationCount(); ++i) {
      if (ui_.FnGetKey(false).quit) return false;
      if (!DrawnOnPage(c_, i, k, format_)) continue;
      if (!p_.tables_.Holds(format_, c_.seis(i).PlotIndex(format_))) continue;
      if (pass == 0 && p_.editWhilePlotting_) {
        const EditOutcome outcome = EditPosition(drawer, i);
        if (outcome == EditOutcome::Quit) return false;
        if (outcome == EditOutcome::Skip) continue;
      }
      // Added before the letters are asked for, since StationLetters gives 0 to a seismogram not
      // in the list. The list is rebuilt in pass 1.
      drawn.push_back(i);
      const int letter = StationLetters(c_, drawn)[static_cast<std::size_t>(i)];
      if (Status status = drawer.DrawSeismogram(i, pass, letter); !status) {
        // A seismogram that fails does not stop the page; its message is cut to one row and the
        // next one follows.
        ui_.PrintAt(1, 1, FitOnRows(status.message(), "", ui_.config.TextCols, 1).front());
      }
      ui_.console.Working();
    }
    return true;
  }

  // Editing ---------------------------------------------------------------

  struct PixelBox {
    int x1, y1, x2, y2;
  };

  PixelBox SeismogramBox(const PlotPageDrawer& drawer, int i) const {
    const Seismogram& s = c_.seis(i);
    const BoxCorner b = drawer.BoxOf(i);
    // The type is used as an index into the type table, so it is held within 1 to kMaxPdt.
    const int type = std::clamp(Code(s.StationTypeCode), 1, kMaxPdt);
    const TraceBox box = TraceBoxOf(plot_);
    const LongestTraces longest = FindLongestTraces(c_.pdt);
    const double scale = PdtIsShortPeriod(type)
                             ? UsableTimeScale(plot_.SpTimeScale, box.width, longest.shortPeriod)
                             : UsableTimeScale(plot_.LpTimeScale, box.width, longest.longPeriod);
    // A plot length of 60 at a scale of 0.5 gives a box 30 mm wide; a longer trace is cut at the
    // page width.
    const double width =
        std::min(static_cast<double>(c_.pdt(type).PdtPlotLength) * scale, kPageWidth);
    return {screen_.XPixel(b.x), screen_.YPixel(b.y), screen_.XPixel(b.x + width),
            screen_.YPixel(b.y + static_cast<double>(plot_.FormatHeight(format_)))};
  }

  void DrawPixelBox(const PixelBox& b, int colour) {
    ui_.DrawLine(b.x1, b.y1, b.x2, b.y2, colour, true);
  }

  void ShowEditLines(int i) {
    const Seismogram& s = c_.seis(i);
    ui_.ClearToEndOfLine(1, 1);
    ui_.PrintAt(1, 1,
                FnStationLabel(s) + " " + FnTypeName(Code(s.StationTypeCode)) + " Az" +
                    FnStr(FnRound(s.Azimuth, 1)) + " Position X:" + FnStr(s.PlotXY(1)) +
                    " Y:" + FnStr(s.PlotXY(2)));
    ui_.PrintAt(c_.config.TextRows - 2, 1,
                "KEYS: 8-Up 2-Dn 4-Lft 6-Rgt (or arrows) F-fast S-slow C-chg (or +/-) Q-quit");
  }

  // Takes an index typed or stepped; false when it is outside the table.
  bool TakeIndex(int i, int k) {
    Seismogram& s = c_.seis(i);
    // A negative index takes the seismogram out of the format. In format 1 its X,Y is cleared too,
    // so that no old position is left behind.
    if (k < 0) {
      s.PlotIndex(format_) = 0;
      if (format_ == 1) s.PlotXY = {};
      return true;
    }
    if (!p_.tables_.Holds(format_, k)) return false;
    s.PlotIndex(format_) = k;
    if (format_ == 1) {
      const BoxCorner b = p_.tables_.Box(1, k);
      s.PlotXY(1) = b.x;
      s.PlotXY(2) = b.y;
    }
    return true;
  }

  int TypedIndex() {
    const int row = c_.config.TextRows - 1;
    ui_.ClearToEndOfLine(row, 1);
    ui_.PrintAt(row, 1, "New Position index (0 no change, <0 sets to 0) ");
    const double v = std::nearbyint(ui_.ReadNumberLine());
    ui_.ClearToEndOfLine(row, 1);
    // Limited before the cast, which is undefined for a number too large for int. An answer of -7
    // becomes -1, and 5000 becomes 1000 for TakeIndex to test.
    return static_cast<int>(std::clamp(v, -1.0, 1000.0));
  }

  // Stays on the page: X at 3 moved by -5 stops at 1. Y grows upwards, so the up key adds to it.
  void Move(int i, int dx, int dy) {
    Seismogram& s = c_.seis(i);
    s.PlotXY(1) = std::clamp(s.PlotXY(1) + dx, 1, static_cast<int>(kPageWidth));
    s.PlotXY(2) = std::clamp(s.PlotXY(2) + dy, 1, static_cast<int>(kPageHeight));
  }

  // Changes the stored place directly and loops until p, q or a negative index, so earlier moves
  // stay in force even after q.
  EditOutcome EditPosition(const PlotPageDrawer& drawer, int i) {
    const int frameColour = c_.config.GraphColours[3];
    double sx = 0;
    double sy = 0;
    drawer.StationPoint(i, sx, sy);
    // Half the side of the station mark, 1.75 mm in pixels. At 2.4 pixels per mm that is 4.2,
    // rounded to 4; the floor of 1 keeps the mark from shrinking to a point.
    const int half = std::max(
        1,
        RoundHalfEven(
            1.75 *
            PageScreenScale(c_.config.XMax, c_.config.YMax, c_.config.AspectRatio).pixelsPerMmX));
    DrawPixelBox({screen_.XPixel(sx) - half, screen_.YPixel(sy) - half, screen_.XPixel(sx) + half,
                  screen_.YPixel(sy) + half},
                 frameColour);
    int step = 5;
    for (;;) {
      // Worked out anew on each turn, as the last key may have moved the box.
      PixelBox box = SeismogramBox(drawer, i);
      DrawPixelBox(box, frameColour);
      ShowEditLines(i);
      const int k = ui_.console.WaitKey();
      const int lower = k > 0 ? std::tolower(k) : k;
      // Colour 0 wipes the frame before the key is acted on, while box still holds the place where
      // it was drawn.
      DrawPixelBox(box, 0);
      if (lower == 'p') return EditOutcome::Plot;
      if (lower == 'q') return EditOutcome::Quit;
      Seismogram& s = c_.seis(i);
      const int index = s.PlotIndex(format_);
      if (lower == 'c') {
        const int typed = TypedIndex();
        // Zero changes nothing, an index outside the table is ignored, and a negative one leaves
        // the seismogram out.
        if (typed != 0 && TakeIndex(i, typed) && typed < 0) return EditOutcome::Skip;
      } else if (FnKeyPlus(k) || FnKeyMinus(k)) {
        const int stepped = index + (FnKeyPlus(k) ? 1 : -1);
        // Stepping down stops at 1, so taking a seismogram out needs a negative index typed after
        // c.
        if (stepped > 0) TakeIndex(i, stepped);
      } else if (format_ == 1) {
        if (lower == 's') step = 1;
        if (lower == 'f') step = 5;
        if (FnKey6(k) || lower == 'r') Move(i, step, 0);
        if (FnKey4(k) || lower == 'l') Move(i, -step, 0);
        if (FnKey8(k) || lower == 'u') Move(i, 0, step);
        if (FnKey2(k) || lower == 'd') Move(i, 0, -step);
      }
    }
  }

  // Keeping a row ---------------------------------------------------------

  void KeepRow() {
    bool kept = false;
    if (!p_.noPlotFile_) {
      const std::string question = plot_.AppendMode ? "Append this plot" : "Save  this plot";
      if (ui_.AskYesNo(c_.config.TextRows, 40, question, "y", false)) {
        const std::string tmp = c_.config.TempDir + std::string(kPlotTmp);
        const Status saved = SavePlotPage(rowFile_, tmp, file_.Language(), plot_.AppendMode);
        p_.ShowStatus(saved);
        kept = saved.ok();
      }
    }
    if (!kept) {
      // Steps back so that the next run reuses the place: a refused row at 120 with an offset of
      // 60 leaves 60, and the next append comes to 120 again.
      if (plot_.RowPosition > 0) plot_.RowPosition -= plot_.RowOffset;
      plot_.RowPosition = std::max(plot_.RowPosition, 0.0f);
      return;
    }
    // Stored after the row is saved, so a refused row does not reappear when the screen is
    // restored.
    if (p_.buffer_) {
      const Screen& screen = ui_.console.screen();
      p_.buffer_->Store(screen.Pixels(), screen.PixelWidth(), plot_.RowPosition);
      p_.screenSaved_ = true;
    }
    // The origin goes into the common block, where OpenRowFile finds it for the next row.
    if (auto* hpgl = dynamic_cast<HpglPage*>(&file_)) {
      plot_.PlotOriginX = static_cast<float>(hpgl->PlotOrigin().x);
      plot_.PlotOriginY = static_cast<float>(hpgl->PlotOrigin().y);
    }
    plot_.AppendMode = true;
  }

  PlotProgram& p_;
  Ui& ui_;
  ChainCommon& c_;
  PlotSettings& plot_;
  PlotFilePage& file_;
  ScreenPage screen_;
  PlotCanvas canvas_;
  PageOrientation orientation_;
  int format_ = 1;
  // The numbered .phm file that KeepRow saves into; it stays empty in format 1.
  std::string rowFile_;
};

void PlotProgram::RunPlot() {
  PlotRun run(*this);
  run.Run();
}

}  // namespace krv::plot
