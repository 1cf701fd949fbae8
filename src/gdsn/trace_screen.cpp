/*
 * Runs a keyboard loop on one trace, in which keys change the window, write it out, show the
 * station page or leave the screen. The drawing methods share the window, its statistics and the
 * tick interval, so a key that changes the window sets the statistics before the next drawing:
 * heights are taken from the mean and the scale. Window limits are sample numbers counted from 1,
 * both ends included. The cursor step and the type code live in the caller's objects and so
 * outlast the screen.
 */
#include "gdsn/trace_screen.h"

#include <cmath>
#include <span>

#include "common/helpers.h"
#include "formats/dsn_file.h"
#include "mainmenu/small_routines.h"
#include "platform/files.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

std::string Trimmed(const std::string& s) {
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string Label(const RetrvHeader& h) { return Trimmed(h.Station) + " " + Trimmed(h.Component); }

constexpr int kF2 = key::kF1 - 1, kF3 = key::kF1 - 2, kF4 = key::kF1 - 3, kF5 = key::kF1 - 4,
              kF6 = key::kF1 - 5, kF7 = key::kF1 - 6;

// A vertical line in screen coordinates, kept so that the same line can later be drawn over in
// another colour.
struct Marker {
  int x = 0, y1 = 0, y2 = 0;
};

// Holds references to the caller's objects, and samples_ is a view into the trace itself: the
// samples must not be resized or replaced during the run.
class TraceScreenRun {
 public:
  TraceScreenRun(Ui& ui, GdsnState& state, ShownTrace& shown)
      : ui_(ui),
        state_(state),
        shown_(shown),
        samples_(shown.Trace.Samples),
        n_(static_cast<int>(shown.Trace.Samples.size())),
        dt_(shown.Trace.Header.SampleInterval()) {
    window_ = {1, n_};
    stats_ = WindowStatistics(samples_, window_);
    wholeMean_ = stats_.Mean;
    wholeScale_ = stats_.Scale;
  }

  TraceScreenEnd Run() {
    Draw();
    for (;;) {
      ShowOptions();
      ui_.PrintPromptAt(Rows() - 1, 1, "Enter KEY for option -> ");
      const int key = ui_.console.WaitKey();
      ui_.ClearToEndOfLine(Rows() - 1, 1);
      if (key == 'q' || key == 'Q') return TraceScreenEnd::kQuit;
      // std::tolower is defined only for unsigned char values and EOF, so codes of zero or below
      // are passed on unchanged.
      const int k = key > 0 ? std::tolower(key) : key;
      if (k == kF3 || k == 'w') {
        if (WriteDsnTrace()) return TraceScreenEnd::kNextTrace;
      } else if (k == kF4 || k == 'a') {
        window_ = {1, n_};
        stats_.Mean = wholeMean_;
        stats_.Scale = wholeScale_;
        Draw();
      } else if (k == kF6 || k == 'e') {
        TypedLimits();
        stats_ = WindowStatistics(samples_, window_);
        Draw();
      } else if (k == kF7 || k == 'r') {
        Draw();
      } else if (k == kF2 || k == 'n') {
        if (NextConfirmed()) return TraceScreenEnd::kNextTrace;
      } else if (k == key::kF1 || k == 's') {
        ShowStationData(ui_, shown_.Trace);
        ui_.PressAnyKeyAt(Rows() - 2, 1);
        Draw();
      } else if (k == kF5 || k == 'c') {
        CursorWindowLimits();
        stats_ = WindowStatistics(samples_, window_);
        Draw();
      }
    }
  }

 private:
  int Rows() const { return ui_.config.TextRows; }
  int X(int j) const { return FnTraceIndexX(j, window_, ui_.config.XMax); }
  int Y(double v) const { return FnTraceScreenY(v, stats_.Scale, ui_.config.YMax); }
  // Turns a sample number into the zero-based index; j must lie within 1 to n_.
  double At(int j) const { return samples_[static_cast<std::size_t>(j - 1)]; }

  void Draw() {
    ui_.SetScreenMode(ui_.config.ScreenType);
    // The floor comes before any height is computed. It also keeps the markers of a flat window
    // visible in length, since their offsets are fractions of the scale.
    if (stats_.Scale < 1) stats_.Scale = 1;
    const int pen = ui_.config.GraphColours[1];
    ui_.PlotPoint(X(window_.WinStart), Y(0), pen);
    for (int j = window_.WinStart; j <= window_.WinEnd; ++j)
      ui_.LineTo(X(j), Y(At(j) - stats_.Mean), pen);
    // The ticks go first because DrawTicks sets tick_, which the info line then prints.
    DrawTicks(pen);
    ShowTraceInfoLine();
    DrawWindowMarkers();
  }

  void DrawTicks(int pen) {
    const double duration = (window_.WinEnd - window_.WinStart + 1) * dt_;
    tick_ = TickSeconds(duration);
    const int step = TickStep(tick_, dt_);
    const int yMax = ui_.config.YMax;
    // The ticks fill the text row just above the options. With 25 rows and yMax 479 they run from
    // 383 to 402, which is row 21, and the options begin at row 22.
    const int top = RoundHalfEven(yMax * (1 - 5.0 / Rows()));
    const int bottom = RoundHalfEven(yMax * (1 - 4.0 / Rows()));
    // Ticks are counted from the start of the trace, not of the window, so for a given step they
    // stay on the same samples wherever the window begins. Those with a negative x are skipped.
    // The step must be above zero or the loop would not end.
    for (int j = 0; j <= window_.WinEnd; j += step) {
      const int x = X(j);
      if (x >= 0) ui_.DrawLine(x, top, x, bottom, pen);
    }
  }

  // Sample 1 falls on the record start, hence j - 1. With a start of 10h 15m 30s and 0.05 s
  // between samples, sample 1201 is 60 s later: t = 36990, so h = 10, m = 990 / 60 rounded down =
  // 16, and s = 30. Hours are not wrapped at midnight but run on to 24.
  std::string TimeText(int j) const {
    const double t = (j - 1) * dt_ + shown_.Trace.Header.RecordStart();
    const int h = static_cast<int>(std::floor(t / 3600));
    const int m = static_cast<int>(std::floor((t - 3600.0 * h) / 60));
    const double s = FnRound(t - 3600.0 * h - 60.0 * m, 2);
    return PrintedNumber(h) + "h " + PrintedNumber(m) + "m " + PrintedNumber(s) + "s";
  }

  void ShowTraceInfoLine() {
    for (int row = 1; row <= 3; ++row) ui_.ClearToEndOfLine(row, 1);
    ui_.PrintAt(1, 1,
                Label(shown_.Trace.Header) + " Num. points:" + PrintedNumber(n_) +
                    " Amin:" + PrintedNumber(std::floor(stats_.Minimum)) +
                    " Amax:" + PrintedNumber(std::floor(stats_.Maximum)) + " Start:" +
                    PrintedNumber(window_.WinStart) + " End:" + PrintedNumber(window_.WinEnd));
    ui_.PrintAt(2, 1, " Window start time: " + TimeText(window_.WinStart));
    ui_.PrintAt(3, 1,
                "          end time: " + TimeText(window_.WinEnd) +
                    "   Tics:" + PrintedNumber(tick_) + " secs");
  }

  // The start marker stands above its sample and the end marker below, each with a gap of 0.02 of
  // the scale. For a scale of 1000 and samples 300 above the mean, the start marker spans 320 to
  // 500 and the end marker 100 to 280.
  void DrawWindowMarkers() {
    const double b = At(window_.WinStart) - stats_.Mean;
    const double e = At(window_.WinEnd) - stats_.Mean;
    const double s = stats_.Scale;
    start_ = {X(window_.WinStart), Y(b + 0.2 * s), Y(b + 0.02 * s)};
    end_ = {X(window_.WinEnd), Y(e - 0.2 * s), Y(e - 0.02 * s)};
    DrawMarkers(ui_.config.GraphColours[2]);
  }

  void DrawMarkers(int colour) {
    ui_.DrawLine(start_.x, start_.y1, start_.x, start_.y2, colour);
    ui_.DrawLine(end_.x, end_.y1, end_.x, end_.y2, colour);
  }

  void ShowOptions() {
    ui_.PrintAt(Rows() - 3, 1,
                "OPTIONS: F1-Station info.   F3-Write to file  F5-Cursor window limits F7-Replot");
    ui_.PrintAt(Rows() - 2, 1,
                "         F2-New seismogram  F4-All data       F6-Enter window limits   Q-exit");
  }

  // Gives 0 for Esc and also for text without a leading number; as samples count from 1, 0 is
  // never a sample number.
  int AskLimit(int row, const std::string& prompt, int current) {
    std::string value = std::to_string(current);
    const int exitKey =
        ui_.InputValue(row, 1, prompt, value, 'i', 5, {.stayAtEnd = true, .escAllowed = true});
    if (exitKey == key::kEsc) return 0;
    return RoundHalfEven(LeadingNumber(value).value_or(0));
  }

  // The start is settled first, because the second prompt shows it as the lower bound for the end.
  // The statistics are left to the caller.
  void TypedLimits() {
    for (int row = Rows() - 3; row <= Rows() - 1; ++row) ui_.ClearToEndOfLine(row, 1);
    const int start = AskLimit(
        Rows() - 3, "Enter new STARTING point for window (1-" + FnStr(n_) + ")", window_.WinStart);
    window_ = TypedWindowStart(window_, start, n_);
    const int end = AskLimit(
        Rows() - 2,
        "Enter new ENDING point for window (" + FnStr(window_.WinStart) + "-" + FnStr(n_) + ")",
        window_.WinEnd);
    window_ = TypedWindowEnd(window_, end, n_);
  }

  bool NextConfirmed() {
    ui_.ClearToEndOfLine(Rows() - 3, 1);
    ui_.ClearToEndOfLine(Rows() - 2, 1);
    ui_.PrintAt(Rows() - 3, 1, "Are you sure (y/n) ");
    return ui_.ReadAnswer(false).text == "y";
  }

  // The arrow keys move one limit at a time, the one movingStart selects. Only window_ and the
  // step change here; after Esc the caller computes the statistics and draws the trace again.
  void CursorWindowLimits() {
    bool movingStart = true;
    bool rewriteInfo = true;
    for (;;) {
      if (rewriteInfo) ShowTraceInfoLine();
      // The flag holds for one turn: a change of step leaves the window alone, so only then are
      // the info lines not rewritten.
      rewriteInfo = true;
      DrawWindowMarkers();
      ui_.ClearToEndOfLine(Rows() - 3, 1);
      ui_.ClearToEndOfLine(Rows() - 2, 1);
      ui_.PrintAt(Rows() - 2, 1,
                  "OPTIONS: (arrows) 4-Left 6-Right 7-Begin 1-End  2,8-Step" +
                      FormatFixed(state_.WindowStep, 3, -1).value_or("***") + "  Esc to exit");
      const int k = ui_.console.WaitKey();
      if (k == key::kEsc) return;
      // Must come before the window changes and the markers are computed anew: start_ and end_
      // still hold the places drawn last, and colour 0 paints over them.
      DrawMarkers(0);
      ui_.ClearToEndOfLine(Rows() - 3, 1);
      const int step = state_.WindowStep;
      if (FnKey4(k) || k == 'l') {
        window_ = MoveWindowMarker(window_, movingStart, -step, n_);
      } else if (FnKey6(k) || k == 'r') {
        window_ = MoveWindowMarker(window_, movingStart, step, n_);
      } else if (FnKey8(k) || k == 's') {
        state_.WindowStep = CycleStepSize(step + 1);
        rewriteInfo = false;
      } else if (FnKey2(k)) {
        state_.WindowStep = CycleStepSize(step - 1);
        rewriteInfo = false;
      } else if (FnKey7(k) || k == 'b') {
        movingStart = true;
      } else if (FnKey1(k) || k == 'e') {
        movingStart = false;
      }
    }
  }

  // Each step runs only if the one before succeeded, and the text is complete before the file is
  // touched, so a failure in formatting appends nothing. A Julian day that is too large gives a
  // message but does not stop the writing.
  bool WriteDsnTrace() {
    DsnTrace record;
    bool julianTooLarge = false;
    Status s = BuildDsnTrace(shown_.Trace, window_, shown_.TypeCode, record, julianTooLarge);
    // Kept in the caller's object as soon as the record is built, even if formatting or appending
    // then fails.
    if (s && record.TypeCode == 7) shown_.TypeCode = 7;
    if (s && julianTooLarge) {
      ui_.PrintAt(Rows(), 1, "Error:  Julian Day too large");
      ui_.console.Linger();  // the next trace replaces the screen
    }
    std::string text;
    if (s) s = FormatDsnTrace(record, shown_.FileName + ", " + Label(shown_.Trace.Header), text);
    if (s) s = files::AppendFile(state_.DsnFileName, text);
    if (s) return true;
    ui_.AskOnPromptLine(s.message(), "");
    return false;
  }

  Ui& ui_;
  GdsnState& state_;
  ShownTrace& shown_;
  std::span<const float> samples_;
  int n_;
  double dt_;
  TraceWindow window_;
  WindowStats stats_;
  double wholeMean_ = 0;
  double wholeScale_ = 0;
  int tick_ = 60;
  Marker start_;
  Marker end_;
};

}  // namespace

std::string PrintedNumber(double value) { return (value >= 0 ? " " : "") + FnStr(value); }

TraceScreenEnd TraceScreen(Ui& ui, GdsnState& state, ShownTrace& shown) {
  return TraceScreenRun(ui, state, shown).Run();
}

void ShowStationData(Ui& ui, const RetrvTrace& trace) {
  const RetrvHeader& h = trace.Header;
  const std::string station = Trimmed(h.Station);
  const std::string component = Trimmed(h.Component);
  // Text mode replaces the graph, so a caller that goes back to the trace has to draw it again, as
  // Run does after the key press.
  ui.SetScreenMode(0);
  ui.DrawScreenFrame(1, 18, true, "STATION DATA", station + " " + component);
  ui.PrintAt(3, 3, "Station: " + station + " Component: " + component);
  ui.PrintAt(5, 3, "Location: " + PrintedNumber(h.Latitude) + (h.Latitude >= 0 ? "N" : "S"));
  ui.PrintAt(6, 3,
             std::string(10, ' ') + PrintedNumber(h.Longitude) + (h.Longitude >= 0 ? "E" : "W"));
  ui.PrintAt(7, 3, "Elevation:" + PrintedNumber(h.Elevation) + " meters");
  ui.PrintAt(9, 3, "Year" + PrintedNumber(h.Year) + " Julian Day:" + PrintedNumber(h.DayOfYear));
  const double dt = h.SampleInterval();
  const int n = static_cast<int>(trace.Samples.size());
  // j is a sample number from 1, so the record end shown is the time of the last sample, n, not
  // one interval after it.
  const auto clock = [&](int j) {
    const ClockTime c = SampleClockTime(h.RecordStart(), dt, j);
    const double s = FnRound(c.Seconds, 2);
    return FormatTemplate("##:##:##.##",
                          {static_cast<double>(c.Hour), static_cast<double>(c.Minute), s})
        .text;
  };
  ui.PrintAt(9, 30, "Record start time: HH:MM:SS.SS " + clock(1));
  ui.PrintAt(10, 30, "Record end                     " + clock(n));
  ui.PrintAt(
      12, 3,
      "Sampling rate: " + PrintedNumber(h.SamplingRate) + "    interval DT: " + PrintedNumber(dt));
  ui.PrintAt(12, 50, "Number of points: " + PrintedNumber(n));
  ui.PrintAt(13, 3, "Instrument Constant:  " + PrintedNumber(h.InstrumentConstant));
  ui.PrintAt(14, 3,
             "Flags: " + PrintedNumber(h.Flags[0]) + PrintedNumber(h.Flags[1]) +
                 PrintedNumber(h.Flags[2]));
  ui.PrintAt(16, 3,
             "Number of poles: " + PrintedNumber(static_cast<double>(h.Poles.size())) +
                 "   Number of zeroes: " + PrintedNumber(static_cast<double>(h.Zeros.size())));
}

}  // namespace krv
