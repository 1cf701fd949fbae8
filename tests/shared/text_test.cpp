/*
 * Checks how Ui places text, frames, colours and messages by reading back the cells and pixels of
 * the console model. Each UiFixture starts in text mode with known colour pairs, so expected
 * colours come from its configuration; rows and columns count from 1. FitOnRows and BreakIntoRows,
 * which divide long messages into rows, are tested directly, and ShowMessageAndWait is then tested
 * on the screen. A fixture without keys throws ProgramExit at the wait, which leaves the message
 * in place to be read.
 */
#include <gtest/gtest.h>

#include "shared/tokens.h"
#include "ui_fixture.h"

namespace krv {
namespace {

using testing::UiFixture;

TEST(PrintAt, ClipsAtTheRightMarginAndScrollsBelowTheLastRow) {
  UiFixture f;
  // Only the x fits in column 80; the rest is dropped and does not wrap to the next row. A column
  // beyond the margin, such as 95 below, is brought back to 80.
  f.ui.PrintAt(3, 80, "xyz");
  EXPECT_EQ(f.Text(3, 79, 2), " x");
  f.ui.PrintAt(4, 95, "qr");
  EXPECT_EQ(f.Text(4, 80, 1), "q");
  f.ui.PrintAt(25, 1, "last");
  // Row 26 scrolls the screen up once, so "last" moves from row 25 to 24, and the position
  // returned is the row really used.
  const Pos at = f.ui.PrintAt(26, 1, "after");
  EXPECT_EQ(at.row, 25);
  EXPECT_EQ(f.Text(24, 1, 4), "last");
  EXPECT_EQ(f.Text(25, 1, 5), "after");
}

TEST(PrintAt, RowZeroIsTheCursorRow) {
  UiFixture f;
  f.ui.PrintAt(7, 5, "ab");
  // The cursor is still on row 7 from the call before, and row 0 takes that row while the column
  // is set anew.
  const Pos at = f.ui.PrintAt(0, 20, "cd");
  EXPECT_EQ(at.row, 7);
  EXPECT_EQ(f.Text(7, 20, 2), "cd");
}

TEST(PrintMenuItem, KeyLetterInTheKeyColour) {
  UiFixture f;
  f.ui.PrintMenuItem(4, 5, "Quit");
  const Screen& s = f.console.screen();
  EXPECT_EQ(f.Text(4, 5, 4), "Quit");
  // TextColours(1, k) is the foreground of pair k and TextColours(2, k) its background. The key
  // letter uses pair 4, the rest of the item pair 1.
  EXPECT_EQ(s.At(4, 5).fg, f.config.TextColours(1, 4));
  EXPECT_EQ(s.At(4, 6).fg, f.config.TextColours(1, 1));
}

TEST(PrintCentred, RoundsHalvesToEven) {
  UiFixture f;
  // Ten letters leave 70 of the 80 columns, so the text starts at 35. Eleven give 34.5, which goes
  // to the even 34.
  f.ui.PrintCentred("0123456789", 2);
  EXPECT_EQ(f.Text(2, 35, 10), "0123456789");
  f.ui.PrintCentred("0123456789A", 3);
  EXPECT_EQ(f.Text(3, 34, 11), "0123456789A");
}

TEST(DrawScreenFrame, TitleEndsInColumn76AndLowMemoryIsNoted) {
  UiFixture f;
  f.ui.DrawScreenFrame(1, 14, true, "MAIN MENU", "Press Q to quit");
  const std::string top = f.Row(1);
  // substr counts from 0, so these are columns 61 to 77: the title's last letter is in column 76
  // with a blank after it. Two line characters and the corner fill columns 78 to 80. The bytes are
  // the double-line box characters of code page 437.
  EXPECT_EQ(top.substr(60, 17), " KRV   MAIN MENU ");
  EXPECT_EQ(top.substr(77, 3), "\xCD\xCD\xBB");
  EXPECT_EQ(top.substr(0, 1), "\xC9");
  EXPECT_EQ(f.Text(14, 60, 17), " Press Q to quit ");
  EXPECT_EQ(f.Text(7, 1, 1), "\xBA");
  EXPECT_EQ(f.Text(7, 80, 1), "\xBA");
  EXPECT_EQ(f.Text(1, 4, 1), "\xCD");

  // The fixture's plentiful memory left a plain line at column 4; with 102400 bytes free the
  // amount is written there in units of 1024.
  f.console.SetFreeMemoryForTest(100 * 1024);
  f.ui.DrawScreenFrame(1, 14, true, "MAIN MENU", "");
  EXPECT_EQ(f.Text(1, 4, 7), "<100Kb>");
}

TEST(SetTextColour, VgaKeepsTheBackgroundAndShowsBlackAsWhite) {
  UiFixture f;
  // Black as the foreground of pair 5 is shown as 15 in the VGA mode, while the text mode at the
  // end shows it as the 0 it is.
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
    // Colour 7 is set beforehand as a marker: where the mode shows no colours, SetTextColour must
    // leave it, and where it does, pair 2 brings 14.
    f.console.screen().SetColours(7, 0);
    f.ui.SetScreenMode(k.type);
    EXPECT_EQ(f.console.screen().Mode(), k.mode) << k.type;
    // Types outside 1-5 are not kept: 6 and -1 are both recorded as 0.
    EXPECT_EQ(f.config.ScreenMode, k.mode == DisplayMode::Text ? 0 : k.type) << k.type;
    EXPECT_EQ(f.config.TextRows, k.rows) << k.type;
    EXPECT_EQ(f.console.screen().Rows(), k.rows) << k.type;
    EXPECT_EQ(f.config.TextCols, 80) << k.type;
    EXPECT_EQ(f.config.ColourCapable, k.colours) << k.type;
    f.ui.SetTextColour(2);  // 14 on 0 where colours show
    EXPECT_EQ(f.console.screen().Foreground(), k.colours ? 14 : 7) << k.type;
  }
}

TEST(FitOnRows, KeepsTheTailWholeAndGivesWayOnlyWhereItMust) {
  struct Case {
    const char* name;
    std::string text;
    std::string tail;
    int width;
    bool whole;                      // nothing of the text is lost
    std::vector<std::string> shown;  // what must show, in the rows joined
  };
  // 102 letters, which with the 19 of the tail fit in two rows of 78.
  const std::string words = [] {
    std::string w;
    for (int k = 0; k < 16; ++k) w += " word" + std::to_string(k);
    return w;
  }();
  // 270 letters, more than the 156 that two rows of 78 can hold, so something has to give way even
  // without the tail.
  const std::string prose = [] {
    std::string w;
    for (int k = 0; k < 40; ++k) w += " part" + std::to_string(k);
    return w;
  }();
  const std::string separated = "/" + std::string(50, 'a') + "/" + std::string(50, 'b') + "/c.prm";
  const std::string hostPath = "/" + std::string(85, 'h') + ".INV";  // 90 letters, no break
  const Case cases[] = {
      {"OneRow", " Overwrite existing file KRVTEST.prm", "? (Y/N) >", 78, true, {}},
      {"BrokenAtBlanks", words, ". Press any key... ", 78, true, {}},
      {"BrokenAtSeparators", " Cannot read " + separated, ". Press any key... ", 78, true, {}},
      {"NameGivesWayFromItsLeft",
       " File not found error with " + hostPath + ". Retry/Filename change/Abort",
       "? (R/F/A) >",
       78,
       false,
       {" File not found error with ...", "hhh.INV. Retry/Filename change/Abort? (R/F/A) >"}},
      {"MiddleGivesWay", prose, ". Press any key... ", 78, false, {" part0 part1", "part39"}},
      {"RefusedWrite",
       " m2.prm not written: parameter file, multiplier line of source 1: strike multiplier "
       "1234567 does not fit in columns 1-6",
       kPressAnyKey,
       80,
       true,
       {}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> rows = FitOnRows(c.text, c.tail, c.width, 2);
    std::string joined;
    for (const std::string& r : rows) {
      EXPECT_LE(static_cast<int>(r.size()), c.width) << c.name;
      // The rows are joined with nothing between them, so a blank at a break must stay in its row
      // or the comparison with text and tail fails.
      joined += r;
    }
    EXPECT_LE(rows.size(), 2u) << c.name;
    EXPECT_TRUE(joined.ends_with(c.tail)) << c.name << ": " << joined;
    if (c.whole) {
      EXPECT_EQ(joined, c.text + c.tail) << c.name;
    } else {
      EXPECT_NE(joined.find("..."), std::string::npos) << c.name << ": " << joined;
    }
    for (const std::string& part : c.shown) {
      EXPECT_NE(joined.find(part), std::string::npos) << c.name << ": " << part << " in " << joined;
    }
  }
  // A row ends after the separator where a blank would leave a third row.
  const std::vector<std::string> rows = BreakIntoRows(" Cannot read " + separated, 78);
  // Breaking at the last blank would leave the whole path of 108 letters, too long for one row of
  // 78. Breaking after the second separator gives rows of 65 and 56 letters.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], " Cannot read /" + std::string(50, 'a') + "/");
}

TEST(ShowMessageAndWait, ALongMessageTakesTheRowAboveAndKeepsTheKey) {
  UiFixture f;  // no key: the screen stays as it is while waiting
  // The old contents of the row above must be overwritten by the first part of the message.
  f.ui.PrintAt(24, 1, std::string(80, 'x'));
  const std::string refusal =
      " m2.prm not written: parameter file, multiplier line of source 1: strike multiplier "
      "1234567 does not fit in columns 1-6";
  EXPECT_THROW(f.ui.ShowMessageAndWait(refusal), ProgramExit);
  EXPECT_EQ(f.Text(24, 1, 20), refusal.substr(0, 20));
  const std::string last = std::string(TrimRight(f.Row(25)));
  EXPECT_TRUE(last.ends_with("1234567 does not fit in columns 1-6 Press any key to continue..."))
      << last;

  UiFixture g;
  g.ui.PrintAt(25, 1, std::string(80, 'x'));
  EXPECT_THROW(g.ui.ShowMessageAndWait(" Synthetics not yet calculated."), ProgramExit);
  // A short message uses row 25 alone, and the x's behind it must be blanked up to column 80. The
  // padding is made too long and then cut to the row's width.
  EXPECT_EQ(g.Row(25),
            (" Synthetics not yet calculated." + std::string(kPressAnyKey) + std::string(80, ' '))
                .substr(0, 80));
}

TEST(DrawCircle, RadiusBelowOneDrawsRadiusOne) {
  UiFixture f;
  f.config.AspectRatio = 1;
  f.ui.SetScreenMode(4);
  f.ui.DrawCircle(100, 100, -3, 7);
  EXPECT_EQ(f.console.screen().Pixel(101, 100), 7);
  EXPECT_EQ(f.console.screen().Pixel(100, 99), 7);
  // Three pixels to the right stays empty: the radius -3 is raised to 1 and its sign is not simply
  // dropped.
  EXPECT_EQ(f.console.screen().Pixel(103, 100), 0);
}

}  // namespace
}  // namespace krv
