// A page of position format 2 grows by rows: each row is written to
// plot.tmp and joined to the plot file. The result must be one valid file
// in every language.
#include <gtest/gtest.h>

#include "plot_test_support.h"
#include "plotting/hpgl_page.h"
#include "plotting/plot_file.h"

namespace krv::plot {
namespace {

using testing::ExpectedPaper;
using testing::PaperPoint;

// Larger than the height of a row: DrawRow reaches from y 140 to the top of its text at about 166,
// so the second row ends near 136 and the two do not overlap.
constexpr double kRowOffset = 30;  // mm between rows
constexpr double kRowMarkX = 50;
constexpr double kRowMarkY = 150;

// The mark at (50, 150) stands 10 mm from the nearest line of the closed box and below the text,
// so ink found close to it can only be its own. The render tests depend on that clearance if these
// numbers change.
void DrawRow(Page& page) {
  const std::vector<float> x = {20, 230, 230, 20, 20};
  const std::vector<float> y = {140, 140, 160, 160, 140};
  page.Polyline(x, y, LineType::Solid, 0, kPenData);
  page.Symbol(true, kRowMarkX, kRowMarkY, testing::kMarkCode, 0, 6);
  page.Text(kFontTimes, 25, 162, "ROW", 0, 4);
}

// Two rows, each through plot.tmp; the second is drawn by a fresh page, as
// after a hand-over, with the plotter origin taken over as the common block
// keeps it.
std::string WriteTwoRows(PlotLanguage language, const std::filesystem::path& folder) {
  const std::string tmp = (folder / "plot.tmp").string();
  const std::string phm = (folder / "rows.phm").string();
  // Carries the plotter origin from the first page object to the second. For languages whose page
  // is not an HpglPage both casts give null, and it stays unused.
  HpglPage::Origin origin;
  {
    std::unique_ptr<PlotFilePage> page = MakePlotFilePage(language, false);
    page->SetOrientation(true, 1.0);
    page->Open(tmp);
    // Only the first row writes a header; the second leaves it out, so the joined file has just
    // one.
    page->WriteHeader();
    page->Translate(testing::kShiftX, testing::kShiftY);
    DrawRow(*page);
    // The page is closed before SavePlotPage takes plot.tmp, so that the row is complete on disk.
    EXPECT_TRUE(page->Close().ok());
    if (auto* hpgl = dynamic_cast<HpglPage*>(page.get())) origin = hpgl->PlotOrigin();
    EXPECT_TRUE(SavePlotPage(phm, tmp, language, false).ok());
  }
  {
    std::unique_ptr<PlotFilePage> page = MakePlotFilePage(language, false);
    // Set before Translate, because the row offset is relative: it has to add to the shift of the
    // first row, not start again from zero.
    if (auto* hpgl = dynamic_cast<HpglPage*>(page.get())) hpgl->SetPlotOrigin(origin);
    page->SetOrientation(true, 1.0);
    page->Open(tmp);
    page->Translate(0, -kRowOffset);
    DrawRow(*page);
    EXPECT_TRUE(page->Close().ok());
    // The last argument separates the two calls: false starts rows.phm with the first row, true
    // joins this one to it.
    const Status joined = SavePlotPage(phm, tmp, language, true);
    EXPECT_TRUE(joined.ok()) << joined.message();
  }
  return phm;
}

struct Expectation {
  PlotLanguage language;
  std::string header;   // once, at the start (PLOTCALL has none)
  std::string trailer;  // once, at the end
};

TEST(PlotAppend, TwoRowsMakeOneFileWithOneHeaderAndOneTrailer) {
  // The LaserJet header is split into two literals because a hex escape takes in all hex digits
  // after it, so an E written directly behind 1b would become part of the number.
  const Expectation cases[] = {
      {PlotLanguage::PlotCall2, "", "\x1a"},
      {PlotLanguage::PlotCallOld, "", "\x1a"},
      {PlotLanguage::PostScript, "%!", "showpage"},
      {PlotLanguage::LaserJet3,
       "\x1b"
       "E",
       "PU;IP;PA1979,0;SP0;"},
      {PlotLanguage::Plot8x11, "IN;", "PU;IP;PA1979,0;SP0;"},
      {PlotLanguage::Plot11x17, "IN;", "PU;IP;PA1979,0;SP0;"},
  };
  for (const Expectation& c : cases) {
    SCOPED_TRACE(std::string(PlotLanguageName(c.language)));
    const std::filesystem::path folder =
        testing::TestFolder("append_" + std::to_string(CodeOf(c.language)));
    const std::string text = testing::ReadFile(WriteTwoRows(c.language, folder));
    if (!c.header.empty()) {
      // A search backwards from position 0 can match only at the very start, so this tests for a
      // prefix.
      EXPECT_EQ(text.rfind(c.header, 0), 0u);
      EXPECT_EQ(testing::Count(text, c.header), 1);
    }
    // Each row was closed as a plot of its own, so a count of 1 shows that joining removed the
    // trailer of the first.
    EXPECT_EQ(testing::Count(text, c.trailer), 1);
    const std::string_view trailer = PlotTrailer(c.language);
    EXPECT_EQ(text.substr(text.size() - trailer.size()), trailer);
    EXPECT_TRUE(testing::AllLinesEndInCrLf(text));
    EXPECT_EQ(testing::Count(text, "ROW"), 2);
  }
}

// Where the mark of each row must be on the paper.
std::array<PaperPoint, 2> RowMarks() {
  // The flag and the scale must equal those given to SetOrientation in WriteTwoRows. The second
  // mark is expected at y = 150 - 30 = 120.
  return {ExpectedPaper(kRowMarkX, kRowMarkY, true, 1.0),
          ExpectedPaper(kRowMarkX, kRowMarkY - kRowOffset, true, 1.0)};
}

TEST(PlotAppend, GhostscriptRendersBothRowsOfAnAppendedPostScriptFile) {
  if (!testing::HaveTool("gs")) GTEST_SKIP() << "needs gs (Debian package ghostscript)";
  const std::filesystem::path folder = testing::TestFolder("append_render_ps");
  const std::filesystem::path phm = WriteTwoRows(PlotLanguage::PostScript, folder);
  testing::Image image;
  std::string output;
  ASSERT_EQ(testing::RenderPostScript(phm, 100, image, output), 0) << output;
  EXPECT_EQ(output.find("Error"), std::string::npos) << output;
  for (const PaperPoint p : RowMarks()) {
    const int x = static_cast<int>(p.x * 100);
    // Page y runs up from the bottom edge, image rows run down from the top.
    const int y = static_cast<int>(image.height - p.y * 100);
    // At 100 dots to the inch, 5 pixels are 1.27 mm, well inside the 10 mm between the mark and
    // the box.
    const testing::Ink ink = testing::InkIn(image, x - 5, y - 5, x + 5, y + 5);
    EXPECT_GT(ink.count, 60) << "no mark at " << p.x << ", " << p.y << " in";
  }
}

TEST(PlotAppend, Hp2xxReadsBothRowsOfAnAppendedHpglFile) {
  if (!testing::HaveTool("hp2xx")) GTEST_SKIP() << "needs hp2xx (Debian package hp2xx)";
  for (PlotLanguage language :
       {PlotLanguage::LaserJet3, PlotLanguage::Plot8x11, PlotLanguage::Plot11x17}) {
    SCOPED_TRACE(std::string(PlotLanguageName(language)));
    const std::filesystem::path folder =
        testing::TestFolder("append_render_" + std::to_string(CodeOf(language)));
    std::string text = testing::ReadFile(WriteTwoRows(language, folder));
    // The LaserJet file wraps its HPGL in printer commands, which hp2xx does not read, so only the
    // HPGL part is passed on.
    if (language == PlotLanguage::LaserJet3) text = testing::HpglOfLaserJet(text);
    const std::filesystem::path hpgl = folder / "rows.hpgl";
    testing::WriteFile(hpgl, text);
    const double units = testing::Units(language);
    testing::Image image;
    std::string output;
    ASSERT_EQ(testing::RenderHpgl(hpgl, 12 * units, 9 * units, image, output), 0) << output;
    // Leftovers of a badly joined trailer or header could still draw both marks, so the counts
    // that hp2xx reports are checked as well.
    EXPECT_NE(output.find("HPGL command(s) ignored: 0"), std::string::npos) << output;
    EXPECT_NE(output.find("Unexpected event(s):  0"), std::string::npos) << output;
    for (const PaperPoint p : RowMarks()) {
      // One pixel stands for 10 plotter units.
      const int x = static_cast<int>(testing::DeviceX(language, p) / 10);
      const int y = static_cast<int>(image.height - testing::DeviceY(language, p) / 10);
      const testing::Ink ink = testing::InkIn(image, x - 5, y - 5, x + 5, y + 5);
      EXPECT_GT(ink.count, 30) << "no mark at " << p.x << ", " << p.y << " in";
    }
  }
}

TEST(PlotAppend, APageOfAnotherLanguageIsNotJoined) {
  const std::filesystem::path folder = testing::TestFolder("append_refused");
  const std::string phm = WriteTwoRows(PlotLanguage::Plot8x11, folder);
  const std::string before = testing::ReadFile(phm);
  std::unique_ptr<PlotFilePage> page = MakePlotFilePage(PlotLanguage::PostScript, false);
  const std::string tmp = (folder / "plot.tmp").string();
  page->Open(tmp);
  // A complete PostScript row, so the refusal comes from the language of the existing file and not
  // from a broken plot.tmp.
  DrawRow(*page);
  ASSERT_TRUE(page->Close().ok());
  const Status status = SavePlotPage(phm, tmp, PlotLanguage::PostScript, true);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find("rows.phm"), std::string::npos) << status.message();
  // A refused join must leave the rows already kept unchanged, byte for byte.
  EXPECT_EQ(testing::ReadFile(phm), before);
}

// A page opened to append joins the file itself, the same way.
TEST(PlotAppend, APageOpenedToAppendRemovesTheOldTrailer) {
  const std::filesystem::path folder = testing::TestFolder("append_open");
  const std::string file = (folder / "rows.phm").string();
  for (int row = 0; row < 3; ++row) {
    // A new page for each row remembers nothing of the earlier ones, so the old trailer has to be
    // found in the file itself. The rows are not shifted and lie on top of each other, as only the
    // text of the file is tested.
    std::unique_ptr<PlotFilePage> page = MakePlotFilePage(PlotLanguage::PlotCallOld, false);
    page->OpenToAppend(file);
    DrawRow(*page);
    ASSERT_TRUE(page->Close().ok());
  }
  const std::string text = testing::ReadFile(file);
  EXPECT_EQ(testing::Count(text, "\x1a"), 1);
  EXPECT_EQ(testing::Count(text, "ROW"), 3);
}

}  // namespace
}  // namespace krv::plot
