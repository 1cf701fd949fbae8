// The layout of a plot page and the settings it is drawn from.
#include "plotting/plot_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "plotting/plot_labels.h"
#include "plotting/plot_page.h"
#include "plotting/screen_page.h"

namespace krv::plot {
namespace {

// A new FormatTables already holds the 40 boxes of format 1, while the table of format 2 is worked
// out by Compute from a width and a height.
TEST(PlotLayout, BoxesOfBothFormats) {
  FormatTables tables;
  EXPECT_EQ(tables.Count(1), 40);
  EXPECT_EQ(tables.Box(1, 1), (BoxCorner{125, 130}));
  EXPECT_EQ(tables.Box(1, 31), (BoxCorner{5, 10}));
  EXPECT_EQ(tables.Box(1, 40), (BoxCorner{85, 150}));
  // Three boxes across: one row of 80 mm boxes.
  tables.Compute(2, 80, 20);
  // ASSERT, since the corners below mean nothing with another count. The boxes start at x = 5 and
  // follow each other by their width: 5, 85, 165.
  ASSERT_EQ(tables.Count(2), 3);
  EXPECT_EQ(tables.Box(2, 1), (BoxCorner{5, 160}));
  EXPECT_EQ(tables.Box(2, 2), (BoxCorner{85, 160}));
  EXPECT_EQ(tables.Box(2, 3), (BoxCorner{165, 160}));
  EXPECT_FALSE(tables.Holds(2, 4));
  // An index past the table gives a zero corner instead of reading beyond the boxes that were
  // computed.
  EXPECT_EQ(tables.Box(2, 4), (BoxCorner{}));
  // Ten across would be 100: the tables end at 40.
  tables.Compute(2, 2.4, 20);
  EXPECT_EQ(tables.Count(2), 40);
  // NaN is tried as well because every ordered comparison with it is false, so a plain test for
  // "zero or less" would let it through.
  for (double bad : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
    tables.Compute(2, bad, 20);
    EXPECT_EQ(tables.Count(2), 0) << bad;
  }
}

TEST(PlotLayout, DamagedSettingsAreBroughtIntoRange) {
  // Everything starts at zero, so settings not touched below, such as the width and height of
  // format 1, are out of range too and must come back as defaults.
  ChainCommon c{};
  c.data.StationCount = 2;
  PlotSettings& plot = c.plot;
  plot.PositionFormat = 7;
  plot.FormatWidth(2) = 0;
  plot.RowOffset = 0;
  plot.SynthLineType = 9;
  plot.DashIncrement = std::numeric_limits<float>::infinity();
  // 41 is one past the last box and 40 is the last one, so these settings try both sides of the
  // limit: the title goes back to 0 and the amplitude scale stays at 40.
  plot.TitlePosition = 41;
  plot.StfPosition = -3;
  plot.AmpScalePosition = 40;
  plot.SphereRadius(1) = -5;
  plot.SphereRadius(2) = 101;
  plot.SpherePosition(1) = 99;
  c.seis(1).PlotIndex(1) = 77;
  c.seis(1).PlotXY(1) = 33;
  c.seis(2).PlotIndex(2) = 12;
  FormatTables tables;
  MakePlotSettingsSound(c, tables);
  EXPECT_EQ(plot.PositionFormat, 1);
  EXPECT_EQ(plot.FormatWidth(1), 40);
  EXPECT_EQ(plot.FormatHeight(1), 20);
  EXPECT_EQ(plot.FormatWidth(2), 24);
  EXPECT_EQ(plot.FormatHeight(2), 20);
  // The tables are computed again from the repaired size, so they agree with the settings: boxes
  // 24 mm wide stand ten across.
  EXPECT_EQ(tables.Count(2), 10);
  EXPECT_EQ(plot.RowOffset, 30);
  EXPECT_EQ(plot.SynthLineType, 2);
  // An infinite increment becomes 0, which the pages draw as a solid line.
  EXPECT_EQ(plot.DashIncrement, 0);
  EXPECT_EQ(plot.TitlePosition, 0);
  EXPECT_EQ(plot.StfPosition, 0);
  EXPECT_EQ(plot.AmpScalePosition, 40);
  EXPECT_EQ(plot.SphereRadius(1), 30);
  EXPECT_EQ(plot.SphereRadius(2), 30);
  EXPECT_EQ(plot.SpherePosition(1), 0);
  EXPECT_EQ(c.seis(1).PlotIndex(1), 0);
  EXPECT_EQ(c.seis(1).PlotXY(1), 0);
  // Format 2 indices are held to its table when it is drawn.
  EXPECT_EQ(c.seis(2).PlotIndex(2), 12);
}

TEST(PlotLayout, DefaultSpheresAndTheTraceBox) {
  PlotSettings plot{};
  plot.PositionFormat = 2;
  plot.FormatWidth(2) = 80;
  plot.FormatHeight(2) = 20;
  FormatTables tables;
  tables.Compute(2, 80, 20);
  SetDefaultPositions(plot, tables);
  EXPECT_EQ(plot.SphereX(1), 25);
  EXPECT_EQ(plot.SphereX(2), 65);
  EXPECT_EQ(plot.SphereY(1), 170);
  // The radius is cut to a whole number: 80 / 4.2 = 19.05 gives 19.
  EXPECT_EQ(plot.SphereRadius(1), 19);  // 80 / 4.2
  EXPECT_EQ(TraceBoxOf(plot).width, 80 - kTraceIndent);
  // With the codes on top, the traces get back the indent otherwise kept free beside them, so the
  // box has its full 80 mm.
  plot.StationCodePosition = -1;  // codes on top of the boxes
  EXPECT_EQ(TraceBoxOf(plot).width, 80);
  EXPECT_EQ(TraceBoxOf(plot).halfHeight, 10);
  plot.PositionFormat = 1;
  plot.FormatWidth(1) = 40;
  plot.FormatHeight(1) = 20;
  plot.SpherePosition(2) = 3;  // placed by hand: kept
  SetDefaultPositions(plot, tables);
  EXPECT_EQ(plot.SphereX(1), 125);
  EXPECT_EQ(plot.SphereY(1), 90);
  // A sphere with a position of its own is left alone, so x is still the 65 that the first call
  // gave it for format 2.
  EXPECT_EQ(plot.SphereX(2), 65);
  // The centre is the corner plus half the box: 125 + 40 / 2 = 145 and 130 + 20 / 2 = 140.
  EXPECT_EQ(BoxCentre(tables, plot, 1, 1), (BoxCorner{145, 140}));
}

TEST(PlotLayout, OnePageOriginForEveryLanguage) {
  PlotSettings plot{};
  plot.PositionFormat = 1;
  PageOrientation o = PageOrientationOf(plot);
  EXPECT_FALSE(o.landscape);
  EXPECT_EQ(o.plotScale, 0.706);
  EXPECT_EQ(o.originX, 15);
  EXPECT_EQ(o.originY, 170);
  // This flag alone turns the page to landscape at full size, although the position format is
  // still 1.
  plot.ShNewPage = true;
  o = PageOrientationOf(plot);
  EXPECT_TRUE(o.landscape);
  EXPECT_EQ(o.plotScale, 1.0);
  EXPECT_EQ(o.originX, -15);
  EXPECT_EQ(o.originY, 10);
}

TEST(PlotLayout, TimeScalesOfNoneOrNoLengthFallBackToTheBox) {
  Array1<PhaseDataKind, kMaxPdt> pdt;
  pdt(1) = {.PdtPresent = true, .PdtPlotLength = 60};
  pdt(4) = {.PdtPresent = true, .PdtPlotLength = 90};
  pdt(3) = {.PdtPresent = true, .PdtPlotLength = 20};
  // The largest length of all, but of a kind that is not present; counting it would give 200 for
  // one of the two results.
  pdt(6) = {.PdtPresent = false, .PdtPlotLength = 200};
  pdt(7) = {.PdtPresent = true, .PdtPlotLength = -4};
  const LongestTraces longest = FindLongestTraces(pdt);
  EXPECT_EQ(longest.longPeriod, 90);
  EXPECT_EQ(longest.shortPeriod, 20);
  // The scale is the width of the box over the longest trace: 31.5 / 90 = 0.35.
  EXPECT_DOUBLE_EQ(DefaultTimeScale(31.5, 90), 0.35);
  EXPECT_DOUBLE_EQ(DefaultTimeScale(30, 0), 0.5);  // a minute fills the box
  // A stored scale that is zero, negative or not a number is replaced by the default for the box;
  // a usable one, as 0.8 below, is kept.
  for (double stored : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_DOUBLE_EQ(UsableTimeScale(stored, 31.5, 90), 0.35) << stored;
  }
  EXPECT_DOUBLE_EQ(UsableTimeScale(0.8, 31.5, 90), 0.8);
  EXPECT_EQ(PreArrivalTime(3), 2);
  EXPECT_EQ(PreArrivalTime(4), 7);
}

TEST(PlotLabels, MechanismTexts) {
  ChainCommon c{};
  c.inversion.SourceCount = 1;
  c.crust.SourceTopDepth = 10;
  Source& s = c.sources(1);
  const double deg = kPi / 180;
  // The angles are stored in radians and printed in whole degrees, rounded to the nearest: 55.4
  // gives 55 and -70.6 gives -71.
  s.SourceParams(1) = static_cast<float>(40 * deg);
  s.SourceParams(2) = static_cast<float>(55.4 * deg);
  s.SourceParams(3) = static_cast<float>(-70.6 * deg);
  // The depth in the label counts from the top depth set above: 10 + 5.2 = 15.2, printed as 15.
  s.SourceParams(4) = 5.2f;
  s.Moment = 3.0124e18f;
  EXPECT_EQ(MechText(c, 1), "40/55/-71/15/3.012E18");
  s.Moment = 9.9996e18f;  // the mantissa rounds into the next power
  EXPECT_EQ(MechText(c, 1), "40/55/-71/15/1E19");
  // The first angle alone is set to -999, yet all three are printed as NA.
  s.SourceParams(1) = -999;
  s.SourceParams(4) = -9.6f;  // 0.4 km below sea level
  s.Moment = 0;
  EXPECT_EQ(MechText(c, 1), "NA/NA/NA/0.4/0E0");
  // With more than one source the label begins with the source's number.
  c.inversion.SourceCount = 2;
  EXPECT_EQ(MechText(c, 1).substr(0, 5), "1:NA/");
}

TEST(PlotLabels, PageLabelAndAmplitudeScaleTexts) {
  ChainCommon c{};
  c.data.InvFileName = "C:\\DATA\\KRVTEST.INV";
  c.pdt(1) = {.PdtPresent = true, .PdtPlotScale = 1};
  c.pdt(5) = {.PdtPresent = true, .PdtPlotScale = 2.5};
  c.inversion.SourceCount = 1;
  c.sources(1).Moment = 3e18f;
  // The folder and extension of the file name are dropped, and only the kinds present are listed
  // with their scales.
  EXPECT_EQ(BuildPageLabel(c, "06-14-1990"), "KRVTEST  06-14-1990 WWLPx1 GDLSx2.5  0/0/0/0.0/3E18");
  struct Case {
    double value;
    const char* text;
  };
  // The text is the value times 10000, cut and not rounded: 0.000314159 gives 3.14159 and so
  // "3.141". Whole numbers have a blank in front and no point.
  const Case cases[] = {{0.0314159, " 314"}, {0.000314159, "3.141"}, {0.00005, "0.5"},
                        {0.0012, " 12"},     {0.0003, " 3"},         {-0.0002, " -2"}};
  for (const Case& k : cases) EXPECT_EQ(AmplitudeScaleText(k.value), k.text) << k.value;
}

// The amplitude scale's label stands up the bar from base + 5 - length x
// 3.5 / 2.7, and the mechanism label over the sphere from x = max(SphereX -
// length x size / 3, 0), size R / 3: by their lengths in letters, the same on
// the screen and in every language (here PLOTCALL, read back).
TEST(PlotLabels, ScaleAndMechanismLabelsStandWhereTheirRulesPutThem) {
  // The second place tries the limit at 0. A mechanism label of 15 letters at size 10 starts 15 x
  // 10 / 3 = 50 mm left of the sphere's centre: at 75 for 125, but at 0 instead of -30 for 20.
  for (const double sphereX : {125.0, 20.0}) {
    SCOPED_TRACE(sphereX);
    ChainCommon c{};
    c.pdt(1) = {.PdtPresent = true, .PdtPlotScale = 1};
    c.inversion.SourceCount = 1;
    c.sources(1).SourceParams(1) = static_cast<float>(40 * kPi / 180);
    c.sources(1).Moment = 3e18f;
    PlotSettings& plot = c.plot;
    plot.FormatHeight(1) = 20;
    plot.SphereX(1) = static_cast<int>(sphereX);
    plot.SphereY(1) = 90;
    plot.SphereRadius(1) = 30;
    plot.PlotScales = true;
    plot.MechLabelPosition = 2;
    Screen screen;
    screen.SetMode(DisplayMode::Vga);
    ScreenPage shown(screen, nullptr, PageScreenScale(639, 479, 1.0), {0, 1, 2, 3});
    const std::unique_ptr<PlotFilePage> file = MakePlotFilePage(PlotLanguage::PlotCall2, false);
    file->Open("memory.plt");
    PlotCanvas canvas(shown, *file, nullptr);
    // Screen and file are given the same orientation, so both are drawn from the same page
    // positions.
    canvas.Both().SetOrientation(false, 0.706);
    FormatTables tables;
    PlotPageDrawer drawer(c, tables, canvas, {1, true, false, "01-02-2003"});
    drawer.DrawDecorations();
    // "PS x y size angle "text"", inches of 0.706 / 25.4 a millimetre.
    const double s = 0.706 / 25.4;
    int found = 0;
    std::istringstream lines(file->Contents());
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("PS", 0) != 0) continue;
      std::istringstream words(line.substr(2));
      double x = 0, y = 0, size = 0, angle = 0;
      words >> x >> y >> size >> angle;
      const std::size_t open = line.find('"');
      const double length = static_cast<double>(line.rfind('"') - open - 1);
      // The angle tells the two labels apart: the amplitude scale is the one written upright.
      if (angle == 90) {  // the amplitude scale, at its bar
        EXPECT_NEAR(x, (sphereX - 0.75 * 30 - 7 - 1) * s, 1e-4) << line;
        // The base of the bar is 90 - 15 - 10 = 65, so the label starts from 70 less its own share
        // by length.
        EXPECT_NEAR(y, (90 - 0.5 * 30 - 10 + 5 - length * 3.5 / 2.7) * s, 1e-4) << line;
        ++found;
      } else if (line.find("40/0/0/") != std::string::npos) {  // the mechanism
        EXPECT_NEAR(x, std::max(sphereX - length * 10 / 3, 0.0) * s, 1e-4) << line;
        EXPECT_NEAR(y, (90 + 1.1 * 30) * s, 1e-4) << line;
        EXPECT_NEAR(size, 10 * s, 1e-4) << line;
        ++found;
      }
    }
    // Without this count a page lacking the labels would pass, as the checks above run only on
    // lines that were found.
    EXPECT_EQ(found, 2) << file->Contents();
  }
}

TEST(PlotLabels, TextWidthsByLanguage) {
  // Times-Roman: "HIH" is 722 + 333 + 722 thousandths of the font, which the
  // writer sets 1.5 times the size.
  EXPECT_NEAR(TextWidth(PlotLanguage::PostScript, nullptr, kFontTimes, "HIH", 10), 26.655, 1e-9);
  // Each Courier letter is 0.6 of the font's height: 2 x 0.6 x 15 = 18.
  EXPECT_NEAR(TextWidth(PlotLanguage::PostScript, nullptr, kFontCourier, "ab", 10), 18, 1e-9);
  EXPECT_NEAR(TextWidth(PlotLanguage::Plot8x11, nullptr, kFontTimes, "ab", 10), 18.64, 0.01);
}

}  // namespace
}  // namespace krv::plot
