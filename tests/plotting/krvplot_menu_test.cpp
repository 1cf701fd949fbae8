// The dialogues of the plotting program, driven by keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plotting/krvplot_fixture.h"

namespace krv::plot {
namespace {

using testing::KrvPlotFixture;

// The first seismogram of a phase, by its order in the data.
int FirstOfPhase(const ChainCommon& c, Phase phase, int skip = 0) {
  for (int i = 1; i <= c.data.StationCount; ++i) {
    if (c.seis(i).PhaseCode == phase && skip-- == 0) return i;
  }
  return 0;
}

std::string Row(const KrvPlotFixture& f, int row) {
  std::string text;
  for (int col = 1; col <= 80; ++col)
    text += static_cast<char>(f.console->screen().At(row, col).ch);
  return text;
}

TEST(KrvPlotMenu, PlotFilePrefixesAndTheirFiles) {
  KrvPlotFixture f("krvplot_menu_prefix");
  f.Load("krvtest");
  // "NUL" in any case is no plot file; the keys end at the menu.
  f.Plot("gNUL\r");
  EXPECT_EQ(f.common->plot.PlotFilePrefix, "nul");
  EXPECT_NE(Row(f, 4).find("<nul>  "), std::string::npos) << Row(f, 4);
  EXPECT_EQ(Row(f, 4).find("NEW"), std::string::npos);
  f.Plot("gFig.Ps\r");
  EXPECT_EQ(f.common->plot.PlotFilePrefix, "fig");
  EXPECT_NE(Row(f, 4).find("<fig> as NEW file"), std::string::npos) << Row(f, 4);
  // Existing files are listed with a caution; N asks for another prefix.
  testing::WriteFile(f.Folder() / "FIG.P", "x");
  f.Plot("gfig\rnother\r");
  EXPECT_EQ(f.common->plot.PlotFilePrefix, "other");
  f.Plot("gfig\r");
  EXPECT_NE(f.Screen().find("FIG.P   - (format 1, page 1 of 2)"), std::string::npos) << f.Screen();
  EXPECT_NE(f.Screen().find("CAUTION - existing plot files listed above can be overwritten. OK?"),
            std::string::npos);
}

TEST(KrvPlotMenu, LanguagesPensAndTheEditSwitch) {
  KrvPlotFixture f("krvplot_menu_language");
  f.Load("krvtest");
  f.common->config.SeparatePens = true;
  f.Plot("f3");
  EXPECT_EQ(f.common->plot.PlotLanguage, PlotLang::LaserJet3);
  EXPECT_FALSE(f.common->config.SeparatePens);
  EXPECT_NE(Row(f, 7).find("LaserJet3"), std::string::npos);
  f.Plot("f5y");
  EXPECT_EQ(f.common->plot.PlotLanguage, PlotLang::Plot11x17);
  EXPECT_TRUE(f.common->config.SeparatePens);
  f.Plot("f\x1b");
  EXPECT_EQ(f.common->plot.PlotLanguage, PlotLang::Plot11x17);
  f.Plot("ey");
  EXPECT_NE(Row(f, 6).find("YES"), std::string::npos) << Row(f, 6);
  // Format 2 refuses the switch, and a key goes on.
  f.common->plot.PositionFormat = 2;
  f.Plot("e");
  EXPECT_NE(f.Screen().find("Editing not allowed for Format 2. Press any key..."),
            std::string::npos);
  f.Plot("o3");
  EXPECT_NE(f.Screen().find("Plot Format 2 requires single page plot. Press any key.."),
            std::string::npos);
  EXPECT_FALSE(f.common->plot.ShNewPage);
}

// The format question of the option menu takes the key prompt's row, from
// column 2, with nothing of the prompt left before it.
TEST(KrvPlotMenu, TheFormatQuestionReplacesTheKeyPrompt) {
  KrvPlotFixture f("krvplot_menu_format");
  f.Load("krvtest");
  f.Plot("on");
  const int row = f.console->screen().CursorRow();
  EXPECT_EQ(Row(f, row).substr(0, 41), " Format for seismogram positions (1-2)->1") << f.Screen();
}

TEST(KrvPlotMenu, TheLocationsEditorTakesIndicesWithinTheTables) {
  KrvPlotFixture f("krvplot_menu_locations");
  f.Load("krvtest");
  ChainCommon& c = *f.common;
  const int first = FirstOfPhase(c, Phase::P);
  const int second = FirstOfPhase(c, Phase::P, 1);
  // P indices: the first entry to box 5, + to 6; the second entry to 0, then
  // 41 and -1, which no table holds.
  f.Plot("c0\r0\rc5\r+2c0\r-c41\r\x1b");
  EXPECT_EQ(c.seis(first).PlotIndex(1), 6);
  EXPECT_EQ(c.seis(first).PlotXY(1), 165);  // box 6 at (165, 50)
  EXPECT_EQ(c.seis(first).PlotXY(2), 50);
  EXPECT_EQ(c.seis(second).PlotIndex(1), 0);
  EXPECT_EQ(c.seis(second).PlotXY(1), 0);
  // X,Y of the first: 251 mm is off the page, 240 is taken.
  f.Plot("c0\r1\rc251\rc240\r\x1b");
  EXPECT_EQ(c.seis(first).PlotXY(1), 240);
}

// Each entry shows the values it holds, under the headers, after the cursor
// has passed over them; the cursor stands on the blank places of its field.
TEST(KrvPlotMenu, TheLocationsEditorShowsTheValuesItHolds) {
  KrvPlotFixture f("krvplot_menu_shown");
  f.Load("krvtest");
  f.Plot("\x1b");  // the set-up gives each box its corner: X of 125, 165, 205
  const ChainCommon& c = *f.common;
  std::vector<int> entries;
  for (int i = 1; i <= c.data.StationCount; ++i) {
    if (c.seis(i).PhaseCode == Phase::P) entries.push_back(i);
  }
  ASSERT_GT(entries.size(), 4u);
  for (const bool xy : {false, true}) {
    SCOPED_TRACE(xy);
    // Down three entries, to the second value, then back up one.
    f.Plot(std::string("c0\r") + (xy ? "1" : "0") + "\r2226u");
    const std::size_t cursorEntry = 2;
    for (std::size_t n = 0; n < entries.size(); ++n) {
      SCOPED_TRACE(n);
      const Seismogram& s = c.seis(entries[n]);
      const std::string row = Row(f, 3 + static_cast<int>(n));
      std::string values = row.substr(16, 10);  // columns 17-26
      if (n == cursorEntry) {
        EXPECT_EQ(values.substr(5, 2), "->") << row;
        values.replace(5, 2, "  ");
      }
      const int first = xy ? s.PlotXY(1) : s.PlotIndex(1);
      const int second = xy ? s.PlotXY(2) : s.PlotIndex(2);
      EXPECT_EQ(std::stoi(values.substr(0, 5)), first) << row;
      EXPECT_EQ(std::stoi(values.substr(5, 5)), second) << row;
    }
  }
}

TEST(KrvPlotMenu, PositionsAreMovedWhilePlotting) {
  KrvPlotFixture f("krvplot_menu_moving");
  f.Load("krvtest");
  f.Invert(8);
  ChainCommon& c = *f.common;
  const int first = FirstOfPhase(c, Phase::P);
  f.Plot("\x1b");  // the set-up gives each box its corner
  const int x = c.seis(first).PlotXY(1);
  const int y = c.seis(first).PlotXY(2);
  // E on; the run: right by the fast step, S, down by 1 mm, plot it; then
  // q at the next seismogram ends the run.
  ASSERT_EQ(f.Plot("eyp6s2pq\x1b").next, ChainProgram::KrvMen1) << f.Screen();
  EXPECT_EQ(c.seis(first).PlotXY(1), x + 5);
  EXPECT_EQ(c.seis(first).PlotXY(2), y - 1);
}

}  // namespace
}  // namespace krv::plot
