/*
 * Takes one seismogram from lookup to output: its traces are found and loaded, an SH pair is
 * rotated on a screen of its own, and a key-driven loop then edits the result. The loaders fill an
 * EditedSeismogram owned by ProcessSeismogram, and Editor works on it by reference until it is
 * written or skipped. The outcome goes back to the menus through the trace flags and Counter in
 * KrvIntState. The output file is touched only by the write command, which appends one complete
 * record.
 */
#include "interpolation/krvint_editor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "common/helpers.h"
#include "formats/event_line.h"
#include "interpolation/inv_record.h"
#include "interpolation/krvint_plots.h"
#include "interpolation/seismogram_select.h"
#include "mainmenu/small_routines.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "setup/response_block.h"
#include "shared/tokens.h"

namespace krv {
namespace {

// Function keys arrive as negative numbers, which keeps them apart from typed characters.
constexpr int kF2 = -60, kF3 = -61, kF4 = -62, kF5 = -63, kF6 = -64;

int Nearest(double v) { return RoundHalfEven(v); }

EditPhase PhaseOfMenu(int menuPhase) {
  switch (menuPhase) {
    case 2: return EditPhase::LpSh;
    case 3: return EditPhase::SpP;
    case 4: return EditPhase::BbP;
    default: return EditPhase::LpP;
  }
}

const char* ComponentOf(EditPhase phase) {
  switch (phase) {
    case EditPhase::SpP: return "spz";
    case EditPhase::BbP: return "bbz";
    default: return "lpz";
  }
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class Editor {
 public:
  Editor(Ui& ui, KrvIntState& state, EditedSeismogram& s) : ui_(ui), state_(state), s_(s) {}

  // The editing loop, until the seismogram is written or skipped.
  void Run() {
    // The window has to be set from the defaults of this data type before the first Draw.
    SetCutWindow(s_, Defaults());
    redraw_ = true;
    done_ = false;
    while (!done_) {
      // Actions that change the picture set redraw_ instead of drawing. The cursor actions draw
      // for themselves and leave it false, because another Draw here would wipe the point they
      // have just reported.
      if (redraw_) Draw();
      redraw_ = false;
      Prompt();
      Act(ui_.console.WaitKey());
    }
  }

 private:
  struct Binding {
    bool (*matches)(int);
    void (Editor::*action)();
  };

  // Only 1 to 127 goes to std::tolower, which is undefined for negative arguments other than EOF,
  // and function keys are negative.
  static int Lower(int k) { return k > 0 && k < 128 ? std::tolower(k) : k; }

  void Act(int key) {
    static constexpr Binding kBindings[] = {
        {[](int k) { return k == key::kF1 || Lower(k) == 'f'; }, &Editor::Filter},
        {[](int k) { return k == kF2 || Lower(k) == 'n'; }, &Editor::NewSeismogram},
        {[](int k) { return k == kF3 || Lower(k) == 'w'; }, &Editor::WriteInvSeismogram},
        {[](int k) { return k == kF4 || Lower(k) == 'c'; }, &Editor::Cut},
        {[](int k) { return k == kF5 || Lower(k) == 'p'; }, &Editor::Pick},
        {[](int k) { return k == kF6 || Lower(k) == 'd'; }, &Editor::Shift},
        {[](int k) { return FnKey8(k) || Lower(k) == 's'; }, &Editor::StepUp},
        {[](int k) { return FnKey2(k); }, &Editor::StepDown},
        {[](int k) { return FnKey4(k) || Lower(k) == 'l'; }, &Editor::Left},
        {[](int k) { return FnKey6(k) || Lower(k) == 'r'; }, &Editor::Right},
        {[](int k) { return FnKey7(k) || Lower(k) == 'b'; }, &Editor::Begin},
        {[](int k) { return FnKey1(k) || Lower(k) == 'e'; }, &Editor::End},
    };
    // The first match wins, so when two bindings accept the same key, the order of the table
    // decides.
    for (const Binding& b : kBindings) {
      if (b.matches(key)) {
        (this->*b.action)();
        return;
      }
    }
  }

  const PdtDefault& Defaults() const { return state_.Defaults(s_.PdtCode); }
  TraceInfo& Trace() { return state_.Traces(s_.TraceIndex); }
  int Rows() const { return ui_.config.TextRows; }

  void Draw() {
    ui_.SetScreenMode(ui_.config.ScreenType);
    EditPlotRequest r;
    r.Title = Trimmed(Trace().Station) + " " + s_.Letter() + " " + NetworkName(Trace().Net);
    r.ZeroLine = Nearest(ui_.config.YMax / 2.0);
    r.HalfHeight = (Rows() - 4) * static_cast<double>(ui_.config.YMax) / (2.0 * Rows());
    r.LabelRow = 1;
    r.Markers = true;
    // The frame is kept because Preview lays the filtered samples over this plot with the same
    // time axis.
    frame_ = PlotTraceWithHeader(ui_, r, s_, s_.X, OriginSeconds(state_.Event));
  }

  void Prompt() {
    ui_.ClearToEndOfLine(Rows() - 2, 1);
    ui_.PrintPromptAt(Rows() - 2, 1,
                      "OPTIONS: F1-Filter F2-New  F3-Write F4-Cut    F5-Phase  F6-DC shift");
    ui_.ClearToEndOfLine(Rows() - 1, 1);
    ui_.PrintPromptAt(
        Rows() - 1, 1,
        " (arrows) 1-End     4-Left  6-Right  7-Begin 2,8-Step:" + std::to_string(state_.Step));
  }

  void Say(int row, std::string_view text) {
    ui_.ClearToEndOfLine(row, 1);
    ui_.PrintAt(row, 1, text);
  }

  void Warn(std::string_view text) {
    Say(2, text);
    ui_.console.WaitKey();
    // The warning has overwritten row 2 of the plot, so the screen must be drawn again after the
    // key.
    redraw_ = true;
  }

  void ShowCursorPoint() {
    // Drawing comes first, since the point report goes on row 2 of the finished plot.
    Draw();
    const float t = s_.FnSampleTime(s_.Cursor);
    // Sample times count from the event origin, and adding the origin turns them into clock time:
    // 70.5 s after an origin at 3600 s is shown as 1:1:10.50.
    const HoursMinutesSeconds hms = SplitSeconds(t + OriginSeconds(state_.Event));
    const std::string amplitude = FormatFixed(s_.X(s_.Cursor), 7, -1).value_or("*******");
    Say(2, "Current point-  T= " + std::to_string(hms.hours) + ":" + std::to_string(hms.minutes) +
               ":" + FormatFixed(hms.seconds, 5, 2).value_or("*****") + " A=" + amplitude);
  }

  // The step is held in the shared state rather than in the editor, so the size chosen here still
  // applies to the next seismogram.
  void StepUp() { state_.Step = CycleStepSize(state_.Step + 1); }
  void StepDown() { state_.Step = CycleStepSize(state_.Step - 1); }
  void Left() {
    MoveCursor(s_, -state_.Step);
    ShowCursorPoint();
  }
  void Right() {
    MoveCursor(s_, state_.Step);
    ShowCursorPoint();
  }
  void Begin() {
    // Begin and End set RightCutMode along with the cursor; Left and Right do not set it
    // themselves. Going to the first sample thus prepares a left cut and going to the last a right
    // one, even if the cursor is then moved.
    s_.RightCutMode = false;
    s_.Cursor = 1;
    ShowCursorPoint();
  }
  void End() {
    s_.RightCutMode = true;
    s_.Cursor = s_.N();
    ShowCursorPoint();
  }

  void Pick() {
    switch (PickPhase(s_)) {
      case PickOutcome::BeforeStart:
        Warn("Warning-- this point is before start; reset start time");
        break;
      case PickOutcome::BeyondEnd:
        Warn("Warning-- this point is beyond end; reset end time");
        break;
      case PickOutcome::Picked: redraw_ = true; break;
    }
  }

  void Cut() {
    switch (CutWindow(s_, Defaults())) {
      case CutOutcome::IllegalLeft: Warn("Warning -- illegal left cut"); break;
      case CutOutcome::IllegalRight: Warn("Warning -- illegal right cut"); break;
      case CutOutcome::Cut: redraw_ = true; break;
    }
  }

  void Shift() {
    ui_.ClearToEndOfLine(2, 1);
    std::string entry;
    if (ui_.InputValue(2, 1, "Amount to shift", entry, 'f', 12) == key::kEsc) return;
    std::size_t used = 0;
    const std::string text = TrimString(entry);
    const std::optional<double> v = LeadingNumber(text, &used);
    // The whole entry must be a finite number: 2.5 shifts the trace, while 2.5x leaves a character
    // unread and changes nothing. A refused entry gives no message, only a fresh plot.
    if (v && used == text.size() && std::isfinite(*v)) ShiftTraceLevel(s_, static_cast<float>(*v));
    redraw_ = true;
  }

  void Filter() {
    std::string answer;
    if (ui_.InputChoice(Rows(), 1, "Hi-pass/Lo-pass/Band-pass/Detrend", answer, "hlbd") ==
        key::kEsc) {
      return;
    }
    // Detrending is handled before the filter check, so it remains possible on a trace that has
    // had both filters.
    if (answer == "d") {
      DetrendSeismogram(s_);
      redraw_ = true;
      return;
    }
    const FilterKind kind = answer == "h"   ? FilterKind::HighPass
                            : answer == "l" ? FilterKind::LowPass
                                            : FilterKind::BandPass;
    // A cutoff of 0 means that filter has not been used. A trace with only one of the two goes on
    // to FilterTrace, which makes its own check and reports it in AlreadyFiltered.
    if (s_.HighPassUsed != 0 && s_.LowPassUsed != 0) {
      ui_.AskOnPromptLine("Already filtered", "");
      return;
    }
    ui_.ClearToEndOfLine(Rows(), 1);
    ui_.PrintAt(Rows(), 1, "Filtering");
    // The result is a separate trace and s_ keeps its samples until Preview accepts it. The
    // callback lets the user stop a long run.
    const FilteredTrace f =
        FilterTrace(s_, kind, Defaults(), [this] { return ui_.FnGetKey(false).quit; });
    if (f.Stopped || f.AlreadyFiltered) return;
    if (f.Decimation > 1) {
      ui_.PrintAt(0, 0, " and decimating at" + ShortestText(f.Dt) + " seconds");
    }
    Preview(f);
    redraw_ = true;
  }

  void Preview(const FilteredTrace& f) {
    // The copy keeps the time axis of the plot but takes the peak of the filtered trace as its
    // amplitude scale, so the dots fill the height even when filtering has made the trace much
    // smaller. Dots and line can therefore be compared in shape, not in size.
    EditPlotFrame dots = frame_;
    dots.AMax = PeakAmplitude(f.X, 1, f.X.size());
    for (int j = 1; j <= f.X.size(); ++j) {
      // Times use the interval of the filtered trace, which is longer after decimation. With T0 10
      // and Dt 0.5, sample 3 falls at 11 s.
      const float t = s_.T0 + static_cast<float>(j - 1) * f.Dt;
      ui_.DrawCircle(dots.TimeToPixel(t), dots.FnAmplitudeToPixel(f.X(j)), 1,
                     ui_.config.GraphColours[2]);
    }
    const std::string k =
        ui_.AskOnPromptLine("Filtered seismogram shown by dots (Esc to ABORT)", "");
    // Any key other than Esc accepts. On Esc the filtered trace is dropped and the redraw in
    // Filter removes the dots.
    if (k != "\x1b") AcceptFilter(s_, f, Defaults());
  }

  void MarkWritten() {
    s_.Written = true;
    Trace().Flag = TraceFlag::Written;
    // PairIndex is the other horizontal of an SH seismogram, and 0 when there is none. Both need
    // the flag, or Next would find the partner still New and offer the same SH again.
    if (s_.PairIndex != 0) state_.Traces(s_.PairIndex).Flag = TraceFlag::Written;
  }

  void WriteInvSeismogram() {
    // The flag belongs to the trace, not to this editing session, so the question also comes when
    // a seismogram written earlier is loaded again. Saving again adds a second record, since the
    // file is only appended to.
    if (Trace().Flag == TraceFlag::Written &&
        ui_.AskOnPromptLine("Data already saved, save again", "YN") != "Y") {
      return;
    }
    std::vector<ResponseBlock> blocks;
    // Each step runs only if the one before succeeded. The record is built in memory to its end
    // before the file is opened, so a response or a value that cannot be written leaves the file
    // unchanged.
    Status s = state_.Store.Response(Trace(), blocks);
    InvTrace inv;
    if (s) s = BuildInvTrace(s_, Trace(), WriteResponseText(blocks), inv);
    std::string text;
    if (s) s = InvRecordText(inv, text);
    if (s) s = files::AppendFile(state_.OutputFile, text);
    if (!s) {
      ui_.AskOnPromptLine(s.message(), "");
      return;
    }
    // The flags are set only after the append has succeeded. After a failure the trace remains
    // unsaved, and F2 asks before leaving it.
    MarkWritten();
    Say(2, "Written to " + state_.OutputFile);
  }

  void NewSeismogram() {
    if (s_.Written) {
      done_ = true;
      return;
    }
    ui_.ClearToEndOfLine(2, 1);
    std::string answer = "n";
    // The entry starts as n, and Esc or n returns to editing; only y marks the traces as skipped
    // and ends the loop.
    if (ui_.InputChoice(2, 1, "Data not saved, skip (y/n)", answer, "yn",
                        {.stayAtEnd = false, .escAllowed = true, .clearAfter = true}) !=
            key::kEsc &&
        answer == "y") {
      Trace().Flag = TraceFlag::Skipped;
      if (s_.PairIndex != 0) state_.Traces(s_.PairIndex).Flag = TraceFlag::Skipped;
      done_ = true;
    }
  }

  Ui& ui_;
  KrvIntState& state_;
  EditedSeismogram& s_;
  EditPlotFrame frame_;
  bool redraw_ = true;
  bool done_ = false;
};

bool QuitPending(Ui& ui) { return ui.FnGetKey(false).quit; }

// Undoes the step made by Next when the user stops during loading. If Next had raised Counter to
// 5, it goes back to 4, and the next N takes position 5 again, whose flag is still New.
void BackOne(KrvIntState& state) { state.Counter = std::max(state.Counter - 1, 0); }

void NotFound(Ui& ui, const std::string& station, Network net, const std::string& component) {
  ui.PrintAt(
      0, 1,
      "Station " + Trimmed(station) + " " + NetworkName(net) + " " + component + " not found");
  ui.PressAnyKeyAt(19, 1);
}

void Processing(Ui& ui, const std::string& station, Network net, const std::string& component) {
  ui.SafeLocate(0, 1);
  ui.PrintAt(0, 1,
             "Processing station " + Trimmed(station) + " " + NetworkName(net) + " " + component);
  ui.console.screen().NewLine();
}

// The rotation screen: the two horizontals and their SH, shifted sample by
// sample until the user accepts. False when the user asks to stop.
bool RotateToShScreen(Ui& ui, const KrvIntState& state, ShComponents& c, EditedSeismogram& s) {
  const std::string station = Trimmed(state.Traces(s.TraceIndex).Station);
  const double origin = OriginSeconds(state.Event);
  // Each pass plots all three traces and computes SH anew, because a shift changes one of its two
  // inputs.
  for (;;) {
    ui.SetScreenMode(ui.config.ScreenType);
    const int rows = ui.config.TextRows;
    const double yMax = ui.config.YMax;
    EditPlotRequest r;
    // The three zero lines are 0.28 of the height apart, twice this half height, so the plots
    // touch without overlapping. With YMax 350 they cover 28 to 126, 126 to 224 and 224 to 322.
    r.HalfHeight = 0.14 * yMax;
    r.Title = station + " LPN";
    r.ZeroLine = Nearest(0.22 * yMax);
    r.LabelRow = 1;
    PlotTraceWithHeader(ui, r, s, c.NorthSamples, origin);
    r.Title = station + " LPE";
    r.ZeroLine = Nearest(yMax / 2);
    r.LabelRow = Nearest(0.35 * rows);
    PlotTraceWithHeader(ui, r, s, c.EastSamples, origin);
    Vector1<float> sh = RotateToSh(c.NorthSamples.Span(1, c.NorthSamples.size()),
                                   c.EastSamples.Span(1, c.EastSamples.size()), s.BackAzimuth);
    if (QuitPending(ui)) return false;
    r.Title = station + " S";
    r.ZeroLine = Nearest(0.78 * yMax);
    r.LabelRow = Nearest(0.64 * rows);
    PlotTraceWithHeader(ui, r, s, sh, origin);
    ui.PrintPromptAt(rows, 1,
                     "OPTIONS: Enter-Accept    N/E-Shift North/East component left by " +
                         ShortestText(s.Dt) + " sec");
    const int k = ui.console.WaitKey();
    if (k == 'n' || k == 'N') {
      ShiftComponentLeft(c.NorthSamples);
    } else if (k == 'e' || k == 'E') {
      // Shifts add up over the passes, one sample interval each. They change the loaded copies in
      // c, and only to the left: to move one component right, the other is shifted left instead.
      ShiftComponentLeft(c.EastSamples);
    } else {
      // Any other key accepts, not just Enter. The samples of s are set only here, so stopping
      // leaves no rotated trace behind.
      s.X = std::move(sh);
      return true;
    }
  }
}

// Loads the SH seismogram; false when there is nothing to edit.
bool LoadSh(Ui& ui, KrvIntState& state, const std::string& station, Network net,
            EditedSeismogram& s) {
  ShComponents c;
  // Counter is 0 until Next is first used, while positions in Order start at 1.
  const int from = std::max(state.Counter, 1);
  for (const char* component : {"lpn", "lpe"}) {
    const int k = FindTrace(state.Traces, state.Order, from, station, component, net);
    (component[2] == 'n' ? c.North : c.East) = k;
    if (k == 0) {
      NotFound(ui, station, net, component);
    } else {
      Processing(ui, station, net, component);
    }
  }
  // One missing horizontal is reported but does not end the attempt here; only the loss of both
  // does.
  if (c.North == 0 && c.East == 0) {
    ui.console.WaitKey();
    return false;
  }
  if (QuitPending(ui)) {
    BackOne(state);
    return false;
  }
  bool noOverlap = false;
  if (Status loaded = LoadShComponents(state.Store, state.Traces, state.Defaults, c, s, noOverlap);
      !loaded) {
    if (noOverlap) {
      // Without a common time span the pair can never be rotated. Both are flagged so that Next
      // does not stop at either of them again. Other load failures leave the flags alone.
      state.Traces(c.North).Flag = state.Traces(c.East).Flag = TraceFlag::Skipped;
    }
    ui.AskOnPromptLine(loaded.message(), "");
    return false;
  }
  // A stop on the rotation screen counts as not yet processed, so the counter goes back as it does
  // for a stop before loading.
  if (!RotateToShScreen(ui, state, c, s)) {
    BackOne(state);
    return false;
  }
  return true;
}

bool LoadP(Ui& ui, KrvIntState& state, const std::string& station, EditPhase phase, Network net,
           EditedSeismogram& s) {
  const std::string component = ComponentOf(phase);
  const int k =
      FindTrace(state.Traces, state.Order, std::max(state.Counter, 1), station, component, net);
  if (k == 0) {
    NotFound(ui, station, net, component);
    return false;
  }
  Processing(ui, station, net, component);
  if (QuitPending(ui)) {
    BackOne(state);
    return false;
  }
  if (Status loaded = LoadPSeismogram(state.Store, state.Traces, k, phase, state.Defaults, s);
      !loaded) {
    ui.AskOnPromptLine(loaded.message(), "");
    return false;
  }
  return true;
}

}  // namespace

void ProcessSeismogram(Ui& ui, KrvIntState& state, const std::string& station, int menuPhase,
                       Network net) {
  ui.SafeLocate(20, 1);
  const EditPhase phase = PhaseOfMenu(menuPhase);
  // The name is brought to exactly four characters before the search: "abc" becomes "abc" and a
  // blank, and a longer name is cut.
  const std::string code = (station + "    ").substr(0, 4);
  EditedSeismogram s;
  const bool loaded = phase == EditPhase::LpSh ? LoadSh(ui, state, code, net, s)
                                               : LoadP(ui, state, code, phase, net, s);
  if (!loaded) return;
  // Editor holds references to s and state, so s must live until Run returns, which it does as a
  // local of this function.
  Editor(ui, state, s).Run();
}

}  // namespace krv
