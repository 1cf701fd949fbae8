// KRVPLOT, the plotting program of the chain: its menus, dialogues and plot
// run on the screen. What survives a hand-over lives in the common block;
// the values below live from the hand-over in to the hand-over out.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "platform/console.h"
#include "plotting/letter_set.h"
#include "plotting/plot_file.h"
#include "plotting/plot_layout.h"
#include "plotting/saved_screen.h"
#include "plotting/screen_page.h"
#include "shared/ui.h"

namespace krv {

// The main routine of KRVPLOT: set-up, the PLOTTING MENU until Esc, then
// the hand-over to the main menu. Refuses to run without the launcher.
ChainProgram RunKrvPlot(Console& console, ChainCommon& common);

namespace plot {

class PlotProgram {
 public:
  PlotProgram(Ui& ui, ChainCommon& common);

  void SetUp();
  // The PLOTTING MENU; returns at Esc, after the screen is saved.
  void PlottingMenu();

  // Menus and dialogues of the plot options (plot_options.cpp).
  void PlotOptionMenu();
  void AdjustPlotTimeScales();
  void FocalSphereControl();
  // The positions editor and the layout viewer (plot_positions.cpp).
  void EditSeismogramPositions();
  void ViewPlotFormat();
  // The plot run (plot_run.cpp).
  void RunPlot();

 private:
  friend class PlotRun;
  friend class OptionMenu;
  friend class PositionEditor;

  void DrawMenu();
  void ChooseFilePrefix();
  bool ListExistingPlotFiles(const std::string& prefix);
  void ChoosePlotLanguage();
  void ChooseEditWhilePlotting();
  void LoadSavedScreen();
  void SaveScreenAndReturn();
  void FormatDialogue();
  void SphereKey(char key, int page);

  // The plot-file page of the language in use, made anew when the language
  // or the pens change.
  PlotFilePage& FilePage();
  ScreenPage MakeScreenPage();
  void ShowStatus(const Status& status);
  void WaitForKey(std::string_view message);

  Ui& ui_;
  ChainCommon& c_;
  FormatTables tables_;
  LetterSet letters_;
  bool lettersLoaded_ = false;
  std::unique_ptr<PlotFilePage> filePage_;
  PlotLang filePageLanguage_{};
  bool filePagePens_ = false;
  std::optional<ScreenBuffer> buffer_;  // the screen buffer could be had
  bool screenSaved_ = false;
  bool noPlotFile_ = true;
  bool editWhilePlotting_ = false;
  int lastPositionTyped_ = 0;
  std::string prmPrefix_;
};

}  // namespace plot
}  // namespace krv
