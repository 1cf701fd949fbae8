// The console model: text grid, scrolling, pixels and the figures drawn on them.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace krv {
namespace {

// The text and the moved cursor come first, so that the checks on row 1 and on cell (10, 10) show
// a reset by SetMode and not just the state of a new Screen.
TEST(ScreenModes, GeometryAndRows) {
  struct Case {
    DisplayMode mode;
    int width, height, rows;
    bool colour;
  };
  for (const Case& c :
       {Case{DisplayMode::Text, 640, 200, 25, true}, Case{DisplayMode::Cga, 640, 200, 25, false},
        Case{DisplayMode::Ega, 640, 350, 25, true},
        Case{DisplayMode::Hercules, 720, 348, 25, false},
        Case{DisplayMode::Vga, 640, 480, 30, true}, Case{DisplayMode::Mcga, 640, 480, 30, false}}) {
    Screen s;
    s.Locate(10, 10);
    s.Put("x");
    s.SetMode(c.mode);
    EXPECT_EQ(s.PixelWidth(), c.width);
    EXPECT_EQ(s.PixelHeight(), c.height);
    EXPECT_EQ(s.Rows(), c.rows);
    EXPECT_EQ(GeometryOf(c.mode).colour, c.colour);
    EXPECT_EQ(s.At(10, 10).ch, ' ') << "a mode change clears the text";
    EXPECT_EQ(s.CursorRow(), 1);
    // The buffer holds one element per pixel, in the text mode too: 640 * 200 = 128000.
    EXPECT_EQ(s.Pixels().size(), static_cast<std::size_t>(c.width * c.height));
  }
}

TEST(ScreenText, ClampsPositionsAndStopsAtTheLastColumn) {
  Screen s;
  // Text colours wrap at 16 and backgrounds at 8: 30 becomes 14 and 9 becomes 1, as the Cell check
  // below expects.
  s.SetColours(14 + 16, 1 + 8);  // numbers beyond the range wrap
  s.Locate(0, 200);
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 80);
  s.Locate(1, 78);
  // Columns 78 to 80 take a, b and c. The rest is dropped and does not overwrite the last column,
  // which would leave an 'f' there.
  s.Put("abcdef");
  EXPECT_EQ(s.At(1, 78).ch, 'a');
  EXPECT_EQ(s.At(1, 80).ch, 'c');
  EXPECT_EQ(s.At(2, 1).ch, ' ') << "text never wraps to the next row";
  EXPECT_EQ(s.CursorCol(), 80);
  EXPECT_EQ(s.At(1, 80), (Cell{'c', 14, 1}));
  // Comparing addresses proves that the position is clamped to the corner cell; comparing values
  // would pass for any two blank cells.
  EXPECT_EQ(&s.At(99, 99), &s.At(25, 80));
  EXPECT_EQ(&s.At(-3, 0), &s.At(1, 1));
}

TEST(ScreenText, NewLineScrollsTheWholeScreenOrTheBand) {
  Screen s;
  // Row r holds the r-th letter, 'A' to 'Y', so after a scroll a letter tells which row it came
  // from.
  for (int r = 1; r <= 25; ++r) s.SetCell(r, 1, Cell{static_cast<std::uint8_t>('A' + r - 1), 7, 0});
  s.Locate(25, 5);
  s.NewLine();
  EXPECT_EQ(s.At(1, 1).ch, 'B');
  EXPECT_EQ(s.At(24, 1).ch, 'Y');
  EXPECT_EQ(s.At(25, 1).ch, ' ');
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(s.CursorCol(), 1);

  // The first scroll left F in row 5, K in row 10 and L in row 11. Scrolling the band 5 to 10 must
  // lose only F, and G moves up to row 5.
  s.SetScrollBand(5, 10);
  s.Locate(9, 3);
  s.NewLine();
  EXPECT_EQ(s.CursorRow(), 10) << "above the band's bottom the cursor moves down";
  s.NewLine();
  EXPECT_EQ(s.At(4, 1).ch, 'E');
  EXPECT_EQ(s.At(5, 1).ch, 'G');
  EXPECT_EQ(s.At(9, 1).ch, 'K');
  EXPECT_EQ(s.At(10, 1).ch, ' ');
  EXPECT_EQ(s.At(11, 1).ch, 'L') << "rows below the band stay";
  // A band of 0, 0 lifts the limit. With the old band still set, NewLine in row 10 would scroll
  // and leave the cursor there.
  s.SetScrollBand(0, 0);
  s.Locate(10, 1);
  s.NewLine();
  EXPECT_EQ(s.CursorRow(), 11);
}

TEST(ScreenText, ScrollingInGraphicsModesMovesThePicture) {
  Screen s;
  s.SetMode(DisplayMode::Vga);
  s.SetPixel(5, 16 * 29 + 3, 9);  // under row 30
  s.SetPixel(5, 3, 4);            // under row 1, scrolled away
  s.Locate(30, 1);
  s.NewLine();
  EXPECT_EQ(s.Pixel(5, 16 * 28 + 3), 9);
  EXPECT_EQ(s.Pixel(5, 16 * 29 + 3), 0);
  EXPECT_EQ(s.Pixel(5, 3), 0);
}

TEST(ScreenPixels, ClipsAndWrapsColours) {
  Screen s;
  s.SetMode(DisplayMode::Ega);
  s.SetPixel(-1, 0, 3);
  s.SetPixel(640, 10, 3);
  s.SetPixel(0, 350, 3);
  s.SetPixel(639, 349, 18);
  EXPECT_EQ(s.Pixel(639, 349), 2);
  EXPECT_EQ(s.Pixel(-1, 0), 0);
  int lit = 0;
  for (auto p : s.Pixels()) lit += p != 0;
  // Exactly one lit pixel shows that the three points outside were dropped. With an index of y *
  // width + x, (640, 10) would otherwise land on (0, 11).
  EXPECT_EQ(lit, 1);
  s.FillBox(630, 340, 700, 400, 5);
  EXPECT_EQ(s.Pixel(639, 349), 5);
  EXPECT_EQ(s.Pixel(629, 349), 0);
}

TEST(ScreenPixels, LinePatternRunsFromTheFirstPoint) {
  Screen s;
  s.SetMode(DisplayMode::Vga);
  // The pattern is read from its highest bit: 0xF0F0 gives four pixels on and four off, and starts
  // again after 16 pixels.
  s.Line(0, 0, 31, 0, 1, 0xF0F0);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(s.Pixel(x, 0), (x / 4) % 2 == 0 ? 1 : 0) << x;
  EXPECT_EQ(s.Pixel(32, 0), 0);
  EXPECT_EQ(s.LastX(), 31);
  EXPECT_EQ(s.LastY(), 0);

  // Only the top bit is set, so steps 0 and 16 are lit. Drawn leftwards these are x = 31 and x =
  // 15; sorting the end points first would light 0 and 16 instead.
  s.Line(31, 2, 0, 2, 1, 0x8000);  // one pixel in 16, counted from (31, 2)
  for (int x = 0; x < 32; ++x) EXPECT_EQ(s.Pixel(x, 2), x == 31 || x == 15 ? 1 : 0) << x;

  s.Line(10, 10, 40, 25, 7);
  EXPECT_EQ(s.Pixel(10, 10), 7);
  EXPECT_EQ(s.Pixel(40, 25), 7);
  int lit = 0;
  // The window reaches one pixel beyond the line on each side, so a pixel past either end would
  // raise the count above the 31 columns from 10 to 40.
  for (int y = 9; y <= 26; ++y) {
    int inRow = 0;
    for (int x = 9; x <= 41; ++x) inRow += s.Pixel(x, y) == 7;
    lit += inRow;
  }
  EXPECT_EQ(lit, 31) << "a shallow line has one pixel per column";
}

TEST(ScreenPixels, BoxOutlineWithDashesOnEverySide) {
  Screen s;
  s.SetMode(DisplayMode::Vga);
  s.Box(100, 50, 139, 89, 3);
  int lit = 0;
  for (int y = 40; y < 100; ++y) {
    for (int x = 90; x < 150; ++x) lit += s.Pixel(x, y) == 3;
  }
  // Each side is 40 pixels long, but the corners are shared: 4 * 40 - 4 = 156 = 4 * 39.
  EXPECT_EQ(lit, 4 * 39);
  EXPECT_EQ(s.Pixel(120, 70), 0);
  EXPECT_EQ(s.LastX(), 139);
  EXPECT_EQ(s.LastY(), 89);

  // Clear must blank the pixels as well, or the solid outline would hide the gaps between the
  // dashes.
  s.Clear();
  s.Box(100, 50, 139, 89, 3, 0xF0F0);
  const auto side = [&](int x0, int y0, int dx, int dy) {
    int on = 0;
    // The corners belong to two sides and are left out, which leaves 38 pixels. A solid side would
    // count 38 and an unbroken dash pattern 18 to 20, depending on where it starts; the limits
    // leave room around that.
    for (int k = 1; k < 39; ++k) on += s.Pixel(x0 + k * dx, y0 + k * dy) != 0;
    return on;
  };
  for (int on :
       {side(100, 50, 1, 0), side(139, 50, 0, 1), side(100, 89, 1, 0), side(100, 50, 0, 1)}) {
    EXPECT_GT(on, 12);
    EXPECT_LT(on, 26);
  }
}

struct Radii {
  int rx, ry;
};

class EllipseTest : public ::testing::TestWithParam<Radii> {};

// Symmetric about both axes, touching the four extremes, closed (8-connected)
// and within a pixel of the true curve.
TEST_P(EllipseTest, ClosedSymmetricAndOnTheCurve) {
  const auto [rx, ry] = GetParam();
  const int cx = 320, cy = 240;
  Screen s;
  s.SetMode(DisplayMode::Vga);
  s.Ellipse(cx, cy, rx, ry, 12);
  EXPECT_EQ(s.LastX(), cx);
  EXPECT_EQ(s.LastY(), cy);
  std::set<std::pair<int, int>> on;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Points are kept relative to the centre, so mirroring one is just a change of sign.
      if (s.Pixel(x, y) != 0) on.insert({x - cx, y - cy});
    }
  }
  const int a = std::abs(rx), b = std::abs(ry);
  for (auto [x, y] : on) {
    EXPECT_TRUE(on.count({-x, y}) && on.count({x, -y})) << x << "," << y;
    EXPECT_LE(std::abs(x), a);
    EXPECT_LE(std::abs(y), b);
    // With a zero radius the figure is a straight segment or a point, which the pixel count at the
    // end checks instead.
    if (a > 0 && b > 0) {
      double nearest = 1e9;
      for (int k = 0; k < 20000; ++k) {
        // At the largest radius, 300, neighbouring samples are at most about 0.1 pixel apart, fine
        // enough for the limit of one pixel.
        const double t = k * 2 * M_PI / 20000;
        nearest = std::min(nearest, std::hypot(x - a * std::cos(t), y - b * std::sin(t)));
      }
      EXPECT_LT(nearest, 1.0) << x << "," << y;
    }
    // Radii of 0, 0 give a single pixel, which has no neighbour to find.
    if (on.size() > 1) {
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && on.count({x + dx, y + dy});
      }
      EXPECT_GE(neighbours, 1) << "a gap at " << x << "," << y;
    }
  }
  for (auto p : {std::pair{a, 0}, std::pair{-a, 0}, std::pair{0, b}, std::pair{0, -b}}) {
    EXPECT_TRUE(on.count(p)) << p.first << "," << p.second;
  }
  if (a == 0 || b == 0) {
    // A flat ellipse is a full segment through the centre: radii 0, 6 give 2 * 6 + 1 = 13 pixels,
    // and 0, 0 give one.
    EXPECT_EQ(on.size(), static_cast<std::size_t>(2 * (a + b) + 1));
  }
}

// Every ellipse fits on the 640 x 480 screen around (320, 240), so clipping cannot break the
// symmetry. The negative radius checks that the sign is ignored.
INSTANTIATE_TEST_SUITE_P(Radii, EllipseTest,
                         ::testing::Values(Radii{0, 0}, Radii{0, 6}, Radii{9, 0}, Radii{1, 1},
                                           Radii{1, 12}, Radii{40, 1}, Radii{50, 20}, Radii{20, 50},
                                           Radii{-30, 30}, Radii{200, 150}, Radii{300, 7}));

TEST(ScreenImage, SaveAndRestoreIncludingTheMode) {
  Screen s;
  s.Locate(3, 4);
  s.Put("menu");
  // The image must be independent of the screen: the mode change and the drawing that follow may
  // not alter it.
  const Screen::Image menu = s.Save();
  s.SetMode(DisplayMode::Vga);
  s.Locate(30, 1);
  s.Put("plot");
  s.Line(0, 0, 639, 479, 15);
  const Screen::Image plot = s.Save();
  s.Restore(menu);
  EXPECT_EQ(s.Mode(), DisplayMode::Text);
  EXPECT_EQ(s.Rows(), 25);
  EXPECT_EQ(s.At(3, 4).ch, 'm');
  s.Restore(plot);
  EXPECT_EQ(s.Rows(), 30);
  EXPECT_EQ(s.At(30, 1).ch, 'p');
  EXPECT_EQ(s.Pixel(639, 479), 15);
  // The diagonal passes x = 320 at y = 320 * 479 / 639 = 239.9, which rounds to 240.
  EXPECT_EQ(s.Pixel(320, 240), 15);
}

// Pixels, cursor moves and the cursor's visibility must each raise the counter; the test relies on
// the order of the values, not on the size of a step.
TEST(ScreenGeneration, EveryChangeCounts) {
  Screen s;
  const auto g0 = s.Generation();
  s.SetPixel(1, 1, 1);
  const auto g1 = s.Generation();
  s.Locate(2, 2);
  const auto g2 = s.Generation();
  s.ShowCursor(true);
  EXPECT_LT(g0, g1);
  EXPECT_LT(g1, g2);
  EXPECT_LT(g2, s.Generation());
}

TEST(CodePage437, EveryByteIsAGlyph) {
  std::set<char32_t> seen;
  for (int c = 0; c < 256; ++c) {
    const char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(c));
    // Control characters are excluded: those below 32, 127, and the range 0x80 to 0x9F.
    EXPECT_TRUE(u >= 32 && u != 127 && !(u >= 0x80 && u < 0xA0)) << c;
    if (c != 0) seen.insert(u);  // 0 shows as a blank, like 32
  }
  // 255 different glyphs for the codes 1 to 255 mean that no two share one, which the way back
  // from glyph to code depends on.
  EXPECT_EQ(seen.size(), 255u);
  struct Case {
    int code;
    char32_t glyph;
  };
  for (const Case& c :
       {Case{1, U'☺'}, Case{13, U'♪'}, Case{65, U'A'}, Case{127, U'⌂'}, Case{130, U'é'},
        Case{176, U'░'}, Case{179, U'│'}, Case{186, U'║'}, Case{187, U'╗'}, Case{196, U'─'},
        Case{201, U'╔'}, Case{205, U'═'}, Case{218, U'┌'}, Case{219, U'█'}, Case{224, U'α'},
        Case{227, U'π'}, Case{248, U'°'}, Case{254, U'■'}, Case{255, U'\u00A0'}}) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.glyph) << c.code;
  }
  // The round trip starts at 128 because the low codes do not all return: the glyph of 3 gives -1.
  for (int c = 128; c < 256; ++c) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(c))), c);
  }
  EXPECT_EQ(UnicodeToCp437(U'x'), 'x');
  EXPECT_EQ(UnicodeToCp437(U'♥'), -1) << "the glyph of 3 must not type Ctrl-C";
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

TEST(ScreenText, PlainTextOfTheScreen) {
  Screen s;
  s.Locate(1, 1);
  s.Put("\xC9\xCD\xBB");  // ╔═╗
  s.Locate(2, 3);
  s.Put("ok   ");
  s.Locate(4, 1);
  s.Put("\x01");
  s.Locate(6, 1);
  s.Put("   ");
  // Blanks at the end of a row are cut and those before the text stay. The empty row 3 keeps its
  // line break, while the rows after the last visible text, row 6 with its blanks included, add
  // nothing.
  EXPECT_EQ(ScreenText(s), "╔═╗\n  ok\n\n☺\n");
  EXPECT_EQ(ScreenText(Screen()), "");
}

}  // namespace
}  // namespace krv
