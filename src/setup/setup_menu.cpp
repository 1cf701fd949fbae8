// The SETUP MENU screen, its key prompt and the program flow around it.
#include "setup/setup_menu.h"

#include <algorithm>

#include "common/helpers.h"
#include "platform/numfmt.h"
#include "setup/krvmain.h"
#include "setup/setup_rules.h"

namespace krv {
namespace {

// KeyConfiguration stores this in LastMenuKey before it ends the menu, so the key that caused the
// hand-over is still known in the common data.
constexpr int kKeyOfConfigMenu = 101;  // "e"
// The letter n is missing because AllowedKeys adds it only when there is more than one layer. The
// letter q is here but has no entry in Keys(), since ReadKey handles it and never returns it.
constexpr const char* kBaseKeys = "igtvhwlcrexqsam";

std::string Fill(std::string_view tmpl, double value) {
  const TemplateValue values[] = {value};
  return FormatTemplate(tmpl, values).text;
}

}  // namespace

// DrawValues prints these from column 55, so for a number that is not negative the text of FnStr
// starts in column 56, in line with the prefix and yes/no values.
std::string PlainNumber(double x) { return (x < 0 ? "" : " ") + FnStr(x); }

// The report takes the lowest rows: with 25 text rows and 3 rows of text, first is 22, the text
// fills rows 22 to 24 and the key prompt row 25. The rows end up blank, so a caller must redraw
// whatever stood there.
void ShowReport(Ui& ui, const std::string& text) {
  const std::vector<std::string> rows = BreakIntoRows(text, ui.config.TextCols);
  const int last = ui.config.TextRows;
  const int first = std::max(1, last - static_cast<int>(rows.size()));
  for (int r = first; r <= last; ++r) ui.ClearToEndOfLine(r, 1);
  ui.UseColourMessage();
  // Text too long for the screen is cut here, because the last row is kept for the key prompt.
  for (std::size_t k = 0; k < rows.size() && first + static_cast<int>(k) < last; ++k) {
    ui.PrintAt(first + static_cast<int>(k), 1, rows[k]);
  }
  ui.UseColourNormal();
  ui.PressAnyKeyAt(last, 1);
  for (int r = first; r <= last; ++r) ui.ClearToEndOfLine(r, 1);
}

std::span<const SetupMenu::KeyAction> SetupMenu::Keys() {
  // Static storage keeps the returned span valid after the call. Each letter may appear once only,
  // since Run goes on through the table after a match that returns no program.
  static constexpr KeyAction kKeys[] = {
      {'c', &SetupMenu::KeyContinue, false},      {'a', &SetupMenu::KeyAttenuation, true},
      {'n', &SetupMenu::KeyReverberations, true}, {'e', &SetupMenu::KeyConfiguration, false},
      {'g', &SetupMenu::KeyGenerate, true},       {'h', &SetupMenu::KeyRayDepth, true},
      {'i', &SetupMenu::KeyPrefix, true},         {'l', &SetupMenu::KeyLayers, true},
      {'m', &SetupMenu::KeyMagnification, true},  {'r', &SetupMenu::KeyRead, true},
      {'s', &SetupMenu::KeyLengths, true},        {'t', &SetupMenu::KeyTau, true},
      {'v', &SetupMenu::KeyRupture, true},        {'w', &SetupMenu::KeyWater, true},
      {'x', &SetupMenu::KeyShell, true},
  };
  return kKeys;
}

// Each pass reads one key and calls its method through the table. An empty Outcome keeps the loop
// going; a filled one ends it and names the program to chain to.
ChainProgram SetupMenu::Run() {
  bool redraw = true;
  for (;;) {
    if (redraw) Draw();
    const char k = ReadKey();
    for (const KeyAction& action : Keys()) {
      if (action.key != k) continue;
      // Cleared before each action, so that an Esc in an earlier use of key N cannot suppress the
      // depth update or the redraw of this key.
      escOfN_ = false;
      if (Outcome next = (this->*action.act)()) return *next;
      // Runs after the action because it derives the source top from the layers and water depth
      // that the action may just have changed.
      if (action.adjustsDepths && !escOfN_) SetSourceTop(c_.crust);
    }
    // Esc in the field of key N goes back to the key prompt as it stands.
    redraw = !escOfN_;
  }
}

std::string SetupMenu::AllowedKeys() const {
  std::string keys = kBaseKeys;
  if (c_.crust.LayerCount > 1) keys += 'n';
  return keys;
}

char SetupMenu::ReadKey() {
  const std::string allowed = AllowedKeys();
  for (;;) {
    // The last key is offered again only while it is still allowed: after n, a change to one layer
    // leaves the field empty.
    std::string answer = allowed.find(key_) != std::string::npos ? key_ : "";
    const int exitKey =
        ui_.InputChoice(22, 1, "Enter KEY for option ", answer, allowed,
                        {.stayAtEnd = false, .escAllowed = false, .ctrlCEnds = true});
    // Ctrl-C takes the same path as q, so both ask for confirmation.
    if (exitKey == key::kCtrlC) answer = "q";
    if (answer == "q") {
      ui_.ConfirmQuit();
      // Reached when the user decides not to quit. The empty default means that a bare Enter does
      // not start the previous option.
      key_.clear();
      continue;
    }
    if (!answer.empty()) {
      key_ = answer;
      return answer[0];
    }
  }
}

void SetupMenu::Draw() {
  ui_.SetScreenMode(0);
  ui_.DrawScreenFrame(1, 21, true, "SETUP MENU", "Press C to Continue to MAIN MENU");
  ui_.PrintAt(2, 2, "KEY  OPTION");
  ui_.PrintAt(2, 55, "CURRENT VALUE");
  ui_.PrintMenuItem(3, 3, "I - Input/output file prefix");
  ui_.PrintMenuItem(4, 3, "G - crustal response functions to be Generated");
  ui_.PrintMenuItem(5, 3, "T - half-duration of Triangular STF element (sec)");
  ui_.PrintMenuItem(6, 3, "V - Velocity, azimuth and plunge of line source");
  ui_.PrintMenuItem(7, 3, "H - source depth for calculating ray parameters");
  ui_.PrintMenuItem(8, 3, "W - Water depth in km");
  ui_.PrintMenuItem(9, 3, "L - crustal structure  Layer #:(Ztop, Vp, Vs, Rho)");
  // Row 10 stays free of a label because DrawValues puts the second layer there, below the first
  // on row 9.
  if (c_.crust.LayerCount > 1) {
    ui_.PrintMenuItem(11, 3, "N - Number of complete reverberations in layer 1");
  }
  ui_.PrintMenuItem(12, 3, "C - Continue to Main Menu");
  ui_.PrintMenuItem(13, 3, "R - Read parameter (.PRM) and data (.INV) files");
  ui_.PrintMenuItem(14, 3, "E - change default directories and screen settings");
  ui_.PrintMenuItem(15, 3, "X/");
  ui_.PrintMenuItem(15, 5, "Q - Shell/Quit");
  std::string heads = "PHASE-DATA defaults    ";
  for (int k = 1; k <= kMaxPdt; ++k) heads += "  " + FnTypeName(k) + " ";
  ui_.PrintAt(17, 7, heads);
  ui_.PrintMenuItem(18, 3, "S - Seismogram length, sec");
  ui_.PrintMenuItem(19, 3, "A - Attenuation t*, sec");
  ui_.PrintMenuItem(20, 3, "M - Magnification");
  DrawValues();
}

void SetupMenu::DrawValues() {
  const Crust& crust = c_.crust;
  const InversionSettings& inv = c_.inversion;
  ui_.PrintValueAt(3, 56, c_.data.IoPrefix);
  ui_.PrintValueAt(4, 56, FnYesNo(c_.protocol.RedoCrustal));
  ui_.PrintValueAt(5, 55, PlainNumber(inv.Tau));
  ui_.PrintValueAt(6, 55,
                   Fill(FnFmtF(6, 1), inv.RuptureVelocity) +
                       Fill(FnFmtF(6, 1), inv.RuptureAzimuth) +
                       Fill(FnFmtF(6, 1), inv.RupturePlunge));
  ui_.PrintValueAt(7, 55, PlainNumber(crust.RayDepth));
  ui_.PrintValueAt(8, 55, PlainNumber(crust.WaterDepth));
  const std::string f51 = FnFmtF(5, 1);
  // The clamp shows one layer even for a count of 0 and never goes past row 10, which keeps row 11
  // free for the reverberations. The water depth is added to each top: water 3 and a layer top of
  // 6 show as 9.0.
  for (int layer = 1; layer <= std::clamp(crust.LayerCount, 1, 2); ++layer) {
    ui_.PrintValueAt(8 + layer, 55,
                     Fill(" #:(", layer) + Fill(f51, crust.LayerTop(layer) + crust.WaterDepth) +
                         Fill(f51, crust.LayerVp(layer)) + Fill(f51, crust.LayerVs(layer)) +
                         Fill(f51, crust.LayerRho(layer)) + ")");
  }
  if (crust.LayerCount > 1) ui_.PrintValueAt(11, 55, PlainNumber(crust.Reverberations));
  std::string lengths, stars, magnifications;
  for (int k = 1; k <= kMaxPdt; ++k) {
    lengths += Fill(FnFmtF(7, 1), c_.pdt(k).PdtSeisLength);
    stars += Fill(FnFmtF(7, 2), c_.pdt(k).PdtDefaultTStar);
    magnifications += Fill(FnFmtI(7), c_.pdt(k).PdtMagnification);
  }
  ui_.PrintValueAt(18, 29, lengths);
  ui_.PrintValueAt(19, 29, stars);
  ui_.PrintValueAt(20, 29, magnifications);
}

SetupMenu::Outcome SetupMenu::KeyContinue() {
  // The empty Outcome returns to the menu, where the redraw removes the message.
  auto refuse = [this](std::string_view why) {
    ui_.PrintAt(23, 1, why);
    ui_.PrintAt(24, 1, "Press any key");
    ui_.console.WaitKey();
    return std::nullopt;
  };
  if (c_.protocol.NoDataRead) return refuse(" *** No data file read in, use option R ***");
  if (!LayersAreComplete(c_.crust)) {
    return refuse(" *** Every layer needs velocities and a density above 0, use option L ***");
  }
  // Copied after the checks and before Continue(), so that the source values match the layers as
  // last edited.
  TakeSourceLayer(c_.crust);
  return Continue();
}

SetupMenu::Outcome SetupMenu::KeyConfiguration() {
  c_.protocol.LastMenuKey = kKeyOfConfigMenu;
  return ChainProgram::Krv;
}

SetupMenu::Outcome SetupMenu::KeyShell() {
  ui_.ShellToDos();
  return std::nullopt;
}

ChainProgram RunKrvMain(Console& console, ChainCommon& common) {
  Ui ui(console, common.config);
  if (!common.protocol.LauncherRan) ui.RequireLauncher();
  // The menu object is temporary and holds only references to ui and common, so the changes made
  // by its keys outlive it in common.
  return SetupMenu(ui, common).Run();
}

}  // namespace krv
