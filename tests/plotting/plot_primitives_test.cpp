// The primitives written into plot files: polylines, dashes and dots,
// pens, fonts, degenerate values, file names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "plot_test_support.h"
#include "plotting/hpgl_page.h"
#include "plotting/plot_file.h"
#include "plotting/plotcall_page.h"
#include "plotting/postscript_page.h"

namespace krv::plot {
namespace {

// A page of the language, portrait at scale 1 so that inches are mm / 25.4,
// held open in memory; Contents() shows what it wrote.
std::unique_ptr<PlotFilePage> OpenPage(PlotLanguage language, bool separatePens = false) {
  // The page is not closed here, so a test can go on drawing and read the text at any point.
  std::unique_ptr<PlotFilePage> page = MakePlotFilePage(language, separatePens);
  page->SetOrientation(false, 1.0);
  page->Open("memory.plt");
  return page;
}

// The x (mm) of every PostScript point with the operator, in order.
std::vector<double> PostScriptX(const std::string& text, const std::string& op) {
  std::vector<double> xs;
  // A point is two numbers, the operator and the line end. The line end in the pattern keeps "D"
  // from matching the start of a longer operator such as "DOT".
  const std::regex point("(-?[0-9.]+) (-?[0-9.]+) " + op + "\r\n");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), point);
       it != std::sregex_iterator(); ++it) {
    // PostScript counts 72 points to the inch, so 28.35 is read back as 10 mm.
    xs.push_back(std::stod((*it)[1]) / 72 * 25.4);
  }
  return xs;
}

TEST(PlotPolyline, DegenerateLinesWriteOnlyWhatTheyDraw) {
  struct Case {
    const char* what;
    std::vector<float> x;
    std::vector<float> y;
    LineType type;
    double increment;
    std::string expected;
  };
  // One bad coordinate drops the whole point: of the three points in the last case only (10, 20)
  // is left.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"no point", {}, {}, LineType::Solid, 0, ""},
      {"one point", {10}, {20}, LineType::Solid, 0, "28.35 56.69 M\r\nSN\r\n"},
      {"dotted, shorter than the increment",
       {10, 11},
       {20, 20},
       LineType::Dotted,
       2,
       "28.35 56.69 M\r\nSN\r\n"},
      {"points that are not numbers are dropped",
       {nan, 10, 20},
       {5, 20, nan},
       LineType::Solid,
       0,
       "28.35 56.69 M\r\nSN\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto page = OpenPage(PlotLanguage::PostScript);
    page->Polyline(c.x, c.y, c.type, c.increment, kPenData);
    // The whole text is compared, so a stray pen or dash command would fail as well. A line with
    // nothing to draw still writes its move and stroke, but a line without points writes nothing.
    EXPECT_EQ(page->Contents(), c.expected);
  }
}

TEST(PlotPolyline, DashesOfTheIncrementAndGapsOfSevenTenthsRunOnAcrossCorners) {
  auto page = OpenPage(PlotLanguage::PostScript);
  // 10 mm along x, a corner, 10 mm along y.
  page->Polyline(std::vector<float>{0, 10, 10}, std::vector<float>{0, 0, 10}, LineType::Dashed, 2,
                 kPenData);
  const std::string text = page->Contents();
  const std::vector<double> moves = PostScriptX(text, "M");
  const std::vector<double> draws = PostScriptX(text, "D");
  // Moves at 0, 3.4, 6.8 and 10 (the gap from 8.8 turns the corner).
  const std::vector<double> expectedMoves = {0, 3.4, 6.8, 10, 10, 10};
  // A dash of 2 and a gap of 1.4 repeat every 3.4 mm. The gap that starts at 8.8 ends at 10.2,
  // which is 0.2 mm up the second leg, so the last three dashes start at y = 0.2, 3.6 and 7, all
  // with x = 10.
  ASSERT_EQ(moves.size(), expectedMoves.size()) << text;
  for (std::size_t k = 0; k < moves.size(); ++k) EXPECT_NEAR(moves[k], expectedMoves[k], 0.01);
  ASSERT_GE(draws.size(), 3u);
  EXPECT_NEAR(draws[0], 2, 0.01);
  EXPECT_NEAR(draws[1], 5.4, 0.01);
  EXPECT_NEAR(draws[2], 8.8, 0.01);
}

TEST(PlotPolyline, DotsRepeatAtTheIncrement) {
  auto page = OpenPage(PlotLanguage::PostScript);
  page->Polyline(std::vector<float>{0, 11}, std::vector<float>{0, 0}, LineType::Dotted, 2.5,
                 kPenData);
  const std::vector<double> dots = PostScriptX(page->Contents(), "DOT");
  // The first dot comes one increment after the start, not on it: 2.5, 5, 7.5 and 10. The last 1
  // mm is too short for another.
  ASSERT_EQ(dots.size(), 4u);
  for (std::size_t k = 0; k < dots.size(); ++k)
    EXPECT_NEAR(dots[k], 2.5 * static_cast<double>(k + 1), 0.01);
}

// A dash increment of 0 (a parameter file may hold one) or a segment far
// too long for its dashes must neither hang nor flood the file.
TEST(PlotPolyline, ZeroIncrementAndHugeSegmentsAreDrawnSolid) {
  // The increment 1e-9 is positive and so passes a simple sign check, but over 10000 mm it would
  // ask for millions of millions of dashes.
  for (const double increment : {0.0, -1.0, std::nan(""), 1e-9}) {
    SCOPED_TRACE(increment);
    auto page = OpenPage(PlotLanguage::PostScript);
    page->Polyline(std::vector<float>{0, 1e30f, 10}, std::vector<float>{0, 0, 10}, LineType::Dashed,
                   increment, kPenData);
    const std::string& text = page->Contents();
    // A few lines are enough for three points drawn solid; this bound fails as soon as dashes are
    // written out along the long segment.
    EXPECT_LT(text.size(), 200u) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    // Coordinates are held within 10000 mm: 28346.46 points.
    EXPECT_NE(text.find("28346.46 0 D"), std::string::npos) << text;
  }
}

TEST(PlotPolyline, PostScriptStrokesEvery500PointsAndGoesOnFromThere) {
  // One point more than two full runs of 500, so that a last short piece remains to be stroked at
  // the end.
  std::vector<float> x(1001);
  std::vector<float> y(1001, 0);
  for (std::size_t k = 0; k < x.size(); ++k) x[k] = static_cast<float>(k) * 0.1f;
  auto page = OpenPage(PlotLanguage::PostScript);
  page->Polyline(x, y, LineType::Solid, 0, kPenData);
  const std::string& text = page->Contents();
  EXPECT_EQ(testing::Count(text, "SN\r\n"), 3);  // after points 500 and 1000, and at the end
  const std::vector<double> moves = PostScriptX(text, "M");
  ASSERT_EQ(moves.size(), 3u);
  // Points count from 1 and the array from 0: point 500 is x[499] = 49.9. Each new path starts on
  // the last point of the one before; starting on the next point would leave a gap in the line.
  EXPECT_NEAR(moves[1], 49.9, 0.01);  // point 500
  EXPECT_NEAR(moves[2], 99.9, 0.01);  // point 1000
}

TEST(PlotPrimitives, ADrawAfterAStrokeStartsWithAMove) {
  auto page = OpenPage(PlotLanguage::PostScript);
  page->Circle(50, 50, 10, 3, kPenOther);
  page->DrawTo(60, 60, kPenOther);
  const std::string& text = page->Contents();
  // The stroke that ends the circle also ends the path. A PostScript line needs a current point,
  // so the draw to 60 mm (170.08 points) is written as a move.
  EXPECT_TRUE(text.ends_with("SN\r\n170.08 170.08 M\r\n")) << text;
}

TEST(PlotPrimitives, DegenerateSizesDrawNothing) {
  const double nan = std::nan("");
  for (PlotLanguage language :
       {PlotLanguage::PlotCall2, PlotLanguage::PostScript, PlotLanguage::Plot8x11}) {
    SCOPED_TRACE(std::string(PlotLanguageName(language)));
    auto page = OpenPage(language);
    page->Circle(50, 50, 0, 3, kPenOther);
    page->Circle(50, nan, 5, 3, kPenOther);
    page->Symbol(false, 50, 50, kSymbolCircle, 0, 0);
    page->Symbol(false, 50, 50, kSymbolCircle, 0, nan);
    page->Text(kFontCourier, 50, 50, "A", 0, 0);
    // Control characters are not written into labels, so this text is empty once they are gone.
    page->Text(kFontCourier, 50, 50, "\x01\x02", 0, 4);
    // Nothing at all may be written, not even the choice of a pen, font or symbol set for
    // something that is then not drawn.
    EXPECT_EQ(page->Contents(), "");
  }
  // A circle step of 0 is held to a chord of 1 degree or more.
  auto page = OpenPage(PlotLanguage::PlotCall2);
  page->Circle(50, 50, 5, 0, kPenOther);
  // The upper bound shows that a step of 0 comes to an end, the lower one that the circle is still
  // drawn.
  EXPECT_LE(testing::Count(page->Contents(), "PA"), 360);
  EXPECT_GT(testing::Count(page->Contents(), "PA"), 0);
}

TEST(PlotHpgl, APointBelowThePaperWritesTheCommandWithoutCoordinates) {
  auto page = OpenPage(PlotLanguage::Plot8x11);
  // Paper x below 0.05 inch gives a device y of 0 or less.
  page->MoveTo(50, 50, kPenData);
  // This x and the next lie below the limit of 0.05 inch, which is 1.27 mm; the draw to 60 mm
  // after them is back on the paper.
  page->DrawTo(0.5, 50, kPenData);
  page->DrawTo(0.8, 50, kPenData);
  page->DrawTo(60, 50, kPenData);
  const std::string& text = page->Contents();
  EXPECT_NE(text.find(";PD8853,2338"), std::string::npos) << text;
  // Both coordinates must go together: leaving out only the bad one would write "PD," and the
  // plotter would misread the pair.
  EXPECT_EQ(text.find("PD,"), std::string::npos) << text;
  EXPECT_EQ(text.find(",,"), std::string::npos) << text;
}

TEST(PlotHpgl, PensAreSelectedOnceAndSeparatedOnlyWhenAsked) {
  struct Case {
    bool separate;
    std::vector<std::string> selections;
  };
  // Without separate pens all is drawn with pen 1. With them the data take pen 2, the synthetics
  // pen 3 and the rest pen 1.
  const Case cases[] = {{false, {"PU;SP1"}}, {true, {"PU;SP2", "PU;SP3", "PU;SP1"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.separate);
    auto page = OpenPage(PlotLanguage::LaserJet3, c.separate);
    page->WriteHeader();
    // The data pen comes twice in a row, so four lines may name only three pens.
    for (int pen : {kPenData, kPenData, kPenSynthetics, kPenOther}) page->Line(50, 50, 60, 60, pen);
    const std::string& text = page->Contents();
    EXPECT_EQ(testing::Count(text, "PU;SP"), static_cast<int>(c.selections.size())) << text;
    std::size_t at = 0;
    // Each search goes on from where the last one ended, so the selections must also stand in this
    // order.
    for (const std::string& s : c.selections) {
      at = text.find(s, at);
      EXPECT_NE(at, std::string::npos) << s;
    }
  }
}

// Within a file a set is named when it changes; every file names its own
// before its first text, in both versions, whatever the file before it
// named or discarded.
TEST(PlotPlotCall, ASymbolSetIsNamedWhenItChangesAndInEveryFile) {
  for (const bool old : {false, true}) {
    SCOPED_TRACE(old);
    const std::string set1 = old ? "0,0,5,\"set1.sym\"" : "SS \"set1.sym\"";
    const std::string centred = old ? "0,0,5,\"centered.sym\"" : "SS \"centered.sym\"";
    // One page object serves all the files below, so a set remembered from an earlier file would
    // show up as a missing name in a later one.
    PlotCallPage page(old);
    page.SetOrientation(false, 1.0);
    page.Open("memory.plt");
    page.Text(kFontCourier, 10, 10, "A", 0, 4);
    page.Text(kFontCourier, 10, 20, "B", 0, 4);
    page.Symbol(false, 10, 30, kSymbolCircle, 0, 3);
    page.Symbol(true, 10, 40, kSymbolCircle, 0, 3);
    page.Text(kFontCourier, 10, 50, "C", 0, 4);
    const std::string text = page.Contents();
    // Text A names the set, B finds it still chosen, the circles change to the centred set and C
    // has to name the first one again: two names here and one for the centred set.
    EXPECT_EQ(testing::Count(text, set1), 2);
    EXPECT_EQ(testing::Count(text, centred), 1);
    EXPECT_EQ(testing::Count(text, "\"!\""), 5);  // one open, four filling sizes
    ASSERT_TRUE(page.Close().ok());
    for (const char* next : {"nul", "memory.plt", "memory2.plt"}) {
      SCOPED_TRACE(next);
      page.Open(next);
      page.Text(kFontCourier, 10, 10, "D", 0, 4);
      const std::string& again = page.Contents();
      // A discarded page has no text to check. It is still written to, because the file after it
      // must not take that page's set as already named.
      if (page.Discards()) continue;
      // At offset 0 the name is the first thing in the file, ahead of the text that needs it.
      EXPECT_EQ(again.find(set1), 0u) << again;
      EXPECT_LT(again.find(set1), again.find("\"D\""));
    }
  }
}

TEST(PlotFileNames, PrefixesBecomeNamesAndNulIsNone) {
  struct Case {
    const char* prefix;
    const char* extension;
    const char* full;
    bool none;
  };
  const Case cases[] = {
      {"", ".psh", "nul", true},
      {"  NUL ", ".phm", "nul", true},
      {"nul.ps", ".phm", "nul", true},
      {" Run1.OLD ", ".phm", "run1.phm", false},
      {"../Data.d/Event", ".p", "../data.d/event.p", false},
  };
  // Blanks around the prefix go, letters become small and an extension is replaced. Only a dot in
  // the last part counts as one, so the folder "data.d" stays whole. "nul" means no file in either
  // case of letters and with an extension too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    const PlotFileName name = MakePlotFileName(c.prefix, c.extension);
    EXPECT_EQ(name.full, c.full);
    EXPECT_EQ(name.none, c.none);
  }
  EXPECT_EQ(PlotFileExtension(2, true, true), ".phm");
  EXPECT_EQ(PlotFileExtension(1, false, true), ".psh");
  EXPECT_EQ(PlotFileExtension(1, true, false), ".p");
  EXPECT_EQ(PlotFileExtension(1, true, true), ".sh");
  EXPECT_EQ(NumberedExtension(".phm", 0), ".phm");
  EXPECT_EQ(NumberedExtension(".phm", 1), ".ph1");
  EXPECT_EQ(NumberedExtension(".phm", 12), ".p12");
  // The number takes the place of the last letters, so the extension keeps its length: 1 leaves
  // ".ph1" and 12 leaves ".p12". Of a longer number only the last three digits are kept.
  EXPECT_EQ(NumberedExtension(".phm", 1234), ".234");
}

TEST(PlotFiles, NulDiscardsThePageAndAFailedWriteIsReported) {
  const std::filesystem::path folder = testing::TestFolder("files");
  auto page = MakePlotFilePage(PlotLanguage::PostScript, false);
  page->Open("NUL");
  page->WriteHeader();
  page->Line(0, 0, 10, 10, kPenData);
  EXPECT_TRUE(page->Discards());
  EXPECT_TRUE(page->Close().ok());
  EXPECT_EQ(page->Contents(), "");
  // The folder does not exist. Open and the drawing calls report nothing; the failure comes out of
  // Close, so a caller has to look at its result.
  page->Open((folder / "no such folder" / "x.ps").string());
  page->WriteHeader();
  EXPECT_FALSE(page->Close().ok());
  // An unknown language code, as a damaged parameter file may give.
  EXPECT_EQ(PlotLanguageOf(9), PlotLanguage::PostScript);
  // Codes 0 and 1 are the two PLOTCALL versions, whereas an unknown code falls back to PostScript
  // and not to the first language.
  EXPECT_EQ(PlotLanguageName(PlotLanguageOf(0)), "PlotCall2+");
  EXPECT_EQ(PlotLanguageName(PlotLanguageOf(1)), "PlotCall<2");
}

}  // namespace
}  // namespace krv::plot
