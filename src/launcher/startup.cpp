/*
 * Brings an entry program from its title to its banner, with \krv.set read in between.
 * ReadConfigFile alternates between reading the file and running the configuration menu until the
 * file can be read and, in KRV, until the directories pass too. The title must be set first,
 * because it selects those checks and names the program file they look for.
 */
#include "launcher/startup.h"

#include "launcher/config_file.h"
#include "launcher/config_menu.h"
#include "platform/files.h"

namespace krv {
namespace {

constexpr const char* kBannerLabel = "Teleseismic body-wave source inversion";
constexpr const char* kCreditLine = "the KRV developers";

// Only errors of the path or drive count; a screen.tmp that is merely absent says nothing against
// the directory.
bool TempPathError(int error) {
  return error == files::kPathNotFound || error == files::kInvalidDrive ||
         error == files::kDriveNotReady;
}

}  // namespace

void ReadConfigFile(Ui& ui) {
  DisplayConfig& c = ui.config;
  for (;;) {
    c.GraphColours[0] = 0;
    // Nothing has been read yet, so the prompts below get a 25 by 80 text screen and default
    // colours to work with.
    if (c.ScreenType == 0) {
      SetDefaultColours(c);
      c.TextRows = 25;
      c.TextCols = 80;
      c.YMax = 199;
      c.ColourCapable = true;
    }
    bool firstAttempt = true;
    std::vector<std::string> lines;
    for (;;) {
      std::string name = kConfigFileName;
      if (ui.OpenFileChecked(name, 1)) {
        const Status read = files::ReadLines(name, lines);
        if (read) break;
        ui.AskOnPromptLine(read.message(), "");
      } else {
        ui.AskOnPromptLine(c.ProgramTitle + " config file not found. Entering installation menu",
                           "");
      }
      ConfigMenu(ui);
      firstAttempt = false;
    }
    ParseConfigLines(lines, c);
    // Must follow the parsing, which supplies the screen type and the ratio, where 0 asks for a
    // computed one.
    SetScreenGeometry(c);

    std::string screenTmp = c.TempDir + "screen.tmp";
    const int screenTmpError = ui.ResolveFileName(screenTmp, 1);
    if (screenTmpError == 0) (void)files::RemoveFile(screenTmp);

    // The directories are checked only in KRV, and only if the file was read without a detour
    // through the menu in this pass.
    if (c.ProgramTitle != "KRV" || !firstAttempt) return;
    if (!files::Exists(c.ProgramDir + c.ProgramTitle + ".EXE")) {
      ui.AskOnPromptLine(c.ProgramDir + " is invalid path or drive for program files", "");
    } else if (TempPathError(screenTmpError)) {
      std::string what = "temp files path " + c.TempDir;
      ui.FileErrorPrompt(screenTmpError, what, 0);
    } else {
      return;
    }
    // After the menu the whole pass repeats, so the directories checked next are those in the
    // file, not unsaved edits.
    ConfigMenu(ui);
  }
}

void ShowBanner(Ui& ui) {
  ui.SetScreenMode(0);
  ui.console.screen().Put(ui.config.ProgramTitle + " - Reading config file...");
  ReadConfigFile(ui);
  ui.DrawScreenFrame(1, 10, false, kBannerLabel, "");
  ui.PrintCentred("Welcome to " + ui.config.ProgramTitle, 3);
  if (!ui.config.ProgramVersion.empty()) {
    ui.PrintCentred("<Version " + ui.config.ProgramVersion + ">", 4);
  }
  ui.PrintCentred("by", 5);
  ui.PrintCentred(ui.config.CreditLine, 7);
}

void StartEntryProgram(Ui& ui, std::string_view title, std::string_view version) {
  ui.config.ProgramTitle = std::string(title);
  ui.config.ProgramVersion = std::string(version);
  ui.config.CreditLine = kCreditLine;
  ShowBanner(ui);
}

}  // namespace krv
