// The screen, keys and questions that every program shares.
//
// A Ui joins the console to the configuration group of the common block:
// the screen type, the colours of the six roles and the text geometry. All
// text goes through it, in colour roles rather than colour numbers:
//   1 normal, 2 values, 3 borders, 4 keys and prompts, 5 messages,
//   6 the area of the user's response.
// Every routine that selects a role returns to role 1 afterwards.
//
// Rows and columns count from 1; a row or column of 0 or less means the
// cursor's, and every placement returns the position it really used.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/array1.h"
#include "common/config.h"
#include "platform/console.h"

namespace krv {

struct Pos {
  int row = 0;
  int col = 0;
};

// How a one-key choice is answered. Without stayAtEnd a typed key answers at
// once; with it the user confirms with Enter. With ctrlCEnds, Ctrl-C ends the
// choice whatever the answer holds, for the menus where it means quit;
// otherwise it answers only with an allowed key already in the field.
struct ChoiceFlags {
  bool stayAtEnd = false;
  bool escAllowed = true;
  bool clearAfter = false;
  bool ctrlCEnds = false;
};
// How a typed value is entered. With stayAtEnd the cursor stays on the last
// place of a full field, so the value waits for Enter.
struct ValueFlags {
  bool stayAtEnd = true;
  bool escAllowed = true;
  bool clearAfter = false;
};

// One key or one typed line, as ReadAnswer gives it.
struct Answer {
  std::string text;  // lower-cased, cut to its first character
  int length = 0;
  int value = 0;  // the digit typed, 0 for anything else
  int code = 0;   // the character code, 0 when nothing was typed
};

// A key as FnGetKey gives it: its text, and whether it was q or Q.
struct KeyPress {
  std::string text;
  bool quit = false;
};

inline constexpr const char* kPressAnyKey = " Press any key to continue... ";

class Ui {
 public:
  Ui(Console& con, DisplayConfig& cfg) : console(con), config(cfg) {}

  Console& console;
  DisplayConfig& config;

  // Screen modes, colour roles and the graphics primitives.
  void SetScreenMode(int screenType);
  void SetTextColour(int role);
  void UseColourNormal() { SetTextColour(1); }
  void UseColourValue() { SetTextColour(2); }
  void UseColourBorder() { SetTextColour(3); }
  void UseColourKeys() { SetTextColour(4); }
  void UseColourMessage() { SetTextColour(5); }
  void UseColourResponse() { SetTextColour(6); }
  void ClearScreen();
  void LineTo(int x, int y, int colour, bool box = false);
  void DrawLine(int x1, int y1, int x2, int y2, int colour, bool box = false);
  void DrawDashedLine(int x1, int y1, int x2, int y2, int colour, bool box = false);
  void DrawCircle(int x, int y, int radius, int colour);
  void PlotPoint(int x, int y, int colour);

  // Text output and framed screens.
  Pos SafeLocate(int row, int col);
  Pos PrintAt(int row, int col, std::string_view text);
  Pos PrintValueAt(int row, int col, std::string_view text);
  Pos PrintBorderAt(int row, int col, std::string_view text);
  Pos PrintPromptAt(int row, int col, std::string_view text);
  Pos PrintUsingAt(int row, int col, std::string_view tmpl, double value);
  Pos PrintMenuItem(int row, int col, std::string_view text);
  void PrintCentred(std::string_view text, int row);
  void ClearToEndOfLine(int row, int col);
  void ClearField(int row, int col, int width);
  void PressAnyKeyAt(int row, int col);
  // The text in the prompt colour on the last row, followed by what to press,
  // and a wait for a key. A text too long for the row takes the row above
  // too, and gives way (FitOnRows) where it needs more.
  void ShowMessageAndWait(std::string_view text, std::string_view pressText = kPressAnyKey);
  void DrawScreenFrame(int top, int bottom, bool withProgramTitle, std::string_view title,
                       std::string_view footer);
  void ShowFreeMemory();
  [[noreturn]] void RequireLauncher();
  void ShellToDos();

  // Keys, the field editor and prompts.
  std::string WaitKey();
  int GetFieldKey(std::string& keyText, char fieldType, bool& insert);
  int EditField(int& row, int& col, bool stayAtEnd, std::string& text, char fieldType, int width);
  int InputChoice(int row, int col, std::string_view prompt, std::string& answer,
                  std::string_view allowed, ChoiceFlags flags = {});
  int InputValue(int row, int col, std::string_view prompt, std::string& value, char fieldType,
                 int width, ValueFlags flags = {});
  bool AskYesNo(int row, int col, std::string_view prompt, std::string_view defaultAnswer,
                bool escAllowed);
  void ConfirmQuit();
  std::string AskOnPromptLine(std::string_view message, std::string_view keys,
                              bool lineMode = false);
  Answer ReadAnswer(bool lineMode);

  // The key helpers of the common set that need the keyboard.
  bool FnGetYesNo(bool escAllowed);
  // A number typed on a line: a negative entry gives 0, 0 the old value. A
  // line that is not a number is asked again; an empty one is 0.
  double FnNewValue(double old);
  double ReadNumberLine();
  bool FnEscPressed();
  KeyPress FnGetKey(bool wait);

  // File names, pick lists, drives and file-error recovery. A mode of -1
  // prompts on errors, offers a new file name and picks from a list without
  // asking; 0 prompts without the new-name choice; 1 or more stays quiet;
  // ResolveFileName's mode 2 is quiet and answers wildcards with -2.
  bool CheckDriveReady(std::string& drive, std::string& fileName, int promptMode);
  int FindFile(std::string& pattern, std::string& found, int promptMode);
  char FileErrorPrompt(int error, std::string& fileName, int renameFlag);
  void AskNewFileName(std::string& fileName);
  int PickFromList(Vector1<std::string>& list, std::string_view title, bool sort);
  int ResolveFileName(std::string& fileName, int mode);
  int ResolveFileNameFrom(std::string_view pattern, std::string& fileName, int mode);
  // Completes and resolves the name for reading: true when it names an
  // existing file, which the caller then reads by that name.
  bool OpenFileChecked(std::string& fileName, int mode);
  bool OverwriteRefused(std::string_view fileName);

  // Text of the screen at a row, columns 1 to 80, for saving under a box.
  std::string ReadRow(int row) const;
  void WriteRow(int row, std::string_view chars);

 private:
  void ShowClock(std::string& shownTime);
};

// A message laid out in rows of `width` columns: each row is broken after
// the last blank, ".", "?", ")" or directory separator ("\" or "/") that lies
// within it, or else cut at the width. Nothing is lost, however many rows
// it takes.
std::vector<std::string> BreakIntoRows(std::string_view text, int width);

// `text` followed by `tail` in at most `rows` rows of `width` columns, as
// BreakIntoRows lays them out. When they need more, the text gives way and
// the tail (what to press, the keys that answer) stays whole: first the
// longest name in the text, a run without blanks such as a path, loses its
// left part to "...", keeping its end; then, when that is not enough, the
// middle of the text gives way to "...".
std::vector<std::string> FitOnRows(std::string_view text, std::string_view tail, int width,
                                   int rows);

// A circle of `radius` pixels about (x, y), as DrawCircle draws it: its
// vertical semi-axis is the radius times the aspect ratio (a radius below 1
// counts as 1); with an aspect above 1 the vertical semi-axis is rounded
// first and the horizontal one follows from it.
void DrawAspectCircle(Screen& screen, int x, int y, int radius, int colour, double aspectRatio);

// Whether text is a number of the field type "i", "f" or "e"; any other type
// is always valid, and so is an empty text.
bool IsValidNumber(std::string_view text, char fieldType);

}  // namespace krv
