/*
 * Takes one seismogram from calibration to storage, reading from the tablet or from a log through
 * the same point source. Go settles the record geometry, reads six calibration points and the
 * initial point, then the waveform, and stays in the plot and edit menu until the user leaves.
 * Points are kept twice: as digitized, and as the rotated trace that is plotted, edited and
 * stored. Whether a board was passed decides on prompts, order checks and point numbering.
 */
#include "digitizing/digitize_run.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "digitizing/trace_points.h"
#include "formats/dig_file.h"
#include "interpolation/plot_coordinates.h"
#include "mainmenu/small_routines.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "shared/tokens.h"

namespace krv {
namespace {

std::string Using(std::string_view tmpl, double value) {
  const TemplateValue values[] = {value};
  return FormatTemplate(tmpl, values).text;
}

// The state of one run, made for a single call of Go. It holds references to the settings and the
// run memory, so changes to them outlast the run. A null board means that the points come from a
// log.
class Run {
 public:
  Run(Ui& ui, StationSettings& s, RunMemory& m, PointSource& source, BoardSource* board)
      : ui_(ui), s_(s), m_(m), source_(source), board_(board) {}

  void Go() {
    ui_.SetScreenMode(0);
    s_.ClockReset = true;
    t0_ = s_.InitialSeconds();
    if (!Geometry()) return;
    if (board_) {
      // Opened after Geometry, since the header copies the minutes per trace and the scale that
      // Geometry may just have changed.
      board_->OpenLog(ToLogHeader(s_), m_.FirstLogHeader);
      m_.FirstLogHeader = false;
      Instructions();
    }
    if (!CalibrationPoints()) return;
    // A log that ends before any waveform point goes back to the STATION
    // MENU; at the board the calibration stays, and A adds the points.
    if (!Waveform() && !Board()) return;
    PlotEditMenu();
  }

 private:
  bool Board() const { return board_ != nullptr; }
  int Rows() const { return ui_.config.TextRows; }
  void Say(std::string_view text = {}) {
    ui_.PrintAt(0, 1, text);
    ui_.console.screen().NewLine();
  }

  // Step 2: minutes per trace and mm per minute; false after Esc.
  bool Geometry() {
    // Types 1-3 overwrite the settings with the table values, so that the log header and the
    // rotation work with the same scale as the calibration.
    if (s_.SeismogramType <= 3) {
      geometry_ = TableGeometry(s_.SeismogramType);
      s_.MinutesPerTrace = geometry_.MinutesPerTrace;
      s_.MmPerMinute = geometry_.MmPerMinute;
      return true;
    }
    if (Board() && !AskGeometry()) return false;
    // The slope of 0 is not used: for these types Calibrate derives it from point 3.
    geometry_ = {s_.MinutesPerTrace, s_.MmPerMinute, 0};
    return true;
  }

  bool AskGeometry() {
    for (;;) {
      ui_.PrintPromptAt(
          1, 1, "Enter number of minutes per trace and original seismogram scale in mm/min");
      std::string text = std::to_string(s_.MinutesPerTrace) + "," + FnStr(s_.MmPerMinute);
      if (ui_.InputValue(2, 1, "--", text, 'a', 25) == key::kEsc)
        return true;  // the old values stay
      // The token taken off the front is the minutes, and what remains in the text is the scale:
      // "60,15" gives 60 and 15.
      const std::string minutes = NextToken(text);
      if (!IsValidNumber(minutes, 'i') || minutes.empty()) {
        ui_.AskOnPromptLine("ERROR: minutes per trace not an integer", "");
        continue;
      }
      const std::string scale = TrimString(text);
      if (!IsValidNumber(scale, 'f') || scale.empty()) {
        ui_.AskOnPromptLine("ERROR: seismogram scale not a floating point value", "");
        continue;
      }
      s_.MinutesPerTrace = RoundHalfEven(LeadingNumber(minutes).value_or(0));
      s_.MmPerMinute = static_cast<float>(LeadingNumber(scale).value_or(0));
      ui_.ClearToEndOfLine(1, 1);
      ui_.ClearToEndOfLine(2, 1);
      return true;
    }
  }

  void Instructions() {
    ui_.SafeLocate(3, 1);
    Say("Digitize 6 seismogram scaling coordinates as follow:");
    Say();
    Say("1 - 2     Two points far apart on a single trace");
    Say("  3       Point on trace below the trace containing pts. 1 & 2");
    Say("4 - 5     Two minute marks - one minute apart");
    Say("  6       Minute mark farther along same trace from pts. 4 & 5");
    Say();
    Say();
  }

  // One calibration point; false at the end of the input.
  bool CalibrationPoint(int number, std::string_view prompt, TabletXY& p) {
    if (Board()) ui_.PrintAt(0, 1, prompt);
    const PointInput in = source_.Read(number);
    if (Board()) ui_.console.screen().NewLine();
    // The point is assigned even at the end of the input, so callers must look at the result
    // before using it.
    p = in.Point;
    return !in.End;
  }

  bool CalibrationPoints() {
    std::array<TabletXY, 6> points{};
    for (int k = 1; k <= 6; ++k) {
      const std::string prompt = "Digitize point " + std::to_string(k) + " ";
      if (!CalibrationPoint(k, prompt, points[static_cast<std::size_t>(k - 1)])) return false;
    }
    if (Status s = Calibrate(points, s_.SeismogramType, geometry_, calibration_); !s) {
      ui_.console.Beep();
      ui_.AskOnPromptLine(s.message(), "");
      return false;
    }
    const std::string prompt = "Digitize Initial Point  at time= " + Using("##", s_.Hours) +
                               Using("##", s_.Minutes) + Using("###.##", s_.Seconds);
    // Read after Calibrate, which replaces the whole structure and would reset an initial point
    // set earlier to (0, 0).
    return CalibrationPoint(7, prompt, calibration_.Initial);
  }

  // The time is relative to the initial point; t0_ is added only for display.
  TracePoint Convert(TabletXY p) const {
    const TimeAmplitude ta = PointToTimeAmplitude(calibration_, p, s_.PenRadius);
    return {ta.Time, ta.Amplitude};
  }

  void ShowPoint(const TracePoint& p) {
    const HoursMinutesSeconds hms = SplitSeconds(t0_ + p.Time);
    ui_.PrintAt(0, 1, "Time =");
    ui_.PrintUsingAt(0, 0, "###", hms.hours);
    ui_.PrintUsingAt(0, 0, "###", hms.minutes);
    ui_.PrintUsingAt(0, 0, "###.##", hms.seconds);
    ui_.PrintAt(0, 0, " Amplitude =");
    ui_.PrintUsingAt(0, 0, "#######", p.Amplitude);
  }

  // The first point beyond the end of the "lpn" of this station, once a run.
  void WarnBeyondStoredTrace(double time) {
    // Both times count from the initial point of their own run. If the stored "lpn" ended at 3600
    // s, the first "lpe" point of the same station beyond 3600 s gives the warning. The flag keeps
    // it from repeating, also when points are added later.
    if (warned_ || s_.ComponentName() != "lpe" || m_.LastLpnStation.empty() ||
        m_.LastLpnStation != s_.Station || time <= m_.LastStoredTime) {
      return;
    }
    warned_ = true;
    ui_.console.Beep();
    Say(" Exceeded previous record length");
  }

  // True when the point is kept after the order check.
  bool KeptInOrder(std::size_t index) {
    // Compares with the point just before it in the list; equal times pass. Without the order
    // check the point is kept whatever its time.
    if (!s_.OrderCheck || index == 0 || digitized_[index].Time >= digitized_[index - 1].Time) {
      ui_.console.screen().NewLine();
      return true;
    }
    ui_.console.Beep();
    ui_.PrintAt(0, 0, "  <--");
    ui_.console.screen().NewLine();
    const int row = ui_.console.screen().CursorRow();
    if (ui_.AskYesNo(row, 1, "Time going backward, keep above point?", "N", true)) return true;
    // The row above the question holds the refused point. It is cleared and the cursor put back
    // there, so the next point is printed in its place.
    ui_.ClearToEndOfLine(row - 1, 1);
    ui_.SafeLocate(row - 1, 1);
    return false;
  }

  void LimitReached() {
    ui_.console.Beep();
    ui_.console.Beep();
    Say("******WARNING******");
    Say("Maximum number of data points reached");
  }

  // Steps 1 to 5 of the waveform; false when it ends before any point.
  bool ReadWaveform() {
    if (Board()) {
      ui_.console.Beep();
      Say("Digitize waveform ");
    }
    for (;;) {
      // Counted from the list on every turn, so after a refused point the same number is asked for
      // again, and added points continue the numbering.
      const int asked = static_cast<int>(digitized_.size()) + 1;
      const PointInput in = source_.Read(asked);
      if (in.End) break;
      const int number = Board() ? asked : in.Number;
      // At the board the limit is tested before storing, so the point that reaches it is dropped.
      // For a log the test comes after storing, and that point is kept.
      if (Board() && number >= kMaxDigitizedPoints) {
        LimitReached();
        break;
      }
      const std::size_t index = static_cast<std::size_t>(number - 1);
      // A log brings its own point numbers: a repeated number replaces the earlier point, and a
      // gap is filled with default points. At the board this just appends one place.
      if (digitized_.size() <= index) digitized_.resize(index + 1);
      digitized_[index] = Convert(in.Point);
      WarnBeyondStoredTrace(digitized_[index].Time);
      if (Board()) {
        ShowPoint(digitized_[index]);
        // The new point is the last element at the board, so removing the last one takes back
        // exactly the refused point.
        if (!KeptInOrder(index)) digitized_.pop_back();
      }
      if (!Board() && number >= kMaxDigitizedPoints) {
        LimitReached();
        break;
      }
    }
    // Looks at the whole list, not only at the points read by this call.
    return !digitized_.empty();
  }

  bool Waveform() {
    const bool any = ReadWaveform();
    // Sorted only after reading, because the order check and the numbers refer to the order of
    // input. No angle has been entered yet, so the trace starts as a plain copy.
    SortPointsByTime(digitized_);
    trace_ = digitized_;
    return any;
  }

  // The PLOT/EDIT MENU -------------------------------------------------------

  void DrawMenu() {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 11, true, "PLOT/EDIT MENU", "Press Esc to ABORT");
    ui_.PrintAt(2, 10, s_.HeaderText + " " + s_.Station + " " + s_.ComponentName());
    ui_.PrintAt(3, 2, "KEY  OPTION");
    ui_.PrintMenuItem(4, 3, "P - Plot seismogram");
    ui_.PrintMenuItem(5, 3, "E - Edit seismogram");
    ui_.PrintMenuItem(6, 3, "R - Rotate, angle =" + PrintedNumber(angle_));
    if (Board()) {
      ui_.PrintMenuItem(7, 3, "A - Add new points");
    } else {
      // Printed as plain text instead of a menu item, since the menu does not accept A when
      // reading from a log.
      ui_.PrintAt(7, 3, "A - Add new points");
    }
    ui_.PrintMenuItem(8, 3, "S - Store data in file");
    ui_.PrintMenuItem(
        9, 3, "C - Change interpolation interval DT; current value =" + PrintedNumber(m_.Dt));
    ui_.PrintMenuItem(10, 3, "N - New seismogram (return to STATION MENU)");
  }

  // A blank stands where a minus sign would be: 5 prints as " 5", -5 as "-5".
  static std::string PrintedNumber(double v) { return (v >= 0 ? " " : "") + FnStr(v); }

  void PlotEditMenu() {
    for (;;) {
      DrawMenu();
      std::string answer;
      const int exitKey = ui_.InputChoice(12, 1, "Enter KEY for OPTION ", answer,
                                          Board() ? "perscna" : "perscn", {.stayAtEnd = false});
      // Esc counts as N, and the answer is looked at only without Esc. When the user declines to
      // leave, no other option matches and the menu is drawn again.
      const char key = exitKey == key::kEsc ? 'n' : answer[0];
      if (key == 'n' && NewSeismogramConfirmed()) return;
      if (key == 'p') PlotAndWait();
      if (key == 'e') Edit();
      if (key == 'a') AddPoints();
      if (key == 'r') Rotate();
      if (key == 's') Store();
      if (key == 'c') NewDt();
    }
  }

  bool NewSeismogramConfirmed() {
    // Leaving needs no question once the data have been stored.
    if (stored_) return true;
    ui_.console.Beep();
    return ui_.AskYesNo(ui_.console.screen().CursorRow(), 1,
                        "Data not saved ****** Do you want new seismogram?", "N", true);
  }

  void AddPoints() {
    ui_.SetScreenMode(0);
    // Before any waveform point the last point is the initial one.
    const TracePoint last = digitized_.empty() ? TracePoint{} : digitized_.back();
    const HoursMinutesSeconds hms = SplitSeconds(t0_ + last.Time);
    Say("Time of last point " + Using("##", hms.hours) + Using("##", hms.minutes) +
        Using("###.##", hms.seconds) + " Amp.= " + Using("######", last.Amplitude));
    Say("Digitize new points");
    ReadWaveform();
    SortPointsByTime(digitized_);
    // The trace is rebuilt from the unrotated points, so old and new ones get the current angle
    // once.
    trace_ = RotateSeismogram(digitized_, angle_, s_.MmPerMinute);
  }

  void Rotate() {
    std::string text = FnStr(angle_);
    if (ui_.InputValue(ui_.console.screen().CursorRow(), 1,
                       "Enter angle for rotation (+ clockwise)", text, 'f', 12) != key::kEsc) {
      angle_ = LeadingNumber(text).value_or(0);
    }
    // Rotation starts from the digitized points, so angles replace each other instead of adding
    // up: 5 and then 3 leaves the trace turned by 3. After Esc the trace is rebuilt with the old
    // angle.
    trace_ = RotateSeismogram(digitized_, angle_, s_.MmPerMinute);
  }

  void NewDt() {
    std::string text = FnStr(m_.Dt);
    if (ui_.InputValue(12, 1, "New DT", text, 'f', 6) != key::kEsc) {
      // Text without a number at its start sets the interval to 0, which means no interpolation.
      // The value lives in the run memory and holds for later runs too.
      m_.Dt = LeadingNumber(text).value_or(0);
    }
  }

  void Store() {
    if (stored_) {
      ui_.console.Beep();
      if (!ui_.AskYesNo(ui_.console.screen().CursorRow(), 1, "Data already stored * store again?",
                        "N", true)) {
        return;
      }
    }
    DigTrace t;
    t.Station = s_.Station;
    t.Instrument = DigInstrumentCode(s_.InstrumentType);
    t.Component = DigComponentName(s_.ComponentName(), s_.SeismogramType);
    t.Magnification = s_.Magnification;
    t.Header = s_.HeaderText;
    t.Hour = s_.Hours;
    t.Minute = s_.Minutes;
    // The correction is in milliseconds: 12.5 s with a correction of 500 is stored as 13.0 s. The
    // settings themselves stay uncorrected.
    t.Second = s_.Seconds + s_.ClockCorrection / 1000;
    // The trace is written, so rotation and edits are included, with times relative to the initial
    // point.
    for (const TracePoint& p : trace_) {
      t.Points.push_back({static_cast<float>(p.Time), static_cast<float>(p.Amplitude)});
    }
    std::string text;
    Status s = FormatDigTrace(t, s_.OutputFile + ", " + s_.Station + " " + t.Component, text);
    // The whole text is formatted before the file is touched, so a trace that cannot be formatted
    // adds nothing to it.
    if (s) s = files::AppendFile(s_.OutputFile, text);
    if (!s) {
      ui_.AskOnPromptLine(s.message(), "");
      return;
    }
    // Set only after the append has succeeded. The run memory follows for the same reason, as the
    // next run compares its "lpe" points with what was really stored.
    stored_ = true;
    m_.LastStoredTime = trace_.empty() ? 0 : trace_.back().Time;
    // Storing any other component clears the station, so the length warning applies only directly
    // after an "lpn".
    m_.LastLpnStation = s_.ComponentName() == "lpn" ? s_.Station : std::string();
  }

  // Plotting and editing -----------------------------------------------------

  // False when there are too few points to plot.
  bool Plot(bool resampled) {
    // Fewer than two points leave no time span to spread over the screen. The message waits for a
    // key because the menu would wipe it out.
    if (trace_.size() < 2) {
      ui_.SetScreenMode(0);
      ui_.PrintAt(1, 1, "Not enough points to plot");
      ui_.console.WaitKey();
      return false;
    }
    ui_.SetScreenMode(ui_.config.ScreenType);
    // The time range and the scale are kept as members, so that DrawMarker can later find the same
    // pixels.
    tMin_ = trace_.front().Time;
    tMax_ = trace_.back().Time;
    ui_.PrintAt(25, 33, "Tic=5s");
    ui_.PrintAt(1, 1,
                s_.HeaderText + " " + s_.Station + " " + s_.ComponentName() +
                    " NPTS=" + PrintedNumber(static_cast<double>(trace_.size())));
    ui_.PrintAt(
        2, 1,
        "Tmin=" + PrintedNumber(std::floor(tMin_)) + " Tmax=" + PrintedNumber(std::floor(tMax_)));
    // Editing passes an interval of 0 and so sees the trace without resampling, while the plot
    // option applies the chosen interval.
    const std::vector<TracePoint> curve = PlotCurve(trace_, resampled ? m_.Dt : 0);
    scale_ = PlotAmplitudeScale(curve);
    const int xMax = ui_.config.XMax;
    const int yMax = ui_.config.YMax;
    // Tics stand every 5 s on the zero line, counted from the initial point: with a last time of
    // 12.6 s the bound is 13, and they fall at 0, 5 and 10.
    for (double t = 0; t <= std::round(tMax_); t += 5) {
      ui_.PlotPoint(FnTimeToPixel(t, tMin_, tMax_, xMax), FnDigitAmplitudeY(0, scale_, yMax),
                    ui_.config.GraphColours[2]);
    }
    ui_.PrintAt(0, 0, " Amax=" + PrintedNumber(std::floor(scale_)));
    const int pen = ui_.config.GraphColours[1];
    for (std::size_t k = 0; k < curve.size(); ++k) {
      const int x = FnTimeToPixel(curve[k].Time, tMin_, tMax_, xMax);
      const int y = FnDigitAmplitudeY(curve[k].Amplitude, scale_, yMax);
      if (k == 0) {
        ui_.PlotPoint(x, y, pen);
      } else {
        ui_.LineTo(x, y, pen);
      }
    }
    return true;
  }

  void PlotAndWait() {
    if (Plot(true)) ui_.console.WaitKey();
  }

  void DrawMarker(int colour) {
    const TracePoint& p = trace_[static_cast<std::size_t>(current_ - 1)];
    const int x = FnTimeToPixel(p.Time, tMin_, tMax_, ui_.config.XMax);
    const int y = FnDigitAmplitudeY(p.Amplitude, scale_, ui_.config.YMax);
    // The marker stops one pixel short of the point, so erasing it leaves the point's own pixel
    // alone. With a YMax of 350 it runs from y + 18 to y + 1, as 17.5 rounds to the even 18.
    ui_.DrawLine(x, y + RoundHalfEven(ui_.config.YMax * 0.05), x, y + 1, colour);
  }

  void EditMoveCursor(int by) {
    // The old marker is erased before the index changes, because its place is computed from the
    // index. At either end of the trace the index stays put and the marker is redrawn there.
    DrawMarker(0);
    current_ = std::clamp(current_ + by, 1, static_cast<int>(trace_.size()));
    DrawMarker(ui_.config.GraphColours[1]);
    const TracePoint& p = trace_[static_cast<std::size_t>(current_ - 1)];
    const HoursMinutesSeconds hms = SplitSeconds(t0_ + p.Time);
    ui_.ClearToEndOfLine(2, 1);
    ui_.PrintAt(2, 1,
                "Current point: T=" + Using("##", hms.hours) + Using("##", hms.minutes) +
                    Using("###.##", hms.seconds) + " A=" + PrintedNumber(std::floor(p.Amplitude)));
  }

  static int EditKey(int k) {
    // The digits 5, 7 and 8 are returned as they are, and Edit ignores them.
    if (k >= '1' && k <= '8') return k - '0';
    // Case is folded only for positive codes, since tolower is not defined for negative ones in
    // general; other codes are compared unchanged.
    switch (k > 0 ? std::tolower(k) : k) {
      case 'q': return 1;
      case 'd': return 2;
      case 'm': return 3;
      case 'l':
      case key::kLeft: return 4;
      case 'r':
      case key::kRight: return 6;
      default: return 0;
    }
  }

  void ShowEditKeys() {
    ui_.PrintPromptAt(24, 1, "EDIT: 1-Quit 2-reDigitize");
    ui_.PrintPromptAt(25, 1, "3-reMove 4-Left 6-Right");
  }

  void Edit() {
    current_ = 1;
    if (!Plot(false)) return;
    ShowEditKeys();
    for (;;) {
      switch (EditKey(ui_.console.WaitKey())) {
        case 1: return;
        // Replacing a point ends the editing, and the menu's plot option shows the result.
        // Removing one keeps the editor open.
        case 2: EditRedigitizePoint(); return;
        case 3:
          EditRemovePoint();
          // The removal can change the time range and the scale, so the whole plot is drawn again.
          // With fewer than two points left, editing ends.
          if (!Plot(false)) return;
          ShowEditKeys();
          break;
        case 4: EditMoveCursor(-1); break;
        case 6: EditMoveCursor(1); break;
        default: break;
      }
    }
  }

  void EditRemovePoint() {
    if (trace_.empty()) return;
    const auto at = static_cast<std::ptrdiff_t>(current_ - 1);
    trace_.erase(trace_.begin() + at);
    // The point goes from both lists; otherwise the next rotation or addition, which rebuilds the
    // trace from the digitized points, would bring it back.
    if (at < static_cast<std::ptrdiff_t>(digitized_.size()))
      digitized_.erase(digitized_.begin() + at);
    // The inner maximum keeps the upper bound at 1 or more, since clamp needs a range that is not
    // reversed, even for an empty trace.
    current_ = std::clamp(current_, 1, std::max(1, static_cast<int>(trace_.size())));
  }

  void EditRedigitizePoint() {
    ui_.ClearToEndOfLine(25, 1);
    if (!Board()) {
      ui_.PrintAt(25, 1, "Cannot replace point in file input mode");
      ui_.console.WaitKey();
      return;
    }
    ui_.PrintAt(25, 1, "Digitize point");
    const PointInput in = source_.Read(current_);
    // The end of the input leaves the old point in place.
    if (in.End) return;
    const std::size_t index = static_cast<std::size_t>(current_ - 1);
    // The unrotated point is kept for later rotations, and the trace gets it turned by the current
    // angle, to match its neighbours.
    digitized_[index] = Convert(in.Point);
    trace_[index] =
        angle_ == 0 ? digitized_[index] : RotatePoint(digitized_[index], angle_, s_.MmPerMinute);
  }

  Ui& ui_;
  StationSettings& s_;
  RunMemory& m_;
  PointSource& source_;
  BoardSource* board_;
  // Initial time of the record in seconds of the day, without the clock correction: 1 h 2 min 3 s
  // is 3723.
  double t0_ = 0;
  RecordGeometry geometry_;
  Calibration calibration_;
  // The points without rotation, in order of input while reading and sorted by time afterwards.
  std::vector<TracePoint> digitized_;
  // The points with the current angle applied.
  std::vector<TracePoint> trace_;
  double angle_ = 0;
  bool stored_ = false;
  bool warned_ = false;
  // Number of the point being edited, counted from 1, so list accesses subtract 1.
  int current_ = 1;
  double tMin_ = 0, tMax_ = 0, scale_ = 1;
};

}  // namespace

void DigitizeRun(Ui& ui, StationSettings& settings, RunMemory& memory, PointSource& source,
                 BoardSource* board) {
  Run(ui, settings, memory, source, board).Go();
  // Closed here because Go returns early in several places, such as after a refused calibration.
  if (board) board->CloseLog();
}

}  // namespace krv
