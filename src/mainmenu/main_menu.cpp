/*
 * Runs the main menu as a loop of drawing and one key: the screen is built from the common block,
 * a key is read, and its handler either works within the menu or names the program to go to next.
 * Drawing comes first because it also works out which keys the prompt accepts and whether
 * iterating is allowed. A table ties letters to handlers, and a handler that returns no program
 * brings the menu up again. The key is left in the common block before its handler runs, so
 * hand-overs to the same program still carry their difference. RunKrvMen1 settles the current
 * source before the loop, and skips the loop on a first pass without a parameter file.
 */
#include "mainmenu/main_menu.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "common/helpers.h"
#include "common/tensor.h"
#include "mainmenu/main_menu_text.h"
#include "mainmenu/model_menu.h"
#include "mainmenu/prm_writer.h"
#include "mainmenu/realign_screen.h"
#include "mainmenu/screen_plot.h"
#include "mainmenu/statistics.h"
#include "mainmenu/stf.h"
#include "shared/ui.h"

namespace krv {
namespace {

constexpr int kFirstPassKey = 'c';       // the inversion parameter menu
constexpr double kTraceRounding = 1e-6;  // of a tensor of unit scalar moment

// What a key leaves behind: nothing (the menu is drawn again) or a hand-over.
using Outcome = std::optional<ChainProgram>;

class MainMenu {
 public:
  MainMenu(Ui& ui, ChainCommon& common) : ui_(ui), c_(common) {}

  // DrawMain sets keys_ and iterateAllowed_, which the prompt and the options screen use, so it
  // has to run before each ReadAndAct here.
  ChainProgram Run() {
    for (;;) {
      DrawMain();
      if (Outcome next = ReadAndAct(24, false)) return *next;
    }
  }

 private:
  struct KeyAction {
    char key;
    Outcome (MainMenu::*act)();
  };
  static std::span<const KeyAction> Keys();

  int Current() const { return c_.inversion.CurrentSource; }
  // Sources count from 1. The index is not checked here: RunKrvMen1 clamps CurrentSource before
  // the loop, and the digit keys stay within SourceCount.
  Source& CurrentSourceRecord() { return c_.sources(Current()); }

  // Drawing ---------------------------------------------------------------

  void DrawMain() {
    const bool tensor = c_.inversion.MomentTensorMode;
    ui_.SetScreenMode(0);
    ui_.DrawScreenFrame(
        1, 19, true,
        std::string("MAIN MENU FOR ") + (tensor ? "MOMENT TENSOR" : "DOUBLE COUPLE") + " MODEL",
        "Press O for full OPTION list");
    ui_.PrintAt(3, 2, "I/O file prefix  ");
    ui_.PrintValueAt(3, 19, "<" + c_.data.IoPrefix + ">");
    ui_.PrintAt(4, 2, "Source (subevent) number ");
    ui_.PrintValueAt(4, 27, IntegerText(Current()));
    ui_.PrintAt(4, 32, "of");
    ui_.PrintValueAt(4, 35, IntegerText(c_.inversion.SourceCount));
    ui_.PrintAt(5, 2, "Number of time function elements (NTAU) =");
    ui_.PrintAt(6, 2, "Length of time function elements (TAU0) =");
    ui_.PrintValueAt(6, 43, " " + FnStr(c_.inversion.Tau));
    DrawModel();
    // Printed after DrawModel, so that it is the count as NormaliseStf leaves it.
    ui_.PrintValueAt(5, 43, IntegerText(CurrentSourceRecord().NTau));
    DrawResults();
    DrawTTest();
    DrawOptionLines();
    if (stfReset_) {
      ui_.UseColourMessage();
      ui_.PrintAt(23, 1, StfResetNote(Current()));
      ui_.UseColourNormal();
    }
  }

  void DrawModel() {
    Source& source = CurrentSourceRecord();
    // One call serves two places: the duration goes into the model line, and the reset flag makes
    // DrawMain add its note in row 23.
    const StfMeasure stf = NormaliseStf(false, c_.inversion.Tau, source);
    stfReset_ = stf.reset;
    // Worked out again at each drawing, since a digit, the toggle or the model menu may have
    // changed the source or the mode.
    iterateAllowed_ = IterateAllowed(c_);
    ui_.PrintAt(8, 2, ModelHeads(c_.inversion.MomentTensorMode));
    ui_.PrintAt(9, 2, "Model ");
    ui_.PrintValueAt(9, 8, ModelLine(c_, Current(), stf.duration));
    ui_.PrintAt(10, 2, "Errors");
    if (c_.inversion.MomentTensorMode) {
      TensorParts parts = TensorIsoDev(source.SourceParams);
      // What single precision leaves of the trace of a double couple is no isotropic part.
      if (std::fabs(parts.Isotropic) < kTraceRounding) parts.Isotropic = 0;
      // Drawing stores this in the source, not just on the screen: ToggleSourceModel divides it by
      // Moment to recover the isotropic part. With Moment 2E+18 and a part of 0.1 it is 2E+17; a
      // part below kTraceRounding has become 0 by now.
      source.IsotropicMoment = static_cast<float>(source.Moment * parts.Isotropic);
      ui_.PrintAt(11, 59, "Deviatoric=");
      ui_.PrintValueAt(11, 70, FillTemplate(FnFmtE(6, 3), source.Moment * parts.Deviatoric));
      ui_.PrintAt(12, 60, "Isotropic=");
      ui_.PrintValueAt(12, 70, FillTemplate(FnFmtE(6, 3), source.IsotropicMoment));
    }
  }

  void DrawResults() {
    ui_.PrintAt(12, 2, "MODEL VARIANCES: Unwtd=          Wtd=");
    ui_.PrintAt(14, 2, VarianceHeads(c_));
    ui_.PrintAt(15, 2, "Data ");
    ui_.PrintAt(16, 2, "R/D %");
    // The heads above stay on the screen; without results that fit the mode shown, only the values
    // are left out.
    if (!ResultsShown(c_)) return;
    const InversionSettings& inv = c_.inversion;
    ui_.PrintValueAt(10, 8, ErrorLine(c_, Current()));
    ui_.PrintValueAt(12, 25, ScaledVariance(inv.UnweightedVariance, inv.VarianceScale));
    ui_.PrintValueAt(12, 39, ScaledVariance(inv.WeightedVariance, inv.VarianceScale));
    ui_.PrintValueAt(15, 8, DataVarianceLine(c_));
    ui_.PrintValueAt(16, 8, RatioLine(c_));
  }

  void DrawTTest() {
    ui_.PrintAt(18, 2, "T-test:");
    if (!c_.inversion.TTestOn) {
      ui_.PrintValueAt(18, 10, "OFF");
      return;
    }
    const TTestResult t =
        TTestStatistics(c_.seis, c_.data.StationCount, c_.inversion.VarianceScale);
    ui_.PrintAt(18, 10, "DOF=");
    // Degrees of freedom are one less than the count, but 0 rather than -1 when there are no
    // values.
    ui_.PrintValueAt(18, 14, IntegerText(t.n > 0 ? t.n - 1 : 0));
    // Position 0, 0 carries on from the cursor, so the order of these calls is the order of the
    // pieces along row 18.
    ui_.PrintAt(0, 0, " Mean Dif= ");
    ui_.PrintValueAt(0, 0, FillTemplate(FnFmtE(5, 3), t.mean));
    ui_.PrintAt(0, 0, "  SD Dif= ");
    ui_.PrintValueAt(0, 0, FillTemplate(FnFmtE(5, 3), t.sd));
    ui_.PrintAt(0, 0, "  t=");
    ui_.PrintValueAt(0, 0, FillTemplate(FnFmtF(5, 2), t.t));
  }

  void DrawOptionLines() {
    ui_.PrintPromptAt(20, 1, "OPTIONS:");
    ui_.PrintMenuItem(20, 10, "A-summary");
    ui_.PrintMenuItem(20, 22, "M-model menu");
    ui_.PrintMenuItem(20, 38, "C-inversion menu");
    ui_.PrintMenuItem(20, 55, "S-screen plot");
    ui_.PrintAt(21, 10, "I-iterate");
    ui_.PrintMenuItem(21, 22, "F-focal spheres");
    ui_.PrintMenuItem(21, 38, "L-station menu");
    ui_.PrintMenuItem(21, 55, "W-write .PRM file");
    ui_.PrintMenuItem(22, 2, "Q-quit");
    ui_.PrintMenuItem(22, 10, "P-plot menu");
    ui_.PrintMenuItem(22, 22, "X-DOS shell");
    ui_.PrintMenuItem(22, 38, "Z-setup menu");
    ui_.PrintMenuItem(22, 55, c_.inversion.MomentTensorMode ? "T-DC analysis" : "T-MT analysis");
    const int sources = c_.inversion.SourceCount;
    if (sources >= 2) ui_.PrintMenuItem(23, 55, "#-event shown(1-" + std::to_string(sources) + ")");
    // The item was printed plain above; its letter gets the key colour only when the key is
    // accepted. MainMenuKeys below takes the same flag, so the look and the accepted keys agree.
    if (iterateAllowed_) ui_.PrintPromptAt(21, 10, "I");
    keys_ = MainMenuKeys(iterateAllowed_, sources);
  }

  void DrawOptionsScreen() {
    ui_.ClearScreen();
    ui_.DrawScreenFrame(1, 22, true, "MAIN MENU OPTIONS", "Press Esc to return to MAIN MENU");
    ui_.PrintAt(3, 3, "KEY    OPTION DESCRIPTION");
    const char* items[] = {
        "A - Send solution summary information to file or printer",
        "B - Generate arrival time data file",
        "C - Change inversion parameters (INVERSION PARAMETER MENU)",
        "D - Generate output .INV file of synthetics or residuals",
        "F - Plot focal spheres and source time functions on screen",
        "I - Iterate and generate synthetic seismograms",
        "L - List and change seismogram weights, windows, polarity",
        "M - Change model parameters (MODEL MENU)",
        "P - Generate plot file for hardcopy (PLOT MENU)",
        "Q - Quit program",
        "R - Realign and adjust data window of seismograms",
        "S - Plot seismograms on screen",
        c_.inversion.MomentTensorMode ? "T - Toggle to Double Couple Analysis"
                                      : "T - Toggle to Moment Tensor Analysis",
        "V - View response functions and elementary seismograms",
        "W - Write parameter file",
        "X - Shell (run DOS commands)",
        "Z - Change structure, TAU, data file, t* (return to SETUP MENU)",
    };
    // The items fill rows 4 to 20 in list order, which puts I, the sixth, in row 9, and the # line
    // in row 21 below them. Adding or moving an item means adjusting these fixed rows.
    int row = 4;
    for (const char* item : items) ui_.PrintMenuItem(row++, 4, item);
    if (!iterateAllowed_) ui_.PrintAt(9, 4, "I");
    const int sources = c_.inversion.SourceCount;
    ui_.PrintAt(21, 4, "# - Change source (subevent) displayed in menus");
    if (sources >= 2) {
      ui_.PrintAt(0, 0, " (range 1-" + std::to_string(sources) + ")");
      ui_.PrintPromptAt(21, 4, "#");
    }
    keys_ = MainMenuKeys(iterateAllowed_, sources);
  }

  // Keys ------------------------------------------------------------------

  // One key from the prompt and what it does. Codes outside a..z ask again.
  Outcome ReadAndAct(int promptRow, bool escAllowed) {
    // The loop repeats only for answers that are neither a letter nor a valid source digit; the
    // other paths return.
    for (;;) {
      c_.config.ClockRow = 2;
      c_.config.ClockCol = 61;
      std::string answer;
      const int exitKey = ui_.InputChoice(
          promptRow, 1, "Enter KEY for option ", answer, keys_,
          {.stayAtEnd = false, .escAllowed = escAllowed, .clearAfter = true, .ctrlCEnds = true});
      // The clock position is set only for the wait at the prompt and withdrawn before a handler
      // draws its own screen.
      c_.config.ClockRow = 0;
      if (exitKey == key::kEsc) return std::nullopt;
      // Ctrl-C takes the path of q and so meets the same question before leaving. An empty answer
      // becomes a blank, which the a..z test below sends back to the prompt.
      const char k = exitKey == key::kCtrlC ? 'q' : (answer.empty() ? ' ' : answer[0]);
      // Stored before the handler runs, because a hand-over returns only the program and not the
      // key that chose it.
      c_.protocol.LastMenuKey = static_cast<unsigned char>(k);
      // With three sources, 3 selects source 3 and the menu is drawn for it, while 4 fails this
      // test and the next one and is asked for again.
      if (k >= '1' && k <= '9' && k - '0' <= c_.inversion.SourceCount) {
        c_.inversion.CurrentSource = k - '0';
        return std::nullopt;
      }
      if (k < 'a' || k > 'z') continue;
      for (const KeyAction& action : Keys()) {
        if (action.key == k) return (this->*action.act)();
      }
      // A letter without an entry in the table just has the menu drawn again.
      return std::nullopt;
    }
  }

  // Seven letters of the table end here; LastMenuKey is what tells them apart afterwards.
  Outcome ToParameterProgram() { return ChainProgram::KrvMen2; }
  Outcome ToInversion() { return ChainProgram::KrvIt; }
  Outcome ToPlotting() { return ChainProgram::KrvPlot; }
  Outcome ToSetup() { return ChainProgram::KrvMain; }

  Outcome Model() {
    ModelMenu(ui_, c_);
    return std::nullopt;
  }

  // Reads its key one level down, through the same table as the main screen. A program chosen
  // there is passed up to Run unchanged; Esc, a digit or a finished action gives nothing, and Run
  // then draws the main menu.
  Outcome Options() {
    DrawOptionsScreen();
    return ReadAndAct(23, true);
  }

  Outcome Quit() {
    // A confirmed quit leaves by ProgramExit, so a return from this call means that the menu goes
    // on.
    ui_.ConfirmQuit();
    return std::nullopt;
  }

  Outcome Realign() {
    RealignWindowMenu(ui_, c_, windows_);
    return std::nullopt;
  }

  Outcome ScreenPlot() {
    ScreenPlotSeismograms(ui_, c_);
    return std::nullopt;
  }

  Outcome Toggle() {
    // The sources are converted before the first message appears; the list holds those left
    // without a double couple. IntegerText brings the blank before the number.
    for (int s : ToggleSourceModel(c_)) {
      ui_.ShowMessageAndWait("Indeterminate double couple for source" + IntegerText(s));
    }
    return std::nullopt;
  }

  Outcome WritePrm() {
    WriteParameterFile(ui_, c_, prmPrefix_);
    return std::nullopt;
  }

  Outcome Shell() {
    ui_.ShellToDos();
    return std::nullopt;
  }

  Ui& ui_;
  ChainCommon& c_;
  std::string keys_;
  bool iterateAllowed_ = false;
  bool stfReset_ = false;      // the time function summed to nothing and was reset
  std::string prmPrefix_;      // the last prefix written, for the next w
  PdtWindowSettings windows_;  // the seconds typed in the automatic dialogues
};

// These letters have to match those of MainMenuKeys: a key missing there is not offered by the
// prompt, and one missing here only redraws the menu.
std::span<const MainMenu::KeyAction> MainMenu::Keys() {
  static const KeyAction table[] = {
      {'a', &MainMenu::ToParameterProgram},
      {'b', &MainMenu::ToParameterProgram},
      {'c', &MainMenu::ToParameterProgram},
      {'d', &MainMenu::ToParameterProgram},
      {'f', &MainMenu::ToParameterProgram},
      {'l', &MainMenu::ToParameterProgram},
      {'v', &MainMenu::ToParameterProgram},
      {'i', &MainMenu::ToInversion},
      {'p', &MainMenu::ToPlotting},
      {'z', &MainMenu::ToSetup},
      {'m', &MainMenu::Model},
      {'o', &MainMenu::Options},
      {'q', &MainMenu::Quit},
      {'r', &MainMenu::Realign},
      {'s', &MainMenu::ScreenPlot},
      {'t', &MainMenu::Toggle},
      {'w', &MainMenu::WritePrm},
      {'x', &MainMenu::Shell},
  };
  return table;
}

}  // namespace

ChainProgram RunKrvMen1(Console& console, ChainCommon& common) {
  Ui ui(console, common.config);
  if (!common.protocol.LauncherRan) ui.RequireLauncher();
  ui.SetScreenMode(0);
  // ParamsChanged keeps the source last shown; without it the menu starts at source 1.
  if (!common.protocol.ParamsChanged) {
    common.inversion.CurrentSource = 1;
    if (!common.protocol.PrmRead) {
      ModelMenu(ui, common);
      // Set by hand because no key was pressed: the next program finds the same value as after c
      // in the menu.
      common.protocol.LastMenuKey = kFirstPassKey;
      return ChainProgram::KrvMen2;
    }
  }
  // A count of 0 is treated as 1, so the current source is at least 1. Source 5 of 3 becomes 3.
  const int sources = std::clamp(common.inversion.SourceCount, 1, kMaxSources);
  common.inversion.CurrentSource = std::clamp(common.inversion.CurrentSource, 1, sources);
  return MainMenu(ui, common).Run();
}

}  // namespace krv
