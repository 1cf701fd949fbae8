// Screen modes, colour roles and the graphics primitives.
#include <cmath>

#include "platform/numfmt.h"
#include "shared/ui.h"

namespace krv {
namespace {

// Types outside 1 to 5 fall back to text mode.
DisplayMode ModeOfType(int screenType) {
  switch (screenType) {
    case 1: return DisplayMode::Cga;
    case 2: return DisplayMode::Ega;
    case 3: return DisplayMode::Hercules;
    case 4: return DisplayMode::Vga;
    case 5: return DisplayMode::Mcga;
    default: return DisplayMode::Text;
  }
}

constexpr std::uint16_t kSolid = 0xFFFF;
// Four pixels on and four off, twice in the 16-pixel pattern.
constexpr std::uint16_t kDashes = 0xF0F0;

// The line, or the rectangle with these corners when `box`, in the 16-pixel
// pattern given; the graphics cursor ends on the second point.
void Stroke(Screen& screen, int x1, int y1, int x2, int y2, int colour, bool box,
            std::uint16_t pattern) {
  if (box) {
    screen.Box(x1, y1, x2, y2, colour, pattern);
  } else {
    screen.Line(x1, y1, x2, y2, colour, pattern);
  }
  // This lets a following LineTo carry on from here.
  screen.MoveTo(x2, y2);
}

}  // namespace

void Ui::SetScreenMode(int screenType) {
  const DisplayMode mode = ModeOfType(screenType);
  console.screen().SetMode(mode);
  // Any type that ends in text mode is stored as 0, whatever was asked for. The row and column
  // counts set next are the limits that SafeLocate and the pick list use.
  config.ScreenMode = mode == DisplayMode::Text ? 0 : screenType;
  config.TextCols = 80;
  config.TextRows = (mode == DisplayMode::Vga || mode == DisplayMode::Mcga) ? 30 : 25;
  config.ColourCapable =
      !(mode == DisplayMode::Cga || mode == DisplayMode::Hercules || mode == DisplayMode::Mcga);
}

// Does nothing for a role outside 1 to 6 or where colour is off, so callers can set roles in any
// mode.
void Ui::SetTextColour(int role) {
  if (!config.ColourCapable || role < 1 || role > 6) return;
  Screen& screen = console.screen();
  int fg = config.TextColours(1, role);
  if (screen.Mode() == DisplayMode::Vga) {
    // Only the foreground changes on VGA, and black would vanish on black.
    screen.SetColours(fg == 0 ? 15 : fg, screen.Background());
    return;
  }
  screen.SetColours(fg, config.TextColours(2, role));
}

void Ui::ClearScreen() { console.screen().Clear(); }

// Starts at the graphics cursor; with `box` that point is one corner of the rectangle.
void Ui::LineTo(int x, int y, int colour, bool box) {
  Screen& screen = console.screen();
  DrawLine(screen.LastX(), screen.LastY(), x, y, colour, box);
}

void Ui::DrawLine(int x1, int y1, int x2, int y2, int colour, bool box) {
  Stroke(console.screen(), x1, y1, x2, y2, colour, box, kSolid);
}

void Ui::DrawDashedLine(int x1, int y1, int x2, int y2, int colour, bool box) {
  Stroke(console.screen(), x1, y1, x2, y2, colour, box, kDashes);
}

// A radius below 1 is drawn as 1, and an aspect ratio that isn't positive counts as 1. Radius 100
// gives 100 by 80 at ratio 0.8 and 100 by 120 at 1.2. The graphics cursor ends on the centre.
void DrawAspectCircle(Screen& screen, int x, int y, int radius, int colour, double aspectRatio) {
  const double aspect = aspectRatio > 0 ? aspectRatio : 1.0;
  int r = radius < 1 ? 1 : radius;
  int rx = r;
  const int ry = RoundHalfEven(r * aspect);
  if (aspect > 1) rx = RoundHalfEven(ry / aspect);
  screen.Ellipse(x, y, rx, ry, colour);
  screen.MoveTo(x, y);
}

void Ui::DrawCircle(int x, int y, int radius, int colour) {
  DrawAspectCircle(console.screen(), x, y, radius, colour, config.AspectRatio);
}

void Ui::PlotPoint(int x, int y, int colour) {
  console.screen().SetPixel(x, y, colour);
  console.screen().MoveTo(x, y);
}

}  // namespace krv
