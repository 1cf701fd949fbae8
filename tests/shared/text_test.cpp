#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace krv {
namespace {

using testing::UiFixture;

TEST(PrintAt, ClipsAtTheRightMarginAndScrollsBelowTheLastRow) {
  UiFixture f;
  f.ui.PrintAt(3, 80, "xyz");
  EXPECT_EQ(f.Text(3, 79, 2), " x");
  f.ui.PrintAt(4, 95, "qr");
  EXPECT_EQ(f.Text(4, 80, 1), "q");
  f.ui.PrintAt(25, 1, "last");
  const Pos at = f.ui.PrintAt(26, 1, "after");
  EXPECT_EQ(at.row, 25);
  EXPECT_EQ(f.Text(24, 1, 4), "last");
  EXPECT_EQ(f.Text(25, 1, 5), "after");
}

TEST(PrintAt, RowZeroIsTheCursorRow) {
  UiFixture f;
  f.ui.PrintAt(7, 5, "ab");
  const Pos at = f.ui.PrintAt(0, 20, "cd");
  EXPECT_EQ(at.row, 7);
  EXPECT_EQ(f.Text(7, 20, 2), "cd");
}

TEST(PrintMenuItem, KeyLetterInTheKeyColour) {
  UiFixture f;
  f.ui.PrintMenuItem(4, 5, "Quit");
  const Screen& s = f.console.screen();
  EXPECT_EQ(f.Text(4, 5, 4), "Quit");
  EXPECT_EQ(s.At(4, 5).fg, f.config.TextColours(1, 4));
  EXPECT_EQ(s.At(4, 6).fg, f.config.TextColours(1, 1));
}

TEST(PrintCentred, RoundsHalvesToEven) {
  UiFixture f;
  f.ui.PrintCentred("0123456789", 2);
  EXPECT_EQ(f.Text(2, 35, 10), "0123456789");
  f.ui.PrintCentred("0123456789A", 3);
  EXPECT_EQ(f.Text(3, 34, 11), "0123456789A");
}

TEST(DrawScreenFrame, TitleEndsInColumn76AndLowMemoryIsNoted) {
  UiFixture f;
  f.ui.DrawScreenFrame(1, 14, true, "MAIN MENU", "Press Q to quit");
  const std::string top = f.Row(1);
  EXPECT_EQ(top.substr(60, 17), " KRV   MAIN MENU ");
  EXPECT_EQ(top.substr(77, 3), "\xCD\xCD\xBB");
  EXPECT_EQ(top.substr(0, 1), "\xC9");
  EXPECT_EQ(f.Text(14, 60, 17), " Press Q to quit ");
  EXPECT_EQ(f.Text(7, 1, 1), "\xBA");
  EXPECT_EQ(f.Text(7, 80, 1), "\xBA");
  EXPECT_EQ(f.Text(1, 4, 1), "\xCD");

  f.console.SetFreeMemoryForTest(100 * 1024);
  f.ui.DrawScreenFrame(1, 14, true, "MAIN MENU", "");
  EXPECT_EQ(f.Text(1, 4, 7), "<100Kb>");
}

TEST(SetTextColour, VgaKeepsTheBackgroundAndShowsBlackAsWhite) {
  UiFixture f;
  f.config.TextColours(1, 5) = 0;
  f.ui.SetScreenMode(4);
  EXPECT_EQ(f.config.TextRows, 30);
  f.ui.SetTextColour(5);
  EXPECT_EQ(f.console.screen().Foreground(), 15);
  f.ui.SetScreenMode(5);
  f.ui.SetTextColour(2);
  EXPECT_FALSE(f.config.ColourCapable);
  f.ui.SetScreenMode(0);
  f.ui.SetTextColour(5);
  EXPECT_EQ(f.console.screen().Foreground(), 0);
  EXPECT_EQ(f.console.screen().Background(), f.config.TextColours(2, 5));
}

// Any type but 1-5 is the colour text screen; only EGA and VGA of the
// graphics modes show colours.
TEST(SetScreenMode, TheTypeGivesTheModeItsRowsAndWhetherColoursShow) {
  struct Case {
    int type;
    DisplayMode mode;
    int rows;
    bool colours;
  };
  const Case cases[] = {
      {0, DisplayMode::Text, 25, true},  {6, DisplayMode::Text, 25, true},
      {-1, DisplayMode::Text, 25, true}, {1, DisplayMode::Cga, 25, false},
      {2, DisplayMode::Ega, 25, true},   {3, DisplayMode::Hercules, 25, false},
      {4, DisplayMode::Vga, 30, true},   {5, DisplayMode::Mcga, 30, false},
  };
  for (const Case& k : cases) {
    UiFixture f;
    f.console.screen().SetColours(7, 0);
    f.ui.SetScreenMode(k.type);
    EXPECT_EQ(f.console.screen().Mode(), k.mode) << k.type;
    EXPECT_EQ(f.config.ScreenMode, k.mode == DisplayMode::Text ? 0 : k.type) << k.type;
    EXPECT_EQ(f.config.TextRows, k.rows) << k.type;
    EXPECT_EQ(f.console.screen().Rows(), k.rows) << k.type;
    EXPECT_EQ(f.config.TextCols, 80) << k.type;
    EXPECT_EQ(f.config.ColourCapable, k.colours) << k.type;
    f.ui.SetTextColour(2);  // 14 on 0 where colours show
    EXPECT_EQ(f.console.screen().Foreground(), k.colours ? 14 : 7) << k.type;
  }
}

TEST(DrawCircle, RadiusBelowOneDrawsRadiusOne) {
  UiFixture f;
  f.config.AspectRatio = 1;
  f.ui.SetScreenMode(4);
  f.ui.DrawCircle(100, 100, -3, 7);
  EXPECT_EQ(f.console.screen().Pixel(101, 100), 7);
  EXPECT_EQ(f.console.screen().Pixel(100, 99), 7);
  EXPECT_EQ(f.console.screen().Pixel(103, 100), 0);
}

}  // namespace
}  // namespace krv
