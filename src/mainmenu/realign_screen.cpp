/*
 * Leads the user through realigning seismograms and setting their windows, in text dialogues or on
 * a graphics screen. RealignWindowMenu asks what and how, then hands over to the by-hand or an
 * automatic routine. HandRealign shows one seismogram at a time: a key changes Po2, WindowLength,
 * the step or the seismogram, and the returned stage says how much must be drawn again. The
 * automatic routines collect seconds per phase-data type and pass them to the realignment
 * functions. All of them work directly on the common block, so changes made by hand hold at once
 * and Esc does not undo them.
 */
#include "mainmenu/realign_screen.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "common/helpers.h"
#include "mainmenu/line_input.h"
#include "mainmenu/main_menu_text.h"
#include "mainmenu/plot_geometry.h"
#include "mainmenu/small_routines.h"
#include "mainmenu/stf_screen.h"
#include "platform/numfmt.h"
#include "shared/tokens.h"

namespace krv {
namespace {

constexpr const char* kNoSynthetics = "Synthetics not yet calculated";

void RefuseWithoutSynthetics(Ui& ui) {
  ui.PrintAt(0, 1, kNoSynthetics);
  ui.PressAnyKeyAt(ui.console.screen().CursorRow() + 1, 1);
}

// Seconds of the day of the event line's origin time: hours, minutes and
// tenths of seconds in columns 7-8, 9-10 and 11-13.
double OriginSeconds(const std::string& header) {
  // Columns holding 12, 34 and 567 give 43200 + 2040 + 56.7 = 45296.7 s.
  return FnValAt(header, 7, 2) * 3600 + FnValAt(header, 9, 2) * 60 + FnValAt(header, 11, 3) / 10;
}

// Hours, minutes and seconds with F(5, 2): 8:0: 4.43. The time is rounded to
// hundredths first, so that 59.999 s is a new minute and not 60.00.
std::string ClockText(double t) {
  const HoursMinutesSeconds hms = SplitSeconds(std::round(t * 100) / 100);
  return std::to_string(hms.hours) + ":" + std::to_string(hms.minutes) + ":" +
         FillTemplate(FnFmtF(5, 2), hms.seconds);
}

bool IsQuitKey(int k) { return k == 'q' || k == 'Q' || k == key::kEsc; }
bool IsNextKey(int k) { return k == 'n' || k == 'N'; }
bool IsPreviousKey(int k) { return k == 'p' || k == 'P'; }
bool IsChangeKey(int k) { return k == 'c' || k == 'C'; }
bool IsFasterKey(int k) { return k == 'f' || k == 'F' || FnKey8(k); }
bool IsSlowerKey(int k) { return k == 's' || k == 'S' || FnKey2(k); }
bool IsLeftKey(int k) { return k == 'l' || k == 'L' || FnKey4(k); }
bool IsRightKey(int k) { return k == 'r' || k == 'R' || FnKey6(k); }

// The graphics screen of realignment and windowing by hand.
class HandRealign {
 public:
  HandRealign(Ui& ui, ChainCommon& common, int start) : ui_(ui), c_(common), i_(start) {}

  // The cases fall through on purpose: entering at one stage performs that drawing and the later
  // ones, then waits for a key. The order matters, because DrawMarkers computes the variance that
  // DrawInfo prints, and DrawOptions settles the step before a key can use it.
  void Run() {
    Stage stage = Stage::Select;
    for (;;) {
      switch (stage) {
        case Stage::Select:
          if (!SelectSeismogram() || !Load()) {
            ui_.ClearScreen();
            return;
          }
          [[fallthrough]];
        case Stage::Full: DrawTraces(); [[fallthrough]];
        case Stage::Markers: DrawMarkers(); [[fallthrough]];
        case Stage::Info: DrawInfo(); [[fallthrough]];
        case Stage::Options: DrawOptions(); break;
        case Stage::Done: return;
      }
      stage = ReadKey();
    }
  }

 private:
  // Where drawing starts again after a key: each stage draws the ones after it too.
  enum class Stage { Select, Full, Markers, Info, Options, Done };
  // A key test and the action it starts; the action returns the stage from which to redraw.
  struct HandKey {
    bool (*matches)(int);
    Stage (HandRealign::*act)();
  };
  static std::span<const HandKey> Keys();

  Seismogram& S() { return c_.seis(i_); }

  // Walks in the current direction to the next seismogram in use with data. Stepping back past the
  // first turns the search forward again: if 3 is the first usable one, Previous runs through 2, 1
  // and 0, restarts at 1 and ends at 3. Running past the last returns false, which closes the
  // screen.
  bool SelectSeismogram() {
    for (;;) {
      if (i_ < 1) {
        i_ = 1;
        direction_ = 1;
      }
      if (i_ > c_.data.StationCount) return false;
      if (S().InUse && !S().NoData) return true;
      i_ += direction_;
    }
  }

  // Fetches the traces and fixes the scales for one seismogram. They stay the same while it is
  // shown, so shifting the synthetic does not rescale the picture.
  bool Load() {
    Seismogram& s = S();
    c_.data.CurrentDt = s.SampleInterval;
    if (Status got = FetchTracePair(c_, i_, traces_); !got) {
      ui_.ShowMessageAndWait(got.message());
      return false;
    }
    // Data beyond twice the length of the synthetic are not shown. With 300 synthetic and 1000
    // data points n is 600, and an XMax of 640 gives about 1.07 pixels per sample.
    const int n = std::min(2 * s.SynthPoints, s.DataPoints);
    drawn_.assign(traces_.observed.begin(), traces_.observed.begin() + std::max(n, 0));
    double dataPeak = 0, synPeak = 0;
    for (float& v : drawn_) {
      // The peak is taken before the amplitude factor is applied to the sample; the norm below
      // multiplies it in.
      dataPeak = std::max(dataPeak, static_cast<double>(std::fabs(v)));
      v *= s.AmplitudeFactor;
    }
    for (float v : traces_.synthetic)
      synPeak = std::max(synPeak, static_cast<double>(std::fabs(v)));
    layout_ = TraceLayout{};
    layout_.y0 = RoundHalfEven(c_.config.YMax / 2.0);
    layout_.yMax = c_.config.YMax;
    layout_.pixelsPerSample = n > 0 ? static_cast<double>(c_.config.XMax) / n : 1.0;
    if (c_.plot.AmplitudesNormalized) {
      layout_.gain = 2.0;
    } else {
      layout_.gain = 1.3;
      // Both traces share the larger peak as norm, so their sizes can be compared. That peak
      // reaches 1.3 / 4 of the height, 156 pixels for a YMax of 480.
      layout_.norm = std::max(synPeak, s.AmplitudeFactor * dataPeak);
    }
    // Clock time of the first data sample in seconds of the day; DrawInfo adds the present shift
    // to it.
    firstSampleTime_ = OriginSeconds(c_.data.InvHeader) + s.ArrivalOffset;
    return true;
  }

  void DrawTraces() {
    Seismogram& s = S();
    const DisplayConfig& cfg = c_.config;
    ui_.ClearScreen();
    ui_.PrintBorderAt(1, 1, std::string(80, '='));
    ui_.PrintBorderAt(1, 20, " " + cfg.ProgramTitle + " ");
    ui_.PrintPromptAt(1, 58, " (Press Esc to exit) ");

    TraceLayout syn = layout_;
    // Puts synthetic sample 1 at the x of data sample Po2, since X adds the shift to k.
    syn.shift = s.Po2 - 1;
    if (c_.plot.AmplitudesNormalized) syn.norm = s.SynthRms;
    const Polyline synLine = TracePolyline(traces_.synthetic, syn);
    // Lines are used only if the two traces can be told apart by colour; otherwise the synthetic
    // becomes circles.
    if (cfg.ScreenType > 1 && cfg.GraphColours[1] != cfg.GraphColours[2]) {
      DrawPolyline(ui_, synLine, cfg.GraphColours[2]);
    } else {
      for (const PixelPoint& p : synLine) ui_.DrawCircle(p.x, p.y, 1, cfg.GraphColours[3]);
    }

    TraceLayout data = layout_;
    // The samples in drawn_ already carry the amplitude factor, so the rms must carry it too; the
    // factor then cancels and both traces are shown relative to their own rms.
    if (c_.plot.AmplitudesNormalized) data.norm = s.DataRms * s.AmplitudeFactor;
    // The data line starts on the baseline at the left edge, one step before sample 1.
    Polyline dataLine{{RoundHalfEven(data.x0), data.Y(0)}};
    const Polyline samples = TracePolyline(drawn_, data);
    dataLine.insert(dataLine.end(), samples.begin(), samples.end());
    DrawPolyline(ui_, dataLine, cfg.GraphColours[1]);
    // The screen was cleared, so no old markers are left to erase; kept positions would make
    // DrawMarkers draw colour 0 across the new traces.
    markers_.clear();
  }

  void DrawMarkers() {
    Seismogram& s = S();
    const int y0 = RoundHalfEven(layout_.y0);
    // Takes the old markers away by drawing over them in colour 0, before their positions are
    // replaced.
    for (int x : markers_) ui_.DrawLine(x, y0 + 5, x, y0 - 5, 0);
    // Clamped first, so that the variance, the markers and the information line all describe the
    // same window.
    ClampStationWindow(s);
    s.ResidualVariance = WindowResidualVariance(s, traces_.observed, traces_.synthetic,
                                                c_.inversion.AmplitudeMatching);
    // With Po2 = 11, a window of 100 and 2 pixels per sample, the markers stand at x0 + 22 and x0
    // + 222.
    markers_ = {RoundHalfEven(layout_.x0 + s.Po2 * layout_.pixelsPerSample),
                RoundHalfEven(layout_.x0 + (s.Po2 + s.WindowLength) * layout_.pixelsPerSample)};
    for (int x : markers_) ui_.DrawLine(x, y0 + 5, x, y0 - 5, c_.config.GraphColours[3]);
  }

  void DrawInfo() {
    Seismogram& s = S();
    ui_.ClearToEndOfLine(2, 1);
    // The label's mark ("*" for a seismogram left out) stays clear of the type.
    ui_.PrintAt(2, 1, FnStationLabel(s));
    ui_.PrintAt(2, 6, FnTypeName(Code(s.StationTypeCode)));
    ui_.PrintAt(2, 10, " Var=");
    ui_.PrintValueAt(0, 0, " " + ScaledVariance(s.ResidualVariance, c_.inversion.VarianceScale));
    // Seconds from data sample 1 to the start of the synthetic: Po2 = 11 at 0.5 s per sample gives
    // 5 s.
    const double shift = (s.Po2 - 1) * static_cast<double>(s.SampleInterval);
    ui_.PrintAt(0, 0, " T res=");
    ui_.PrintValueAt(0, 0, FillTemplate(FnFmtF(5, 2), shift - s.WindowTime));
    ui_.PrintAt(0, 0, " Time=");
    ui_.PrintValueAt(0, 0, ClockText(firstSampleTime_ + shift));
    // Both labels are 12 characters long, so each fully covers the other.
    ui_.PrintBorderAt(1, 30, windowing_ ? " WINDOWING  " : " REALIGNING ");
  }

  void DrawOptions() {
    // Faster and Slower change the step without checking it. It goes through CycleStepSize here,
    // and as this runs before every key is read, Move uses the result.
    step_ = CycleStepSize(step_);
    ui_.PrintPromptAt(c_.config.TextRows - 1, 1,
                      "OPTIONS:   Left   Right   Fast   Slow   Change   Next   Previous  step=" +
                          std::string(step_ < 10 ? " " : "") + IntegerText(step_));
  }

  Stage ReadKey() {
    // Keys that piled up while drawing are dropped, so a held key does not keep moving the trace
    // after it is released.
    ui_.console.DiscardPendingKeys();
    const int k = ui_.console.WaitKey();
    for (const HandKey& hand : Keys()) {
      if (hand.matches(k)) return (this->*hand.act)();
    }
    // An unknown key changes nothing and only has the options line drawn again.
    return Stage::Options;
  }

  Stage Quit() {
    ui_.ClearScreen();
    return Stage::Done;
  }
  Stage Next() {
    direction_ = 1;
    ++i_;
    return Stage::Select;
  }
  Stage Previous() {
    direction_ = -1;
    --i_;
    return Stage::Select;
  }
  Stage Change() {
    windowing_ = !windowing_;
    return Stage::Info;
  }
  Stage Faster() {
    ++step_;
    return Stage::Options;
  }
  Stage Slower() {
    --step_;
    return Stage::Options;
  }
  // A new window length moves only the markers, while a new Po2 moves the synthetic and needs the
  // whole picture. Po2 is clamped here already because DrawTraces uses it before DrawMarkers
  // clamps. With a step of 5, Left takes Po2 from 20 to 15.
  Stage Move(int sign) {
    if (windowing_) {
      S().WindowLength += sign * step_;
      return Stage::Markers;
    }
    S().Po2 += sign * step_;
    ClampStationWindow(S());
    return Stage::Full;
  }
  Stage Left() { return Move(-1); }
  Stage Right() { return Move(1); }

  Ui& ui_;
  ChainCommon& c_;
  int i_;
  int direction_ = 1;
  int step_ = 1;
  bool windowing_ = false;
  TracePair traces_;
  std::vector<float> drawn_;  // observed samples shown, times the amplitude factor
  TraceLayout layout_;
  std::vector<int> markers_;  // x of the window markers now drawn
  double firstSampleTime_ = 0;
};

// ReadKey takes the first entry that matches, so the key tests must not overlap.
std::span<const HandRealign::HandKey> HandRealign::Keys() {
  static const HandKey table[] = {
      {IsQuitKey, &HandRealign::Quit},         {IsNextKey, &HandRealign::Next},
      {IsPreviousKey, &HandRealign::Previous}, {IsChangeKey, &HandRealign::Change},
      {IsFasterKey, &HandRealign::Faster},     {IsSlowerKey, &HandRealign::Slower},
      {IsLeftKey, &HandRealign::Left},         {IsRightKey, &HandRealign::Right},
  };
  return table;
}

// The seconds typed on a line of the automatic dialogues: the number at its
// start, 0 for an empty line or no number, which passes the type over.
double SecondsTyped(std::string_view line) {
  const std::optional<double> value = LeadingNumber(line);
  // Infinite and NaN values count as 0 as well, so they never reach the conversion to samples.
  return value && std::isfinite(*value) ? *value : 0.0;
}

}  // namespace

void RealignWindowMenu(Ui& ui, ChainCommon& common, PdtWindowSettings& windows) {
  ui.ClearScreen();
  const std::optional<int> what = AskInteger(ui, 1, 1, "Realign(0) or set window(1)");
  if (!what || (*what != 0 && *what != 1)) return;
  const std::optional<int> how =
      AskInteger(ui, 0, 1, "Realign/window automatically(0) or by hand(1)");
  if (!how) return;
  // Only realignment by hand needs synthetics: before a run the automatic
  // correlations are all 0 and move nothing, and its reset is still offered.
  if (*how == 1 && common.protocol.RunCount == 0) {
    RefuseWithoutSynthetics(ui);
    return;
  }
  if (*how == 1) {
    RealignWindowByHand(ui, common);
  } else if (*how == 0) {
    if (*what == 0) {
      AutomaticRealignment(ui, common, windows);
    } else {
      AutomaticWindowing(ui, common, windows);
    }
  }
  // Leaves the graphics mode that realignment by hand may have set; the automatic ways pass
  // through here too.
  ui.SetScreenMode(0);
}

void RealignWindowByHand(Ui& ui, ChainCommon& common) {
  const std::optional<int> start =
      AskInteger(ui, 0, 1, "Starting station number to realign/window");
  if (!start || *start == 0) return;
  // The question is put only when amplitudes are matched. The n test stands apart from the yes
  // test so that an answer that is neither keeps the present setting.
  if (common.inversion.AmplitudeMatching) {
    const std::string answer = AskLine(ui, 0, 1, "Seismogram amplitudes normalized (y/n)");
    if (FnIsYes(answer)) {
      common.plot.AmplitudesNormalized = true;
    } else if (!answer.empty() && (answer[0] == 'n' || answer[0] == 'N')) {
      common.plot.AmplitudesNormalized = false;
    }
  }
  ui.SetScreenMode(common.config.ScreenType);
  HandRealign(ui, common, *start).Run();
}

void AutomaticWindowing(Ui& ui, ChainCommon& common, PdtWindowSettings& windows) {
  ui.ClearScreen();
  ui.DrawScreenFrame(1, 14, true, "AUTOMATIC WINDOWING", "Press Esc to exit");
  ui.PrintAt(5, 3, "For each Phase-Data Type (PDT) enter TIME WINDOW in seconds to invert");
  ui.PrintAt(7, 7, "TIME WINDOW <0 will set window to 0");
  ui.PrintAt(8, 7, "TIME WINDOW =0 will skip PDT");
  for (int k = 1; k <= std::min(common.data.PdtCount, kMaxPdt); ++k) {
    if (!common.pdt(k).PdtPresent) continue;
    ui.PrintAt(10, 5, "For " + FnTypeName(k));
    const std::string entry = AskLine(ui, 12, 5, " Enter TIME WINDOW ", true);
    // Esc leaves before ApplyPdtWindows, so no seismogram changes, but the seconds already typed
    // stay in `windows`.
    if (entry == "\x1b") return;
    windows.TimeWindow(k) = static_cast<float>(SecondsTyped(entry));
    ui.ClearField(12, 25, 7);
  }
  ApplyPdtWindows(common.seis, common.data.StationCount, windows.TimeWindow);
}

void AutomaticRealignment(Ui& ui, ChainCommon& common, PdtWindowSettings& windows) {
  ui.ClearScreen();
  ui.DrawScreenFrame(1, 15, true, "AUTOMATIC REALIGNMENT", "Press Q to exit");
  ui.PrintAt(3, 4, "Realignment by cross-correlation");
  ui.PrintAt(5, 3, "For each Phase-Data Type (PDT) enter TIME WINDOW for realignment");
  ui.PrintAt(6, 4, "and TOLERANCE, both in seconds");
  ui.PrintAt(8, 6, "0 TIME WINDOW will skip PDT");
  for (int k = 1; k <= std::min(common.data.PdtCount, kMaxPdt); ++k) {
    if (!common.pdt(k).PdtPresent) continue;
    ui.PrintAt(11, 3, "For " + FnTypeName(k));
    ui.ClearField(12, 3, 20);
    ui.ClearField(13, 3, 20);
    const std::string window = AskLine(ui, 12, 3, "TIME WINDOW ");
    if (FnIsQuit(window)) return;
    const std::string tolerance = AskLine(ui, 13, 3, "TOLERANCE   ");
    if (FnIsQuit(tolerance)) return;
    // Stored only after both answers are in, so quitting at the tolerance leaves this type's
    // earlier pair whole.
    windows.TimeWindow(k) = static_cast<float>(SecondsTyped(window));
    windows.Tolerance(k) = static_cast<float>(SecondsTyped(tolerance));
  }
  // Without one type that has both values above 0 there is nothing to correlate, and the dialogue
  // offers the way back to Po1 instead.
  if (!AnyRealignmentAsked(windows, common.pdt)) {
    const std::string answer = AskLine(
        ui, 17, 3, "No realigning done; do you want to reset alignments to original (y/n) ");
    if (FnIsYes(answer)) ResetAlignments(common.seis, common.data.StationCount);
    return;
  }
  ui.PrintAt(17, 3, "  Realigning ... ");
  if (Status done = RealignAutomatically(common, windows, [&] { ui.console.Working(); }); !done) {
    ui.ShowMessageAndWait(done.message());
  }
}

}  // namespace krv
