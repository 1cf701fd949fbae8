/*
 * Runs the configuration menu as a loop: draw the main page, take a key, run the page for that
 * key, and go round until the file is saved or the changes are abandoned. Each page edits the live
 * configuration in place, and nothing reaches \krv.set until SaveFile writes it. Drawing the main
 * page also rebuilds the list of keys accepted for the current screen type, so it has to precede
 * the question. The pages steer the user onward by leaving a suggested key for the next round.
 */
#include "launcher/config_menu.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/helpers.h"
#include "launcher/config_file.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "shared/tokens.h"

namespace krv {
namespace {

// Four characters for each type from 0 to 5, cut out by position; type 3 starts at offset 12 and
// reads "Herc". A new name must keep this width.
constexpr const char* kTypeNames = "NONECGA EGA HercVGA MCGA";
constexpr const char* kTypeLines[] = {
    "1 - CGA B&W graphics display (640x200)",
    "2 - enhanced color graphics display (640x350)",
    "3 - Hercules graphics monochrome display (720x350)",
    "4 - VGA high resolution color display (640x480)",
    "5 - MCGA high resolution B&W graphics display (640x480)",
};
// The position of a key here plus 1 is its text colour role, so "b" is role 3.
constexpr const char* kRoleKeys = "nvbkmh";

std::string TypeName(int type) {
  if (type < 0 || type > 5) return "    ";
  return std::string(kTypeNames + 4 * type, 4);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Type 0 means that no screen type has been chosen yet; the menu then offers neither Esc nor
// saving.
bool TypeIsSet(int type) { return type >= 1 && type <= 5; }

// A colour number as typed. IsValidNumber lets a bare sign through, which
// names no colour.
bool ColourNumber(std::string_view token, int& value) {
  if (!IsValidNumber(token, 'i')) return false;
  // from_chars accepts no leading plus, so "+7" is cut to "7". The test on end below refuses a
  // token with anything left after the digits. Callers may use value only when the result is true.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  return error == std::errc() && end == token.data() + token.size();
}
bool GraphicsColoursOffered(int type) { return type == 2 || type == 4; }

// Holds one run of the menu. c_ refers to the configuration inside ui_, so a change made on a page
// takes effect at once for the drawing code too.
class ConfigMenuRun {
 public:
  explicit ConfigMenuRun(Ui& ui) : ui_(ui), c_(ui.config) {}

  void Run() {
    for (;;) {
      DrawMainPage();
      if (TypeIsSet(c_.ScreenType)) {
        if (suggested_.empty()) suggested_ = "P";
      } else {
        suggested_ = "S";
      }
      std::string answer = suggested_;
      const int exitKey = ui_.InputChoice(15, 1, "Enter KEY for option ", answer, keys_,
                                          {.stayAtEnd = false,
                                           .escAllowed = TypeIsSet(c_.ScreenType),
                                           .clearAfter = true,
                                           .ctrlCEnds = true});
      if (exitKey == key::kCtrlC) EndProgram(0);
      if (exitKey == key::kEsc) {
        // Leaving here does not restore the old values in c_. ReadConfigFile reads \krv.set again
        // after the menu, and that is what replaces the abandoned edits.
        if (ui_.AskYesNo(15, 1, "Abandon any changes?", "n", true)) return;
        continue;
      }
      if (Act(answer[0])) return;
    }
  }

 private:
  void DrawMainPage() {
    const bool set = TypeIsSet(c_.ScreenType);
    ui_.DrawScreenFrame(1, 14, false, "\\KRV.SET - MENU FOR FILE DIRECTORIES AND SCREEN PARAMETERS",
                        set ? "Press Esc to abort" : "Must set SCREEN TYPE to continue");
    ui_.PrintAt(3, 4, "KEY  OPTION");
    ui_.PrintAt(3, 55, "CURRENT VALUE");
    // The order matters beyond this page: with a type set the list becomes "ptsxqacgd", or
    // "ptsxqacd" without graphics colours, and TextColourPage takes its suggestion from index 7.
    keys_ = "ptsxq";
    const bool graphics = GraphicsColoursOffered(c_.ScreenType);
    struct Item {
      int row;
      const char* text;
      bool keyed;
    };
    const Item items[] = {
        {4, "P - Program files directory", true},
        {5, "T - Temporary files directory", true},
        {6, "S - Screen type (1-5)", true},
        {7, "A - Aspect ratio for graphics", set},
        {8, "C - Colors for text", set},
        {9, "G - colors for Graphics", graphics},
        {10, "X - Shell", true},
        {11, nullptr, true},
        {12, "D - Done with changes. Save \\KRV.SET and return", set},
    };
    for (const Item& item : items) {
      // The null text marks the quit line, which needs the program title and so cannot stand in
      // the table.
      const std::string text = item.text ? item.text : "Q - Quit " + c_.ProgramTitle;
      // An option that is not available yet is still shown, but as plain text, and its key is left
      // out of keys_.
      if (item.keyed) {
        ui_.PrintMenuItem(item.row, 5, text);
      } else {
        ui_.PrintAt(item.row, 5, text);
      }
    }
    if (set) keys_ += "ac";
    if (graphics) keys_ += "g";
    if (set) keys_ += "d";
    ui_.PrintValueAt(4, 55, c_.ProgramDir);
    ui_.PrintValueAt(5, 55, c_.TempDir);
    ui_.PrintValueAt(6, 55, std::to_string(c_.ScreenType) + " - " + TypeName(c_.ScreenType));
    ui_.PrintValueAt(7, 55, ShortestText(c_.AspectRatio));
  }

  // Returns true when the menu is done.
  bool Act(char choice) {
    switch (choice) {
      case 'p': EnterProgramDir(); break;
      case 't': EnterTempDir(); break;
      case 's': EnterScreenType(); break;
      case 'a': AspectPage(); break;
      case 'c': TextColourPage(); break;
      case 'g': GraphicsColourPage(); break;
      case 'x': ui_.ShellToDos(); break;
      case 'q': ui_.ConfirmQuit(); break;
      // Only a successful save ends the menu from here; a refusal or a write error comes back as
      // false and the menu goes on with the edits intact.
      case 'd': return SaveFile();
      default: break;
    }
    return false;
  }

  // Asks for a directory until the check accepts it; Esc or an empty entry gives up.
  template <class Check>
  bool EnterDirectory(const char* prompt, std::string& target, Check check) {
    // The working copy lives outside the loop, so a refused directory is offered again for
    // correction, while target changes only once the check has passed.
    std::string entry = target;
    for (;;) {
      const int exitKey = ui_.InputValue(15, 1, prompt, entry, 'a', 40);
      entry = Lower(TrimString(entry));
      if (exitKey == key::kEsc || entry.empty()) return false;
      // The ending goes on before the checks because they append a file name directly: "c:\krv"
      // becomes "c:\krv\", ready for the name of the program file.
      entry = WithDirectoryEnding(entry);
      ui_.ClearToEndOfLine(16, 1);
      if (ConfigCannotHold(entry)) {
        ui_.PrintAt(16, 1, "A directory for \\KRV.SET cannot hold a blank, comma, = or apostrophe");
        continue;
      }
      if (check(entry)) {
        target = entry;
        return true;
      }
    }
  }

  void EnterProgramDir() {
    const bool ok = EnterDirectory(
        "Enter new program files directory ", c_.ProgramDir, [&](const std::string& dir) {
          if (files::Exists(dir + c_.ProgramTitle + ".exe")) return true;
          ui_.ClearToEndOfLine(16, 1);
          ui_.PrintAt(16, 1, c_.ProgramTitle + " program files not found in " + dir);
          return false;
        });
    if (ok) suggested_ = "T";
  }

  void EnterTempDir() {
    const bool ok = EnterDirectory(
        "Enter new temporary files directory ", c_.TempDir, [&](const std::string& dir) {
          // Under DOS the device name nul is found in any directory that exists, so this tests the
          // path without creating a file.
          if (files::Exists(dir + "nul")) return true;
          std::string name = dir;
          const int error = files::ToHost(dir + "nul").error;
          // A conversion that reports no error still failed the test above, so path-not-found
          // stands in to give the prompt something to show.
          ui_.FileErrorPrompt(error != 0 ? error : files::kPathNotFound, name, 0);
          return false;
        });
    if (ok) suggested_ = TypeIsSet(c_.ScreenType) ? "A" : "S";
  }

  void EnterScreenType() {
    ui_.PrintAt(15, 2, "Screen types");
    for (int t = 1; t <= 5; ++t) ui_.PrintMenuItem(15 + t, 5, kTypeLines[t - 1]);
    const int old = c_.ScreenType;
    // An unset type becomes 1 before the question so that the field has a starting value; Esc then
    // leaves it at 1.
    if (!TypeIsSet(c_.ScreenType)) {
      suggested_ = "P";
      c_.ScreenType = 1;
    } else {
      suggested_ = "A";
    }
    ui_.PrintAt(22, 1, "Be sure to enter the correct screen type or the screen graphics will bomb");
    std::string answer = std::to_string(c_.ScreenType);
    if (ui_.InputChoice(23, 1, "Enter new screen type (1-5)", answer, "12345") == key::kEsc) return;
    const int type = answer[0] - '0';
    if (type == 3) {
      ui_.PrintAt(24, 1,
                  "NOTE: To display graphics on the Hercules monitor, you must run MSHERC prior");
      ui_.PrintAt(25, 1, " to running this program. - ");
      if (ui_.AskYesNo(0, 0, "QUIT " + c_.ProgramTitle + " TO RUN MSHERC?", "", false))
        EndProgram(0);
    }
    // Switches to the graphics mode of the new type and straight back to text, before the type is
    // stored.
    ui_.SetScreenMode(type);
    ui_.SetScreenMode(0);
    const int before = TypeIsSet(old) ? old : c_.ScreenType;
    c_.ScreenType = type;
    // True for a changed type and for a first choice, even when the first choice is the 1 filled
    // in above. Choosing the same type again keeps the aspect ratio and colours.
    if (type != before || !TypeIsSet(old)) {
      // Zeroing the ratio makes SetScreenGeometry compute the one for the new type; otherwise the
      // old one would be kept.
      c_.AspectRatio = 0;
      SetScreenGeometry(c_);
      auto inOneTwoFour = [](int t) { return t == 1 || t == 2 || t == 4; };
      // Colours survive a move among types 1, 2 and 4. Going from 4 to 3, or choosing a type for
      // the first time, brings in the defaults.
      if (!(inOneTwoFour(type) && inOneTwoFour(old))) SetDefaultColours(c_);
    }
  }

  // Geometry comes first because it may correct the screen type that is then used as the mode.
  void GraphicsMode() {
    SetScreenGeometry(c_);
    ui_.SetScreenMode(c_.ScreenType);
  }

  // Draws a box with its diagonals and a circle, each h / ratio wide on either side of the centre,
  // and redraws them after every key. A smaller ratio makes them wider, which is why "w"
  // subtracts. With YMax 479 and 25 rows h is 153, so ratio 1 spans 306 pixels each way and ratio
  // 0.5 spans 612 across.
  void AspectPage() {
    const float entry = c_.AspectRatio;
    GraphicsMode();
    const int rows = c_.TextRows;
    const int cx = RoundHalfEven(0.4 * c_.XMax);
    const int h = RoundHalfEven(c_.YMax * (0.8 - 4.0 / rows) / 2);
    const int top = RoundHalfEven(0.1 * c_.YMax);
    for (;;) {
      const double ratio = c_.AspectRatio > 0 ? c_.AspectRatio : 1.0;
      ui_.ClearScreen();
      const int x1 = RoundHalfEven(cx - h / ratio), x2 = RoundHalfEven(cx + h / ratio);
      ui_.DrawLine(x1, top, x2, 2 * h + top, c_.GraphColours[2], true);
      ui_.DrawLine(x1, top, x2, 2 * h + top, c_.GraphColours[3]);
      ui_.DrawLine(x1, 2 * h + top, x2, top, c_.GraphColours[3]);
      ui_.DrawCircle(cx, h + top, RoundHalfEven(h / ratio), c_.GraphColours[1]);
      ui_.PrintAt(rows - 3, 1, "Use this display to set screen aspect ratio (currently ");
      ui_.PrintUsingAt(0, 0, FnFmtF(4, 2), c_.AspectRatio);
      ui_.PrintAt(0, 0, ")");
      ui_.PrintAt(rows - 2, 1, "Enter ");
      ui_.PrintMenuItem(0, 0, "W to make the box/circle Wider and ");
      ui_.PrintMenuItem(0, 0, "N to make them Narrower");
      ui_.PrintAt(rows - 1, 1, "Enter ");
      ui_.PrintMenuItem(0, 0, "Q when the box is square and the circle is round");
      // Drops keys that piled up during the redraw, so holding "n" or "w" down does not run on
      // past the release.
      ui_.console.DiscardPendingKeys();
      const std::string k = ui_.WaitKey();
      if (k == "n") c_.AspectRatio += 0.01f;
      if (k == "w") c_.AspectRatio -= 0.01f;
      // Keeps the ratio positive, since the widths are divided by it.
      if (c_.AspectRatio < 0.01f) c_.AspectRatio = 0.01f;
      if (k == "\x1b") {
        // Esc gives back the ratio the page was entered with; "q" keeps the adjusted one.
        c_.AspectRatio = entry;
        break;
      }
      if (k == "q") {
        suggested_ = "C";
        break;
      }
    }
    ui_.SetScreenMode(0);
  }

  void TextColourPage();
  void EnterColourPair(int role, bool colourSet);
  void GraphicsColourPage();

  bool SaveFile() {
    if (!ui_.AskYesNo(15, 1, "Update \\KRV.SET and use changes?", "Y", false)) return false;
    const Status written = files::ReplaceFile(kConfigFileName, FormatConfigFile(c_));
    if (!written) {
      ui_.AskOnPromptLine(written.message(), "");
      return false;
    }
    return true;
  }

  Ui& ui_;
  DisplayConfig& c_;
  std::string suggested_;
  std::string keys_;
};

void ConfigMenuRun::TextColourPage() {
  const bool colourSet = !(c_.ScreenType < 2 || c_.ScreenType == 3 || c_.ScreenType == 5);
  std::string roleKey = "N";
  for (;;) {
    ui_.DrawScreenFrame(1, 14, false, "\\KRV.SET - TEXT COLOR SELECTION MENU", "Press Esc to exit");
    ui_.PrintAt(3, 4, "KEY  OPTION");
    ui_.PrintAt(3, 48, "CURRENT COLOR SETTING");
    Screen& screen = ui_.console.screen();
    // Prints in white on black, then returns to text colour 1 so that later prints are not
    // affected.
    auto white = [&](int row, int col, std::string_view text) {
      screen.SetColours(15, 0);
      ui_.PrintAt(row, col, text);
      ui_.SetTextColour(1);
    };
    ui_.PrintMenuItem(4, 5, "N - Normal text");
    white(0, 0, " <--(color N)");
    ui_.PrintMenuItem(5, 5, "V - Value or variable");
    white(5, 59, "<--(color V)");
    white(6, 2, "<--");
    ui_.PrintMenuItem(6, 5, "B - Border");
    ui_.PrintMenuItem(7, 5, "K");
    white(0, 0, "<--");
    ui_.PrintAt(0, 0, "Key choices available and prompts");
    ui_.PrintMenuItem(8, 5, "M - Messages (e.g, ");
    ui_.SetTextColour(5);
    ui_.PrintAt(0, 0, "Error on entry...");
    ui_.SetTextColour(1);
    ui_.PrintAt(0, 0, ")");
    ui_.PrintMenuItem(9, 5, "H - Highlighted area for your response");
    for (int k = 1; k <= 6; ++k) {
      ui_.PrintValueAt(
          3 + k, 55,
          std::to_string(c_.TextColours(1, k)) + "/" + std::to_string(c_.TextColours(2, k)));
    }
    screen.SetColours(7, 0);
    ui_.PrintAt(11, 2, "Color choices:");
    ui_.PrintAt(12, 17, "foreground->");
    const Pos after = ui_.PrintAt(13, 17, "background->");
    // 12 is the length of "background->": printed at column 17, it puts the chart at column 29,
    // with three columns for each colour.
    const int x0 = after.col + 12;
    for (int c = 0; c <= 15; ++c) {
      screen.SetColours(7, 0);
      ui_.PrintAt(11, 3 * c + x0, std::to_string(c));
      screen.SetColours(c, 0);
      ui_.PrintAt(12, 3 * c + x0, std::to_string(c));
    }
    for (int c = 0; c <= 7; ++c) {
      screen.SetColours(c == 7 ? 0 : 15, c);
      ui_.PrintAt(13, 3 * c + x0, std::to_string(c));
    }
    ui_.SetTextColour(1);
    white(15, 26, "<--(color H)");
    std::string answer = roleKey;
    if (ui_.InputChoice(15, 1, "Enter KEY for option ", answer, kRoleKeys, {.clearAfter = true}) ==
        key::kEsc) {
      // Suggests the option after "c" in keys_: "G" when graphics colours are offered, otherwise
      // "D".
      suggested_ =
          std::string(1, static_cast<char>(std::toupper(keys_.size() >= 8 ? keys_[7] : 'd')));
      return;
    }
    const int role = static_cast<int>(std::string_view(kRoleKeys).find(answer[0])) + 1;
    EnterColourPair(role, colourSet);
    // Suggests the next role, "V" after "N" for example; after the sixth there is none.
    roleKey = role < 6 ? std::string(1, static_cast<char>(std::toupper(kRoleKeys[role]))) : " ";
  }
}

// The ranges stand on the row of the role question, the field below them;
// a refused entry asks again on the same two rows.
void ConfigMenuRun::EnterColourPair(int role, bool colourSet) {
  for (;;) {
    const std::string fallback = DefaultColourPair(c_.ScreenType, role, colourSet);
    ui_.ClearToEndOfLine(15, 1);
    ui_.PrintAt(15, 1, "Color ranges: foreground(0-15), background(0-7). Default is " + fallback);
    std::string entry =
        std::to_string(c_.TextColours(1, role)) + "/" + std::to_string(c_.TextColours(2, role));
    if (ui_.InputValue(16, 1, "Enter colors as foreground/background (or D for default)", entry,
                       'a', 4) == key::kEsc) {
      return;
    }
    // The default goes through the same parsing and range test as a typed pair.
    if (entry == "d" || entry == "D") entry = fallback;
    // The slash becomes a blank so that NextToken splits the pair: "14/0" yields "14" and "0".
    if (const auto slash = entry.find('/'); slash != std::string::npos) entry[slash] = ' ';
    const std::string fg = NextToken(entry), bg = NextToken(entry);
    int f = 0;
    int b = 0;
    if (ColourNumber(fg, f) && ColourNumber(bg, b)) {
      // Both halves must pass before either is stored, so a refused pair leaves the role as it
      // was.
      if (f >= 0 && f <= 15 && b >= 0 && b <= 7) {
        c_.TextColours(1, role) = f;
        c_.TextColours(2, role) = b;
        return;
      }
    }
    ui_.ClearToEndOfLine(16, 1);
  }
}

void ConfigMenuRun::GraphicsColourPage() {
  GraphicsMode();
  // Size of a character cell in pixels, used to line up drawing with text. 640x480 with 25 rows
  // and 80 columns gives ch 19 and cw 8.
  const int ch = RoundHalfEven((c_.YMax + 1.0) / c_.TextRows);
  const int cw = RoundHalfEven((c_.XMax + 1.0) / c_.TextCols);
  const int c0 = RoundHalfEven(c_.TextCols / 4.0);
  for (;;) {
    ui_.ClearScreen();
    DrawTestPattern(ui_, c0, 6, c_.TextCols / 2 + c0, ch, cw, "DATA", c_.GraphColours[1]);
    DrawTestPattern(ui_, c0, 10, c_.TextCols / 2 + c0, ch, cw, "SYNTHETICS", c_.GraphColours[2]);
    ui_.DrawLine((c0 - 2) * cw, RoundHalfEven(1.5 * ch), (c_.TextCols / 2 + c0 + 1) * cw,
                 RoundHalfEven(13.5 * ch), c_.GraphColours[3], true);
    ui_.PrintAt(RoundHalfEven(2 + RoundHalfEven(c_.YMax / 2.0) / static_cast<double>(ch)), c0,
                "MISC");
    const Pos after = ui_.PrintAt(c_.TextRows - 6, 1, "Color number choices: ");
    // 22 is the length of the label, so the numbers start just behind it, three columns apart.
    // Each colour box is one text row high and stands on the row above its number.
    const int x0 = after.col + 22;
    for (int c = 1; c <= 15; ++c) {
      const int col = 3 * c + x0 + 1;
      ui_.console.screen().FillBox((col - 1) * cw, (c_.TextRows - 8) * ch, (col + 2) * cw - 1,
                                   (c_.TextRows - 7) * ch - 1, c);
      ui_.PrintAt(c_.TextRows - 6, col, std::to_string(c));
    }
    const std::string colours = std::to_string(c_.GraphColours[1]) + "," +
                                std::to_string(c_.GraphColours[2]) + "," +
                                std::to_string(c_.GraphColours[3]);
    ui_.PrintAt(c_.TextRows - 4, 1,
                "Colors used for graphics of DATA, SYNTHETICS, and MISC are currently: " + colours);
    if (!ui_.AskYesNo(c_.TextRows - 3, 1, "Do you want to change them?", "Y", true)) break;
    std::string entry = colours;
    if (ui_.InputValue(c_.TextRows - 2, 1, "Enter new numbers for colors", entry, 'a', 8) ==
        key::kEsc)
      continue;
    for (int pen = 1; pen <= 3; ++pen) {
      const std::string token = NextToken(entry);
      int value = 0;
      // Each pen is judged alone: a missing, overlong or out-of-range number leaves that pen's
      // colour unchanged and the others still count.
      if (token.size() > 3 || !ColourNumber(token, value)) continue;
      if (value >= 1 && value <= 15) c_.GraphColours[static_cast<std::size_t>(pen)] = value;
    }
  }
  ui_.SetScreenMode(0);
  suggested_ = "D";
}

}  // namespace

void ConfigMenu(Ui& ui) { ConfigMenuRun(ui).Run(); }

void DrawTestPattern(Ui& ui, int column, int row, int endColumn, int pixelsPerRow,
                     int pixelsPerColumn, std::string_view label, int colour) {
  const Pos after = ui.PrintAt(row, column, label);
  // The trace begins at the pixel behind the label: "DATA" at column 20 with 8-pixel columns
  // starts at 192.
  const int x0 = (after.col + static_cast<int>(label.size())) * pixelsPerColumn;
  const int x1 = endColumn * pixelsPerColumn;
  const int y = RoundHalfEven((row - 0.5) * pixelsPerRow);
  const int amplitude = RoundHalfEven(1.5 * pixelsPerRow);
  // At least 1, or the loop over x would not advance; period is held to 1 likewise so that the
  // remainder has no zero divisor.
  const int step = std::max(1, RoundHalfEven(pixelsPerColumn * ui.config.TextCols / 100.0));
  const double width = x1 - x0;
  const double quarter = width / 4;
  const int period = std::max(1, RoundHalfEven(quarter));
  // Sets the point from which the first LineTo draws.
  ui.PlotPoint(x0, y, colour);
  // The first sine runs a full cycle in each quarter of the width. The second reaches only half a
  // cycle at x1, so the trace swells towards the middle and returns to the base line at both ends.
  for (int x = x0; x <= x1; x += step) {
    const double wave = std::sin(6.28318 * ((x - x0) % period) / quarter) *
                        std::sin(6.28318 * std::fmod(x - x0, 2 * width) / (2 * width));
    ui.LineTo(x, y + RoundHalfEven(amplitude * wave), colour);
  }
}

}  // namespace krv
