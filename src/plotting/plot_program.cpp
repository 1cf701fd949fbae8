/*
 * Runs the plotting menu and keeps the state that its dialogues, the position editor and the plot
 * run share. RunKrvPlot builds one PlotProgram and calls SetUp before the menu, since SetUp puts
 * the settings in order, loads the letters and makes the screen buffer. The menu loop then sends
 * keys to the dialogues until Esc. Choices of file, language and pens go into the common block and
 * outlast the program, while the open file page and the editing switch end with it. The picture of
 * kept rows travels through a file in the temporary directory, loaded at set-up and written or
 * removed at Esc.
 */
#include "plotting/plot_program.h"

#include <span>
#include <vector>

#include "common/helpers.h"
#include "mainmenu/prm_writer.h"
#include "platform/files.h"
#include "plotting/hpgl_page.h"
#include "plotting/language_menu.h"
#include "shared/tokens.h"

namespace krv {

ChainProgram RunKrvPlot(Console& console, ChainCommon& common) {
  Ui ui(console, common.config);
  if (!common.protocol.LauncherRan) ui.RequireLauncher();
  plot::PlotProgram program(ui, common);
  program.SetUp();
  program.PlottingMenu();
  return ChainProgram::KrvMen1;
}

namespace plot {
namespace {

constexpr int kSpareElements = 2000;  // free memory kept beside the screen buffer

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for most negative values,
  // which a plain char above 127 can have.
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// A prefix that is empty, blank or "NUL" in either case means that no plot file is written.
bool IsNul(std::string_view prefix) {
  const std::string p = Lower(TrimString(prefix));
  return p.empty() || p == "nul";
}

// The plot files that a prefix may overwrite, and what each holds.
struct ExistingKind {
  const char* extension;
  const char* note;
};
constexpr ExistingKind kPlotFileKinds[] = {
    {".psh", " - (format 1, single page)"},
    {".p", "   - (format 1, page 1 of 2)"},
    {".sh", "  - (format 1, page 2 of 2)"},
    {".phm", " - (format 2)"},
};

}  // namespace

PlotProgram::PlotProgram(Ui& ui, ChainCommon& common) : ui_(ui), c_(common) {}

void PlotProgram::SetUp() {
  PlotSettings& plot = c_.plot;
  if (IsNul(plot.PlotFilePrefix)) plot.PlotFilePrefix = "nul";
  noPlotFile_ = plot.PlotFilePrefix == "nul";
  // Read before MakePlotSettingsSound has a chance to change the radius. A radius of 0 marks a
  // common block without a layout, which then gets the default positions.
  const bool layoutStored = plot.SphereRadius(1) != 0;
  MakePlotSettingsSound(c_, tables_);
  if (!layoutStored) SetDefaultPositions(plot, tables_);
  for (int i = 1; i <= std::clamp(c_.data.StationCount, 0, kMaxSeismograms); ++i) {
    Seismogram& s = c_.seis(i);
    // An index without a position gets the corner of its box: with index 7 and X,Y 0,0 the
    // seismogram moves to box 7. A position set by hand is kept.
    if (s.PlotIndex(1) > 0 && s.PlotXY(1) == 0 && s.PlotXY(2) == 0) {
      const BoxCorner b = tables_.Box(1, s.PlotIndex(1));
      s.PlotXY(1) = b.x;
      s.PlotXY(2) = b.y;
    }
  }
  const std::string letterFile = c_.config.ProgramDir + std::string(kLetterSetFile);
  if (Status loaded = letters_.Load(letterFile); loaded) {
    lettersLoaded_ = true;
  } else {
    // A missing letter file does not stop the program; the pages get a null letter set instead.
    ShowStatus(Status::Fail(loaded.message() + "; text is not shown on the screen"));
  }
  const SavedScreenShape shape =
      SavedScreenShapeOf(c_.config.ScreenType, c_.config.XMax, c_.config.YMax, c_.config.TextRows);
  // Sizes are compared in elements of 8 bytes. With too little memory buffer_ stays empty, so code
  // that uses it has to test it first.
  if (ui_.console.FreeMemory() / 8 > ScreenBufferElements(shape) + kSpareElements) {
    buffer_.emplace(shape);
    LoadSavedScreen();
  }
}

void PlotProgram::LoadSavedScreen() {
  const std::string name = c_.config.TempDir + std::string(kSavedScreenFile);
  if (!files::Exists(name)) return;
  std::vector<std::uint8_t> bytes;
  const std::optional<std::int64_t> length = files::FileLength(name);
  // An unknown length is turned into a failed status, so that it takes the same path as a failed
  // read and the file is removed.
  const Status read = length ? files::ReadBytes(name, 0, static_cast<std::size_t>(*length), bytes)
                             : Status::Fail("no length");
  if (read && buffer_->Take(bytes)) {
    ui_.PrintAt(0, 1, "loading saved graphics...");
    // The row position belongs to the picture, so an appended row lands below the last one shown.
    c_.plot.RowPosition = static_cast<float>(buffer_->RowPosition());
    screenSaved_ = true;
    return;
  }
  (void)files::RemoveFile(name);  // a picture of another screen is of no use
}

// A new page destroys the old one and ends references to it. A plot run holds such a reference, so
// language and pens have to stay as they are while it lasts.
PlotFilePage& PlotProgram::FilePage() {
  const bool pens = c_.config.SeparatePens;
  if (!filePage_ || filePageLanguage_ != c_.plot.PlotLanguage || filePagePens_ != pens) {
    filePage_ = MakePlotFilePage(PlotLanguageOf(static_cast<int>(c_.plot.PlotLanguage)), pens);
    filePageLanguage_ = c_.plot.PlotLanguage;
    filePagePens_ = pens;
  }
  return *filePage_;
}

ScreenPage PlotProgram::MakeScreenPage() {
  const DisplayConfig& cfg = c_.config;
  ScreenPage page(ui_.console.screen(), lettersLoaded_ ? &letters_ : nullptr,
                  PageScreenScale(cfg.XMax, cfg.YMax, cfg.AspectRatio), cfg.GraphColours);
  page.SetRowPosition(c_.plot.RowPosition);
  return page;
}

void PlotProgram::ShowStatus(const Status& status) {
  // Success passes silently; a failure waits for a key.
  if (!status) ui_.ShowMessageAndWait(" " + status.message());
}

void PlotProgram::WaitForKey(std::string_view message) {
  ui_.PrintPromptAt(0, 1, message);
  ui_.console.WaitKey();
}

// The menu ------------------------------------------------------------------

void PlotProgram::DrawMenu() {
  const PlotSettings& plot = c_.plot;
  ui_.SetScreenMode(0);
  ui_.ClearScreen();
  // A run left with q leaves its file open, and it is closed here. The text screen is set up
  // first, so that a failure message can be read.
  if (filePage_ && filePage_->IsOpen()) ShowStatus(filePage_->Close());
  ui_.DrawScreenFrame(1, 13, true, "PLOTTING MENU ", "Esc to return to Main Menu");
  ui_.PrintAt(2, 2, "KEY  OPTION");
  ui_.PrintMenuItem(4, 3, "G - plot file");
  ui_.PrintMenuItem(5, 3, "C - Change plot positions for seismograms");
  ui_.PrintMenuItem(6, 3, "E - Editing plot positions while plotting");
  ui_.PrintMenuItem(7, 3, "F - plot language");
  ui_.PrintMenuItem(8, 3, "O - go to PLOT OPTION MENU");
  ui_.PrintMenuItem(9, 3, "P - run Plot");
  ui_.PrintMenuItem(10, 3, "W - Write parameter file");
  ui_.PrintMenuItem(11, 3, "X/");
  ui_.PrintMenuItem(11, 5, "Q - Shell/Quit");
  std::string file = "<" + plot.PlotFilePrefix + ">";
  if (plot.AppendMode) {
    file += " in APPEND mode ";
  } else if (!noPlotFile_) {
    file += " as NEW file";
  }
  ui_.PrintValueAt(4, 47, file);
  ui_.PrintValueAt(6, 47, FnYesNo(editWhilePlotting_));
  ui_.PrintValueAt(7, 47, PlotLanguageText(plot.PlotLanguage));
}

void PlotProgram::PlottingMenu() {
  struct KeyAction {
    char key;
    void (PlotProgram::*act)();
  };
  // Keys w, x and q are handled apart, because they call functions that are not argument-free
  // methods of this class.
  static constexpr KeyAction kKeys[] = {
      {'g', &PlotProgram::ChooseFilePrefix},        {'c', &PlotProgram::EditSeismogramPositions},
      {'e', &PlotProgram::ChooseEditWhilePlotting}, {'f', &PlotProgram::ChoosePlotLanguage},
      {'o', &PlotProgram::PlotOptionMenu},          {'p', &PlotProgram::RunPlot},
  };
  for (;;) {
    // Drawn on each turn, since the actions overwrite the screen and change the values shown.
    DrawMenu();
    c_.config.ClockRow = 2;
    c_.config.ClockCol = 61;
    std::string answer;
    const int exitKey = ui_.InputChoice(14, 2, "Enter KEY for OPTION ", answer, "gcefopwxq");
    c_.config.ClockRow = 0;
    if (exitKey == key::kEsc) {
      SaveScreenAndReturn();
      return;
    }
    // Ctrl-C counts as q. An empty answer becomes a blank, which matches no action and brings the
    // menu back.
    const char k = exitKey == key::kCtrlC ? 'q' : (answer.empty() ? ' ' : answer[0]);
    ui_.SafeLocate(16, 1);
    if (k == 'w') {
      WriteParameterFile(ui_, c_, prmPrefix_);
    } else if (k == 'x') {
      ui_.SafeLocate(14, 1);
      ui_.ShellToDos();
    } else if (k == 'q') {
      ui_.ConfirmQuit();
    }
    for (const KeyAction& action : kKeys) {
      if (action.key == k) (this->*action.act)();
    }
  }
}

bool PlotProgram::ListExistingPlotFiles(const std::string& prefix) {
  bool any = false;
  Screen& screen = ui_.console.screen();
  screen.NewLine();
  screen.NewLine();
  for (const ExistingKind& kind : kPlotFileKinds) {
    std::vector<std::string> found;
    // The first match stands for its kind, and the loop goes on so that the user sees all kinds in
    // danger before answering.
    if (files::FindMatches(prefix + kind.extension, found) != 0 || found.empty()) continue;
    ui_.PrintAt(0, 1, found.front() + kind.note);
    screen.NewLine();
    any = true;
  }
  return any;
}

void PlotProgram::ChooseFilePrefix() {
  PlotSettings& plot = c_.plot;
  for (;;) {
    ui_.SetScreenMode(0);
    ui_.ClearScreen();
    // Without a plot file the I/O prefix is offered, otherwise the present prefix. Esc leaves the
    // settings as they were.
    std::string value =
        plot.PlotFilePrefix == "nul" ? c_.data.IoPrefix : FnStripExt(plot.PlotFilePrefix);
    ui_.PrintPromptAt(14, 1,
                      "Enter plot file prefix (I/O file header is " + c_.data.IoPrefix + ")");
    if (ui_.InputValue(15, 2, "--", value, 'a', 40) == key::kEsc) return;
    plot.PageCounter = 0;
    const std::string prefix = Lower(FnStripExt(TrimString(value)));
    if (IsNul(prefix)) {
      plot.PlotFilePrefix = "nul";
      noPlotFile_ = true;
      return;
    }
    // The question is put when files were listed; a no goes back to the prefix prompt.
    if (ListExistingPlotFiles(prefix) &&
        !ui_.AskYesNo(0, 1, "CAUTION - existing plot files listed above can be overwritten. OK?",
                      "", false)) {
      continue;
    }
    // Appending has to be chosen afresh for a new prefix, and is offered in format 2 when its .phm
    // file exists.
    plot.AppendMode = false;
    const std::string phm = prefix + ".phm";
    if (FormatInUse(plot) == 2 && files::Exists(phm)) {
      plot.AppendMode = ui_.AskYesNo(22, 2, phm + " - Append mode?", "n", false);
    }
    plot.PlotFilePrefix = prefix;
    noPlotFile_ = false;
    return;
  }
}

void PlotProgram::ChoosePlotLanguage() {
  const std::optional<int> chosen = AskPlotLanguage(ui_, static_cast<int>(c_.plot.PlotLanguage));
  if (!chosen) return;
  const int code = *chosen;
  c_.plot.PlotLanguage = static_cast<PlotLang>(code);
  // Codes below 4 clear the pen setting, so that a yes given for an earlier language does not
  // linger. FilePage compares both values at the next run and builds a new page if either changed.
  if (code >= 4) {
    ui_.PrintAt(22, 2, "Separate pens are: text=pen 1, data=pen2, synthetics=pen3");
    c_.config.SeparatePens =
        ui_.AskYesNo(23, 2, "Use separate pens for text, data, and synthetics?", "y", false);
  } else {
    c_.config.SeparatePens = false;
  }
}

void PlotProgram::ChooseEditWhilePlotting() {
  if (FormatInUse(c_.plot) == 2) {
    WaitForKey("Editing not allowed for Format 2. Press any key...");
    return;
  }
  // The answer offered is the opposite of the present setting, so accepting it switches the
  // setting over.
  std::string answer = editWhilePlotting_ ? "n" : "y";
  if (ui_.InputChoice(14, 2, "Edit plot positions while plotting (y/n)", answer, "yn") ==
      key::kEsc) {
    return;
  }
  editWhilePlotting_ = answer == "y";
}

void PlotProgram::SaveScreenAndReturn() {
  const std::string name = c_.config.TempDir + std::string(kSavedScreenFile);
  // Without a kept picture the old file is removed, or the next start would load a screen that no
  // longer matches.
  if (screenSaved_ && buffer_) {
    ui_.PrintAt(0, 1, "saving graphics...");
    ShowStatus(buffer_->Write(name));
  } else if (files::Exists(name)) {
    (void)files::RemoveFile(name);
  }
}

}  // namespace plot
}  // namespace krv
