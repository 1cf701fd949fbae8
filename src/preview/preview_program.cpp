// The menu of KRVPREV and its plot run on the screen.
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/helpers.h"
#include "launcher/startup.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "plotting/language_menu.h"
#include "plotting/letter_set.h"
#include "plotting/plot_file.h"
#include "plotting/plot_layout.h"
#include "plotting/screen_page.h"
#include "preview/krvprev.h"
#include "preview/preview_pages.h"
#include "shared/tokens.h"

namespace krv {
namespace preview {
namespace {

constexpr int kListColumns = 24;  // text columns of a line of the list
// The screen shows the list of traces at its left and the page right of
// it, from 0 to 225 mm across and 260 mm up (the top slot lies at 9.6 in,
// its largest sample 11.43 mm above), so that every slot is in view.
constexpr double kShownWidth = 225;
constexpr double kShownHeight = 260;

// With XMax 639 and 80 text columns the list takes 640 * 24 / 80 = 192 pixels. The max keeps a
// column count of 0 from dividing.
int ListPixels(const DisplayConfig& cfg) {
  return RoundHalfEven((cfg.XMax + 1.0) * kListColumns / std::max(cfg.TextCols, 1));
}

plot::ScreenScale PreviewScreenScale(const DisplayConfig& cfg) {
  const double aspect =
      (std::isfinite(cfg.AspectRatio) && cfg.AspectRatio > 0) ? cfg.AspectRatio : 1.0;
  plot::ScreenScale s;
  s.yMax = cfg.YMax;
  // The tighter direction sets the scale, so the page fits both ways. With XMax 639, YMax 479 and
  // aspect 1, the width allows 1.99 pixels a mm and the height 1.84, so 1.84 is used.
  s.pixelsPerMmX =
      std::min((cfg.XMax - ListPixels(cfg)) / kShownWidth, cfg.YMax / (kShownHeight * aspect));
  s.pixelsPerMmY = s.pixelsPerMmX * aspect;
  return s;
}

// A page that draws on another moved by dx mm to the right: the page on
// the screen, right of the list.
class ShiftedPage : public plot::Page {
 public:
  // Keeps a reference, so the inner page must outlive this one.
  ShiftedPage(plot::Page& inner, double dx) : inner_(inner), dx_(dx) {}

 protected:
  // Moves of the origin are dropped, which leaves dx_ as the only shift this page applies.
  void DoTranslate(double, double) override {}
  void DoMoveTo(double x, double y, int pen) override { inner_.MoveTo(x + dx_, y, pen); }
  void DoDrawTo(double x, double y, int pen) override { inner_.DrawTo(x + dx_, y, pen); }
  void DoDot(double x, double y, int pen) override { inner_.Dot(x + dx_, y, pen); }
  void DoPolyline(std::span<const float> x, std::span<const float> y, plot::LineType type,
                  double increment, int pen) override {
    // The caller's points are read-only and also go to the plot file, so the shift is made on a
    // copy.
    std::vector<float> moved(x.begin(), x.end());
    for (float& v : moved) v = static_cast<float>(v + dx_);
    inner_.Polyline(moved, y, type, increment, pen);
  }
  void DoCircle(double x, double y, double radius, double step, int pen) override {
    inner_.Circle(x + dx_, y, radius, step, pen);
  }
  void DoSymbol(bool filled, double x, double y, int code, double angle, double size) override {
    inner_.Symbol(filled, x + dx_, y, code, angle, size);
  }
  void DoScreenCircle(double x, double y, int pixels, int pen) override {
    inner_.ScreenCircle(x + dx_, y, pixels, pen);
  }
  void DoText(int font, double x, double y, std::string_view text, double angle,
              double size) override {
    inner_.Text(font, x + dx_, y, text, angle, size);
  }

 private:
  plot::Page& inner_;
  double dx_;
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Looks only behind the last separator: "run.1/quake" has no point in its name and still gets
// ".inv" in KeyInput.
bool HasPointInName(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\:");
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return last.find('.') != std::string_view::npos;
}

// Right-aligns. Text longer than the width is returned uncut, so a caller with a fixed column must
// cut it.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Holds the menu's settings and runs the option chosen. The settings last from one plot run to the
// next, while the pages and slots belong to a PreviewRun made anew for each plot.
class PreviewProgram {
 public:
  explicit PreviewProgram(Ui& ui) : ui_(ui), cfg_(ui.config) {}

  // The loop has no way out of its own: quitting leaves it by the ProgramExit exception. The menu
  // is drawn afresh each round, because an option may have changed a value or the screen mode.
  [[noreturn]] void Menu() {
    for (;;) {
      Draw();
      std::string answer;
      const int exitKey = ui_.InputChoice(14, 1, "Enter KEY for OPTION ", answer, "iontfxqp",
                                          {.stayAtEnd = false, .escAllowed = false});
      // Ctrl-C acts as Q. An empty answer becomes a space, which matches no action, so the menu
      // just comes back.
      const char k = exitKey == key::kCtrlC ? 'q' : (answer.empty() ? ' ' : answer[0]);
      for (const KeyAction& action : kKeys) {
        if (action.key == k) (this->*action.act)();
      }
    }
  }

 private:
  struct KeyAction {
    char key;
    void (PreviewProgram::*act)();
  };
  // A new option needs an entry here, its letter in the InputChoice list of Menu and a line in
  // Draw.
  static const KeyAction kKeys[8];

  void Draw() {
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(1, 13, true, "Menu", "Press Q to Quit");
    ui_.PrintAt(3, 3, "KEY  OPTION");
    ui_.PrintAt(3, 55, "VALUE");
    ui_.PrintMenuItem(5, 4, "I - Input file");
    ui_.PrintValueAt(5, 55, inputFile_);
    ui_.PrintMenuItem(6, 4, "O - Output file");
    ui_.PrintValueAt(6, 55, prefix_);
    ui_.PrintMenuItem(7, 4, "N - Number plots per page");
    ui_.PrintValueAt(7, 55, std::to_string(perPage_));
    ui_.PrintMenuItem(8, 4, "T - Time scale of plot (mm/min)");
    ui_.PrintValueAt(8, 55, std::to_string(timeScale_));
    ui_.PrintMenuItem(9, 4, "F - plot language");
    ui_.PrintValueAt(9, 55, plot::PlotLanguageText(static_cast<PlotLang>(language_)));
    ui_.PrintMenuItem(10, 4, "X/");
    ui_.PrintMenuItem(10, 6, "Q - Shell/Quit");
    ui_.PrintMenuItem(11, 4, "P - run plot");
  }

  // The settings change only once the name has been resolved, so Esc, an empty name or a file not
  // found leaves them as they were.
  void KeyInput() {
    std::string name = inputFile_;
    if (ui_.InputValue(0, 0, "Input file (.INV assumed)", name, 'a', 40) == key::kEsc) return;
    name = TrimString(name);
    if (name.empty()) return;
    if (!HasPointInName(name)) name += ".inv";
    std::string found;
    if (ui_.ResolveFileNameFrom(name, found, -1) != 0) return;
    inputFile_ = Upper(found);
    // The prefix follows the input file only while it is empty or still the starting value. After
    // QUAKE.INV it is QUAKE, and a later input file does not change it.
    if (prefix_.empty() || prefix_ == "KRVTEST") prefix_ = FnStripExt(inputFile_);
  }

  // A refused overwrite brings the question back. Esc or an empty prefix leaves the old one in
  // place.
  void KeyOutput() {
    for (;;) {
      std::string value = prefix_;
      if (ui_.InputValue(14, 1, "Output prefix for Plot (Esc to abort)", value, 'a', 40) ==
          key::kEsc) {
        return;
      }
      const std::string prefix = Upper(FnStripExt(TrimString(value)));
      if (prefix.empty()) return;
      if (ui_.OverwriteRefused(PreviewPager::FirstPageName(prefix))) continue;
      prefix_ = prefix;
      return;
    }
  }

  void KeyPerPage() {
    std::string answer = perPage_ > 10 ? "2" : "1";
    if (ui_.InputChoice(0, 0, "10 plots per page (1) or 20 (2)", answer, "12") == key::kEsc) return;
    perPage_ = answer == "1" ? 10 : 20;
  }

  void KeyTimeScale() {
    std::string value = std::to_string(timeScale_);
    if (ui_.InputValue(0, 0, "Plotting time scale in mm per minute (5-200)", value, 'i', 3) ==
        key::kEsc) {
      return;
    }
    // Text that is no number counts as 0 and so falls outside the range; the old scale then stays.
    const double v = LeadingNumber(value).value_or(0);
    if (v >= 5 && v <= 200) timeScale_ = static_cast<int>(v);
  }

  void KeyLanguage() {
    if (const std::optional<int> chosen = plot::AskPlotLanguage(ui_, language_))
      language_ = *chosen;
  }

  void KeyShell() { ui_.ShellToDos(); }
  void KeyQuit() { ui_.ConfirmQuit(); }

  void KeyPlot() {
    std::string input;
    // Resolved again for each run, because the starting name has never been through KeyInput and a
    // file may have gone since it was chosen.
    if (ui_.ResolveFileNameFrom(inputFile_, input, -1) != 0) return;
    PlotRun(input);
  }

  // The page file of the language, made anew when the language changes.
  plot::PlotFilePage& FilePage() {
    // The page object is kept between runs. The -1 that filePageLanguage_ starts with and the null
    // pointer both lead to a new one at first use.
    if (!filePage_ || filePageLanguage_ != language_) {
      filePage_ = plot::MakePlotFilePage(plot::PlotLanguageOf(language_), false);
      filePageLanguage_ = language_;
      filePage_->SetOrientation(false, 1.0);
    }
    return *filePage_;
  }

  void ShowFault(const Status& status) {
    if (!status) ui_.ShowMessageAndWait(" " + status.message());
  }

  void PlotRun(const std::string& input);

  Ui& ui_;
  DisplayConfig& cfg_;
  std::string inputFile_ = "KRVTEST.INV";
  std::string prefix_ = "KRVTEST";
  int perPage_ = 20;
  int timeScale_ = 50;  // mm per minute
  int language_ = 1;
  std::unique_ptr<plot::PlotFilePage> filePage_;
  int filePageLanguage_ = -1;
};

const PreviewProgram::KeyAction PreviewProgram::kKeys[8] = {
    {'i', &PreviewProgram::KeyInput},    {'o', &PreviewProgram::KeyOutput},
    {'n', &PreviewProgram::KeyPerPage},  {'t', &PreviewProgram::KeyTimeScale},
    {'f', &PreviewProgram::KeyLanguage}, {'x', &PreviewProgram::KeyShell},
    {'q', &PreviewProgram::KeyQuit},     {'p', &PreviewProgram::KeyPlot},
};

// One run over the file: pages on the screen and in their files.
class PreviewRun {
 public:
  // The members are built in the order of their declaration: scale_ before screen_ and shifted_,
  // and those before canvas_, which draws on shifted_ and the file at once. With 192 list pixels
  // at 1.84 pixels a mm the shift is about 104 mm. The time scale changes from mm a minute to mm a
  // second, 50 becoming 0.833.
  PreviewRun(Ui& ui, plot::PlotFilePage& file, const plot::LetterSet* letters, int perPage,
             int timeScale, const std::string& prefix, std::string input)
      : ui_(ui),
        file_(file),
        scale_(PreviewScreenScale(ui.config)),
        screen_(ui.console.screen(), letters, scale_, ui.config.GraphColours),
        shifted_(screen_, ListPixels(ui.config) / scale_.pixelsPerMmX),
        canvas_(shifted_, file_, letters),
        perPage_(perPage),
        timeScale_(timeScale / 60.0),
        pager_(perPage, prefix),
        input_(std::move(input)) {}

  // Takes items until the end, a fault or a full page z. The lines must stay alive throughout,
  // since the reader only refers to them.
  void Run(const std::vector<std::string>& lines) {
    PreviewReader reader(lines, input_);
    ui_.SetScreenMode(ui_.config.ScreenType);
    for (;;) {
      PreviewTrace trace;
      Status fault;
      const PreviewReader::Item item = reader.Next(trace, fault);
      if (item == PreviewReader::Item::End) {
        // The page is closed before the fault is shown, so the traces read ahead of a bad
        // seismogram keep their plot file.
        ClosePage();
        Report(fault);
        return;
      }
      if (item == PreviewReader::Item::EmptySlot) {
        if (pager_.EmptySlot()) ClosePage();
        continue;
      }
      const std::optional<PreviewPager::Placed> placed = pager_.Trace();
      // No page needs closing here: the pager gives nothing only when none is open, and page z was
      // closed when it filled.
      if (!placed) {
        Report(
            Status::Fail("Page z is full: the traces after it get no page (name the rest "
                         "with another output prefix)"));
        return;
      }
      Draw(trace, *placed);
    }
  }

 private:
  void OpenPage() {
    // Run has already set the mode for the first page.
    if (pager_.Page() > 1) ui_.SetScreenMode(ui_.config.ScreenType);
    const DisplayConfig& cfg = ui_.config;
    // The clip keeps traces that reach left of the page out of the list.
    screen_.SetClip(ListPixels(cfg), 0, cfg.XMax, cfg.YMax);
    ui_.PrintAt(1, 1, "Output file " + pager_.FileName());
    file_.Open(pager_.FileName());
    file_.WriteHeader();
    // Sent to the file page directly, not through the canvas, so the screen keeps its origin.
    file_.Translate(kPageOffset, kPageOffset);
  }

  void ClosePage() {
    // Lets Run call this at the end whether or not a page is open, as with a file without
    // seismograms.
    if (!file_.IsOpen()) return;
    Report(file_.Close());
    ui_.console.Linger();
  }

  void Report(const Status& status) {
    if (status) return;
    ui_.ShowMessageAndWait(" " + status.message());
  }

  void Draw(const PreviewTrace& trace, const PreviewPager::Placed& placed) {
    if (placed.newPage) OpenPage();
    // Row 1 holds the file name and the last row the truncation message, so slot 1 goes to row 2
    // and the slots that do not fit share the last row but one.
    const int row = std::min(1 + placed.slot, ui_.config.TextRows - 1);
    // The parts come to 4 + 3 + 5 + 1 + 1 + 9 = 23 characters, which stays within the 24 columns
    // of the list.
    ui_.PrintAt(row, 1,
                (trace.station + "    ").substr(0, 4) + Padded(std::to_string(placed.slot), 3) +
                    Padded(std::to_string(trace.samples.size()), 5) + " " + trace.PhaseLetter() +
                    Padded(FnStr(trace.gain), 9).substr(0, 9));
    if (trace.truncated) {
      ui_.PrintAt(ui_.config.TextRows, 1,
                  "record " + trace.station + trace.PhaseLetter() + " truncated");
    }
    const SlotOrigin at = SlotOriginOf(placed.slot);
    DrawPreviewTrace(canvas_, trace, at, timeScale_, TraceLength(perPage_));
    // The ticks use the pick and sample interval of the page's first trace, so they are drawn
    // along with it rather than when the page ends.
    if (placed.firstOnPage) {
      FinishPreviewPage(
          canvas_, trace, at, timeScale_,
          {ui_.config.ProgramTitle, ui_.console.clock().Now().date, input_, pager_.Page()});
    }
    file_.Stroke();
    ui_.console.Working();
    if (placed.pageEnds) ClosePage();
  }

  Ui& ui_;
  plot::PlotFilePage& file_;
  plot::ScreenScale scale_;
  plot::ScreenPage screen_;
  ShiftedPage shifted_;
  plot::PlotCanvas canvas_;
  int perPage_;
  double timeScale_;  // mm/s
  PreviewPager pager_;
  std::string input_;
};

void PreviewProgram::PlotRun(const std::string& input) {
  std::vector<std::string> lines;
  if (Status read = files::ReadLines(input, lines); !read) {
    ShowFault(read);
    return;
  }
  plot::LetterSet letters;
  const Status loaded = letters.Load(cfg_.ProgramDir + std::string(plot::kLetterSetFile));
  // Without the letters the run still goes ahead, with a null letter set.
  if (!loaded) ShowFault(Status::Fail(loaded.message() + "; text is not shown on the screen"));
  // The lines, the letters and the file page outlive the run, which holds only references and
  // pointers to them.
  PreviewRun run(ui_, FilePage(), loaded ? &letters : nullptr, perPage_, timeScale_, prefix_,
                 input);
  run.Run(lines);
}

}  // namespace
}  // namespace preview

void RunKrvPrev(Console& console) {
  // Ui and the program keep references to this, so it is declared first and destroyed last.
  DisplayConfig config;
  Ui ui(console, config);
  StartEntryProgram(ui, "KRVPREV", "");
  ui.PrintAt(13, 3, "Setting up..");
  ui.PressAnyKeyAt(13, 3);
  preview::PreviewProgram program(ui);
  program.Menu();
}

}  // namespace krv
