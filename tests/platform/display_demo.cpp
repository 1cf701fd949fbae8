// A small program to try the front ends by hand: a framed text screen in
// colours, a VGA picture, keys echoed, the shell escape and the clock.
//   g  graphics     s  shell     l  type a line     b  beep     q  quit
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"

namespace {

using krv::Console;
using krv::Screen;

// The colours go back to 7 on 0 so that later text does not inherit them. The cursor is not put
// back, so a caller that needs it elsewhere must place it again.
void PutAt(Screen& s, int row, int col, const std::string& text, int fg, int bg = 0) {
  s.SetColours(fg, bg);
  s.Locate(row, col);
  s.Put(text);
  s.SetColours(7, 0);
}

// Extended keys are negative and are shown without the sign. For example, 65 gives 'A' (65), while
// 27 and 127 count as control keys.
std::string KeyName(int key) {
  char text[48];
  if (key < 0) {
    std::snprintf(text, sizeof text, "extended %d", -key);
  } else if (key >= 32 && key != 127) {
    std::snprintf(text, sizeof text, "'%c' (%d)", key, key);
  } else {
    std::snprintf(text, sizeof text, "control %d", key);
  }
  return text;
}

void DrawMenu(Screen& s) {
  s.SetMode(krv::DisplayMode::Text);
  s.SetColours(7, 0);
  s.Clear();
  const std::string title = " DISPLAY DEMO ";
  std::string top(1, '\xC9');
  // The row must fill 80 cells: one corner, 76 - 14 = 62 bars, the title of 14, then two bars and
  // the other corner.
  top.append(76 - title.size(), '\xCD').append(title).append("\xCD\xCD\xBB");
  PutAt(s, 1, 1, top, 11);
  for (int r = 2; r < 24; ++r) {
    PutAt(s, r, 1, "\xBA", 11);
    PutAt(s, r, 80, "\xBA", 11);
  }
  std::string bottom(1, '\xC8');
  bottom.append(78, '\xCD').append("\xBC");
  PutAt(s, 24, 1, bottom, 11);
  PutAt(s, 3, 4, "Colours:", 15);
  for (int c = 0; c < 16; ++c) {
    const char sample[] = {' ', static_cast<char>('0' + c % 10), ' ', 0};
    // Each sample is three cells wide, so colour 15 ends at column 61. Colour 0 gets background 7,
    // since black on black would not show.
    PutAt(s, 3, 14 + 3 * c, sample, c, c == 0 ? 7 : 0);
  }
  PutAt(s, 5, 4,
        "\xDA\xC4\xC2\xC4\xBF  \xD5\xCD\xD1\xCD\xB8  \xD6\xC4\xD2\xC4\xB7  \xB0\xB1\xB2\xDB", 14,
        1);
  PutAt(s, 6, 4,
        "\xC3\xC4\xC5\xC4\xB4  \xC6\xCD\xD8\xCD\xB5  \xC7\xC4\xD7\xC4\xB6  \xDC\xDD\xDE\xDF", 14,
        1);
  PutAt(s, 7, 4,
        "\xC0\xC4\xC1\xC4\xD9  \xD4\xCD\xCF\xCD\xBE  \xD3\xC4\xD0\xC4\xBD  \x01\x02\x03\x04", 14,
        1);
  PutAt(s, 9, 4, "G", 12);
  PutAt(s, 9, 5, "raphics   ", 7);
  PutAt(s, 9, 15, "S", 12);
  PutAt(s, 9, 16, "hell   ", 7);
  PutAt(s, 9, 23, "L", 12);
  PutAt(s, 9, 24, "ine   ", 7);
  PutAt(s, 9, 30, "B", 12);
  PutAt(s, 9, 31, "eep   ", 7);
  PutAt(s, 9, 37, "Q", 12);
  PutAt(s, 9, 38, "uit", 7);
  PutAt(s, 23, 4, "Last key: (none)", 10);
  PutAt(s, 25, 1, " Enter KEY for option ->", 14);
  s.Locate(25, 25);
  s.ShowCursor(true, 6, 7);
}

void ShowClock(Console& console) {
  Screen& s = console.screen();
  // PutAt moves the cursor, so its place is saved here and restored at the end; otherwise it would
  // jump to the clock at each refresh.
  const int row = s.CursorRow(), col = s.CursorCol();
  PutAt(s, 2, 62, " Time " + console.clock().Now().time + " ", 15);
  s.Locate(row, col);
}

// DEMO_KEY_LOG names a file that gets every key, to check them from a script.
void LogKey(int key) {
  if (const char* path = std::getenv("DEMO_KEY_LOG")) {
    // The log is opened and closed for each key, so a script can follow it while the program runs.
    if (std::FILE* log = std::fopen(path, "a")) {
      std::fprintf(log, "%s\n", KeyName(key).c_str());
      std::fclose(log);
    }
  }
}

int WaitWithClock(Console& console) {
  for (;;) {
    ShowClock(console);
    // No key within 250 ms gives an empty result, and the loop goes round to draw the time again.
    if (auto key = console.WaitKeyFor(250)) {
      LogKey(*key);
      return *key;
    }
  }
}

// Esc is the one key that returns; q and Ctrl-C are merely echoed here. The screen is left in VGA
// mode, so the caller has to draw the menu again.
void ShowPicture(Console& console) {
  Screen& s = console.screen();
  s.SetMode(krv::DisplayMode::Vga);
  s.Box(0, 0, 639, 479, 15);
  s.Box(40, 40, 599, 439, 9, 0xF0F0);
  s.Line(40, 240, 599, 240, 10, 0xF0F0);
  s.Line(320, 40, 320, 439, 10, 0xFF00);
  s.Ellipse(320, 240, 150, 150, 14);
  s.Ellipse(320, 240, 250, 100, 12);
  s.FillBox(500, 380, 560, 420, 4);
  for (int x = 40; x < 600; ++x) {
    // The 560 columns span one turn of about 6.283, and 3 * t makes three waves of it. The sine is
    // subtracted from 240 because y grows downwards.
    const double t = (x - 40) / 560.0 * 6.283;
    s.SetPixel(x, 240 - static_cast<int>(80 * __builtin_sin(3 * t)), 11);
  }
  PutAt(s, 2, 3, "VGA 640 x 480: circle, ellipse, dashed lines", 15);
  PutAt(s, 29, 3, "Keys are echoed here; Esc goes back", 14);
  s.ShowCursor(false);
  for (;;) {
    const int key = console.WaitKey();
    LogKey(key);
    if (key == krv::key::kEsc) return;
    PutAt(s, 30, 3, "Key: " + KeyName(key) + "          ", 10);
  }
}

void Run(Console& console) {
  Screen& s = console.screen();
  DrawMenu(s);
  for (;;) {
    const int key = WaitWithClock(console);
    // Column 14 is where "(none)" stood after "Last key: ". The blanks wipe what is left of a
    // longer name.
    PutAt(s, 23, 14, KeyName(key) + "          ", 10);
    s.Locate(25, 25);
    switch (key) {
      case 'g':
      case 'G':
        ShowPicture(console);
        DrawMenu(s);
        break;
      case 's':
      case 'S':
        PutAt(s, 25, 1, "Type EXIT to come back" + std::string(30, ' '), 14);
        console.RunShell("");
        DrawMenu(s);
        break;
      case 'l':
      case 'L': {
        PutAt(s, 21, 4, "Type a line: ", 15);
        // The echo starts at the cursor, which PutAt left just after the prompt.
        const std::string line = console.ReadLine(40);
        PutAt(s, 22, 4, "You typed \"" + line + "\"", 13);
        s.Locate(25, 25);
        break;
      }
      case 'b':
      case 'B': console.Beep(); break;
      case 'q':
      case 'Q':
      case krv::key::kCtrlC: return;
      default: break;
    }
  }
}

}  // namespace

int main() {
  std::string error;
  auto frontEnd = krv::OpenFrontEndFromEnvironment(error);
  if (!frontEnd) {
    std::fprintf(stderr, "display_demo: %s\n", error.c_str());
    return 1;
  }
  Console console(std::move(frontEnd), std::make_unique<krv::SystemClock>());
  int status = 0;
  // The console can end the program from within any wait by throwing. Catching that here lets
  // Close run on this way out too, and passes the status on; leaving with q gives 0.
  try {
    Run(console);
  } catch (const krv::ProgramExit& exit) {
    status = exit.status;
  }
  console.Close();
  return status;
}
