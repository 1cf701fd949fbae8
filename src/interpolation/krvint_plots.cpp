/*
 * Draws traces as pages of small slots or as one large plot, and lists the input set as text. Both
 * paged plots turn their own trace records into PageTrace, take the geometry from PageFrame and
 * share PlotTraceOnScreen, so a change to any of these affects both. They ask for the page length
 * in text mode first and switch to graphics mode once the input is chosen. PlotTraceWithHeader
 * instead hands back its EditPlotFrame, with which a caller can place further marks on the same
 * axes. Sample numbers and trace positions count from 1 here, while the spans are indexed from 0.
 */
#include "interpolation/krvint_plots.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/helpers.h"
#include "formats/inv_file.h"
#include "interpolation/krvint_input.h"
#include "interpolation/plot_coordinates.h"
#include "mainmenu/line_input.h"
#include "mainmenu/small_routines.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "shared/tokens.h"

namespace krv {
namespace {

// StartPage spells this interval out as text, so the two must change together.
constexpr float kTicSeconds = 5;

int Nearest(double v) { return RoundHalfEven(v); }

// A number as the header prints it: one decimal, a blank before a positive one.
std::string HeaderNumber(double v) {
  return (v < 0 ? "" : " ") + ShortestText(FnRound(v, 1)) + " ";
}

// The fields carry no leading zeros: 1 h 2 min 3.5 s reads 1:2:3.5.
std::string ClockText(double t) {
  const HoursMinutesSeconds hms = SplitSeconds(t);
  return std::to_string(hms.hours) + ":" + std::to_string(hms.minutes) + ":" +
         ShortestText(FnRound(hms.seconds, 1));
}

// The whole part of the largest absolute sample, with the blank of its sign.
std::string AmplitudeText(float amax) { return " " + FnStr(std::floor(amax)); }

bool EscPending(Ui& ui) { return ui.FnEscPressed(); }

// A page of up to 7 traces (4 on EGA): the slot geometry.
struct PageFrame {
  int XMax = 639, YMax = 479, TextRows = 30, TextCols = 80;
  // X divides by this, so it must be above 0; AskPlotLength lets no other value through.
  float Length = 60;  // s across the page
  int Slots() const;
  int Margin() const { return Nearest(10.0 * XMax / TextCols); }
  // Time 0 falls on the margin, which leaves ten text columns for the label, and Length falls on
  // XMax. With the defaults the margin is 80, and 15 s gives 80 + 15 * 559 / 60 = 219.75, column
  // 220.
  int X(float t) const {
    return Nearest(Margin() + t * static_cast<double>(XMax - Margin()) / Length);
  }
  // Slots count from 1 and lie 3/25 of the screen height apart, the same pitch as LabelRow, so
  // labels stay beside their traces. With YMax 479, slots 1 and 2 have their zero lines at 29 and
  // 86.
  int ZeroLine(int k) const { return Nearest((k - 1) * 3.0 * YMax / 25 + 0.06 * YMax); }
  int LabelRow(int k) const { return Nearest((3.0 * k - 3) * TextRows / 25 + 1); }
  // The largest sample reaches 0.06 of the height, half the slot pitch, so neighbouring traces can
  // meet but hardly overlap. Here amax must not be 0.
  int Y(int k, float a, float amax) const { return Nearest(ZeroLine(k) - 0.06 * YMax * a / amax); }
  int screenType = 4;
};

int PageFrame::Slots() const { return screenType == 2 ? 4 : 7; }

PageFrame PageOf(const Ui& ui, float length) {
  PageFrame p;
  p.XMax = ui.config.XMax;
  p.YMax = ui.config.YMax;
  p.TextRows = ui.config.TextRows;
  p.TextCols = ui.config.TextCols;
  p.Length = length;
  p.screenType = ui.config.ScreenType;
  return p;
}

// Samples is a view that owns nothing: the trace or loaded span behind it must live until the slot
// is drawn.
struct PageTrace {
  std::string Label;
  float Distance = 0, Azimuth = 0;
  float Dt = 1;
  int Pick = 1;
  std::span<const float> Samples;
  float AMax = 1;
};

void StartPage(Ui& ui, const PageFrame& p, const std::string& prefix) {
  ui.ClearScreen();
  ui.PrintAt(p.TextRows - 1, 1, "Plot file: " + prefix + "    Tics: 5s");
  ui.PrintPromptAt(p.TextRows - 1, p.TextCols - 20, "Press Esc to quit");
}

// A trace of amplitude 0 leaves its slot empty.
void PlotTraceOnScreen(Ui& ui, const PageFrame& p, int slot, const PageTrace& t) {
  // This has to precede any call of Y, which divides by AMax. An empty trace also ends here, since
  // AbsMax gives 0 for it.
  if (!(t.AMax > 0)) return;
  const int data = ui.config.GraphColours[1], other = ui.config.GraphColours[2];
  const int row = p.LabelRow(slot);
  ui.PrintAt(row, 1, t.Label);
  const std::string where = FormatTemplate("###/###", {static_cast<double>(Nearest(t.Distance)),
                                                       static_cast<double>(Nearest(t.Azimuth))})
                                .text;
  ui.PrintAt(row + 1, 1, where);
  const int pickX = p.X(static_cast<float>(t.Pick) * t.Dt);
  // A pick off the page or outside the samples loses its marker, but the trace is still drawn. The
  // range test also protects the sample access below.
  if (pickX >= 1 && pickX <= p.XMax && t.Pick >= 1 &&
      t.Pick <= static_cast<int>(t.Samples.size())) {
    const float a = t.Samples[static_cast<std::size_t>(t.Pick - 1)];
    ui.DrawLine(pickX, p.Y(slot, a + t.AMax / 3, t.AMax), pickX, p.Y(slot, a - t.AMax / 3, t.AMax),
                other);
  }
  bool first = true;
  for (std::size_t j = 0; j < t.Samples.size(); ++j) {
    const int x = p.X(static_cast<float>(j + 1) * t.Dt);
    // A trace longer than the page is cut at the right edge, not continued on another page.
    if (x < 1 || x > p.XMax) continue;
    const int y = p.Y(slot, t.Samples[j], t.AMax);
    // LineTo is given no starting point, so the first visible sample is set as a point; otherwise
    // the line would have no defined start on this trace.
    if (first) {
      ui.PlotPoint(x, y, data);
      first = false;
    } else {
      ui.LineTo(x, y, data);
    }
  }
  for (float tic = 0; tic <= p.Length; tic += kTicSeconds) {
    ui.PlotPoint(p.X(tic), p.ZeroLine(slot), other);
  }
}

float AbsMax(std::span<const float> x) {
  float m = 0;
  for (float v : x) m = std::max(m, std::fabs(v));
  return m;
}

// The length of the pages, typed; 0 or less (or nothing) gives up.
std::optional<float> AskPlotLength(Ui& ui) {
  ui.SetScreenMode(0);
  const std::optional<double> length =
      AskNumber(ui, 1, 1, "Enter length of seismogram in seconds to be plotted ");
  if (!length || *length <= 0) return std::nullopt;
  return static_cast<float>(*length);
}

// After a page: false when the user pressed Esc.
bool NextPage(Ui& ui, int row, int col) {
  ui.PrintPromptAt(row, col, "Press any key... ");
  return ui.console.WaitKey() != key::kEsc;
}

// The .INV file typed, or nothing for q.
std::optional<std::string> AskInvFile(Ui& ui, KrvIntState& state) {
  for (;;) {
    ui.SafeLocate(0, 1);
    ui.console.screen().NewLine();
    ui.PrintAt(0, 1, " Default name is " + state.InputPrefix + ".INV");
    ui.console.screen().NewLine();
    std::string name =
        AskLine(ui, 0, 1, "Enter input file (.INV assumed, CR for default, q to quit) ");
    // A file named just q can still be chosen by typing its extension.
    if (name == "q" || name == "Q") return std::nullopt;
    if (name.empty()) name = state.InputPrefix;
    name = FnAddExt(name, "INV");
    std::string resolved;
    // The prefix changes only after the name resolves, so a failed try keeps the old default. It
    // then serves as the next default and in the page footer.
    if (ui.ResolveFileNameFrom(name, resolved, -1) == 0) {
      state.InputPrefix = FnStripExt(resolved);
      return resolved;
    }
  }
}

}  // namespace

// Times outside T0..T1 give columns outside 0..XMax, so callers clamp where that matters. With T0
// 100, T1 160 and XMax 639, time 115 gives 159.75, column 160.
int EditPlotFrame::TimeToPixel(float t) const {
  const double t1 = T1 > T0 ? T1 : T0 + 1.0;  // a span of no length counts as one second
  return FnTimeToPixel(t, T0, t1, XMax);
}

// A trace of zeros is divided by 1 and lies flat on the zero line. With Y0 240 and HalfHeight 100,
// the largest positive sample lands on row 160.
int EditPlotFrame::FnAmplitudeToPixel(float a) const {
  return Nearest(Y0 - 0.8 * HalfHeight * a / (AMax > 0 ? AMax : 1));
}

// The screen is not cleared here, so several traces can be stacked by giving each its own zero
// line. Times come from s by sample index, so x must start at s.T0 and have the interval s.Dt,
// even when it is not s.X itself.
EditPlotFrame PlotTraceWithHeader(Ui& ui, const EditPlotRequest& request, const EditedSeismogram& s,
                                  const Vector1<float>& x, double originSeconds) {
  const int data = ui.config.GraphColours[1], other = ui.config.GraphColours[2];
  EditPlotFrame f;
  f.T0 = s.T0;
  f.T1 = s.T1;
  f.XMax = ui.config.XMax;
  f.Y0 = request.ZeroLine;
  f.HalfHeight = request.HalfHeight;
  for (double tic = s.T0; f.TimeToPixel(static_cast<float>(tic)) < f.XMax; tic += kTicSeconds) {
    ui.PlotPoint(f.TimeToPixel(static_cast<float>(tic)), f.Y0, other);
  }
  // The scale must be set before the first amplitude is converted. It covers all of x, not just
  // the window First..Last.
  f.AMax = PeakAmplitude(x, 1, x.size());
  std::string title = request.Title;
  if (request.LabelRow == 1) {
    title += " Del:" + HeaderNumber(s.Distance) + "Az:" + HeaderNumber(s.Azimuth) +
             "Baz:" + HeaderNumber(s.BackAzimuth) + "Amax:" + AmplitudeText(f.AMax) +
             " Start time: " + ClockText(s.T0 + originSeconds);
  }
  ui.PrintAt(request.LabelRow, 1, title);
  const auto point = [&](int i) {
    return std::pair{f.TimeToPixel(s.FnSampleTime(i)), f.FnAmplitudeToPixel(x(i))};
  };
  for (int i = 1; i <= x.size(); ++i) {
    const auto [px, py] = point(i);
    if (i == 1) {
      ui.PlotPoint(px, py, data);
    } else {
      ui.LineTo(px, py, data);
    }
  }
  // An empty trace must skip this, because std::clamp needs an upper bound no lower than 1.
  if (request.Markers && x.size() > 0) {
    const int h = Nearest(ui.config.YMax / 10.0);
    // Each marker ends on its sample; a negative offset starts it above, a positive one below.
    // With YMax 479, h is 48: the pick line starts 96 pixels above, the cursor 48 below and the
    // window ends 48 above.
    const auto mark = [&](int i, int from) {
      const auto [px, py] = point(std::clamp(i, 1, x.size()));
      ui.DrawLine(px, py + from, px, py, other);
    };
    mark(s.Pick, -2 * h);
    mark(s.Cursor, h);
    mark(s.First, -h);
    mark(s.Last, -h);
  }
  // An arrival outside the plotted span is shown at the nearer edge.
  const int predicted = std::clamp(f.TimeToPixel(s.Predicted), 1, f.XMax);
  ui.DrawCircle(predicted, f.Y0, 3, other);
  return f;
}

void PlotInvFile(Ui& ui, KrvIntState& state) {
  const std::optional<float> length = AskPlotLength(ui);
  if (!length) return;
  const std::optional<std::string> name = AskInvFile(ui, state);
  if (!name) return;
  std::vector<std::string> lines;
  InvFile file;
  InvReadNotes notes;
  Status read = files::ReadLines(*name, lines);
  if (read) read = ReadInvFile(lines, *name, file, 0, &notes);
  // A damaged file shows the seismograms before the damage, then where and
  // why the reading stopped.
  if (!read) file.Traces = std::move(notes.ReadBeforeFault);
  if (!read && file.Traces.empty()) {
    ui.AskOnPromptLine(read.message(), "");
    return;
  }
  // Graphics mode waits until there is something to draw, so the failure message above comes
  // before the switch.
  ui.SetScreenMode(ui.config.ScreenType);
  const PageFrame page = PageOf(ui, *length);
  std::size_t next = 0;
  while (next < file.Traces.size()) {
    for (int slot = 1; slot <= page.Slots() && next < file.Traces.size(); ++slot) {
      if (EscPending(ui)) return;
      const InvTrace& t = file.Traces[next++];
      const std::optional<Pdt> pdt = InvTracePdt(t.PhaseCode, t.Instrument);
      PageTrace p;
      p.Label = t.Station + " " + FnTypeName(pdt ? Code(*pdt) : 0) + MotionLetter(t.Motion);
      p.Distance = t.Distance;
      p.Azimuth = t.Azimuth;
      // The interval in the file wins, then the default of the trace's type, then 0.5 s when the
      // type is unknown.
      p.Dt = t.SampleInterval > 0 ? t.SampleInterval : (pdt ? InvDefaultDt(*pdt) : 0.5f);
      p.Pick = t.PickSample;
      p.Samples = t.Samples;
      p.AMax = AbsMax(t.Samples);
      if (slot == 1) StartPage(ui, page, state.InputPrefix);
      PlotTraceOnScreen(ui, page, slot, p);
    }
    // After the last readable trace the fault message takes the place of the usual key prompt.
    if (!read && next == file.Traces.size()) {
      ui.AskOnPromptLine(read.message(), "");
      return;
    }
    if (!NextPage(ui, page.TextRows - 1, 60)) return;
  }
}

// The length is asked before SelectInputFiles works on the state, so giving up there leaves the
// current input set as it was.
void PlotInputTraces(Ui& ui, KrvIntState& state) {
  const std::optional<float> length = AskPlotLength(ui);
  if (!length) return;
  SelectInputFiles(ui, state);
  ui.SetScreenMode(ui.config.ScreenType);
  const PageFrame page = PageOf(ui, *length);
  int position = 0;
  const int count = state.Traces.size();
  while (position < count) {
    for (int slot = 1; slot <= page.Slots() && position < count; ++slot) {
      if (EscPending(ui)) return;
      // Traces are taken in processing order: Order turns a position into an index of Traces.
      const TraceInfo& t = state.Traces(state.Order(++position));
      // Intervals for the other networks are fixed here and do not follow state.Defaults.
      const float dt = t.Net == Network::Gdsn ? t.Dt : (t.Component == "spz" ? 0.3f : 1.0f);
      LoadedSpan span;
      if (Status loaded = state.Store.LoadTrace(t, t.StartTime, t.EndTime, dt, span); !loaded) {
        ui.AskOnPromptLine(loaded.message(), "");
        return;
      }
      PageTrace p;
      p.Label = t.Station + " " + t.Component + " " + NetworkName(t.Net) + MotionLetter(t.Motion);
      p.Distance = t.Distance;
      p.Azimuth = t.Azimuth;
      p.Dt = dt;
      // Both ends of the span count: 10 to 70 s at 1 s makes 61 samples, fewer if less was loaded.
      const int n = std::min(Nearest((t.EndTime - t.StartTime) / dt + 1), span.X.size());
      // With a start of 10 s and an interval of 1 s, an arrival at 25 s is sample 16. The inner
      // max keeps the clamp bounds in order when n is 0 or 1.
      p.Pick = std::clamp(Nearest((t.Predicted - t.StartTime) / dt) + 1, 1, std::max(n - 1, 1));
      p.Samples = span.X.Span(1, n);
      p.AMax = AbsMax(p.Samples);
      if (slot == 1) StartPage(ui, page, state.InputPrefix);
      PlotTraceOnScreen(ui, page, slot, p);
    }
    if (!NextPage(ui, page.TextRows - 1, page.TextCols - 20)) return;
  }
}

void ListSeismograms(Ui& ui, const KrvIntState& state) {
  constexpr int kRowsPerColumn = 22;
  const auto pageHead = [&] {
    ui.SetScreenMode(0);
    ui.PrintAt(ui.config.TextRows - 1, 1, "FLAG: w=written, s=skipped");
    ui.PrintPromptAt(ui.config.TextRows - 1, 40, "Press any key...");
  };
  pageHead();
  const int count = state.Traces.size();
  int slot = 0;
  for (int position = 1; position <= count; ++position) {
    // The wait comes when a 45th entry needs room, so exactly 44 entries make one page and one key
    // press.
    if (slot == 2 * kRowsPerColumn) {
      ui.console.WaitKey();
      pageHead();
      slot = 0;
    }
    // Slots 0 to 21 fill the left column from row 2; slot 22 starts the right one, again at row 2.
    const int column = slot < kRowsPerColumn ? 1 : 41;
    const int row = slot % kRowsPerColumn + 2;
    if (slot % kRowsPerColumn == 0) ui.PrintAt(1, column, "N F STA   PHS  TYPE DEL  AZ");
    const TraceInfo& t = state.Traces(state.Order(position));
    // Stars of the same width replace a number that FormatFixed does not return, which keeps the
    // columns aligned.
    const std::string entry = FormatFixed(position, 2, -1).value_or("**") + FlagText(t.Flag) +
                              t.Station + "  " + t.Component + "  " +
                              FormatText(NetworkName(t.Net), 4) +
                              FormatFixed(Nearest(t.Distance), 4, -1).value_or("****") +
                              FormatFixed(Nearest(t.Azimuth), 4, -1).value_or("****");
    ui.PrintValueAt(row, column, entry);
    ++slot;
  }
  ui.console.WaitKey();
}

}  // namespace krv
