// The test drawing in all six plot languages: each file is valid for its
// reader, text cannot break out of its label, and the mark lands on the
// same place of the paper in every language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "plot_test_support.h"
#include "plotting/hpgl_page.h"
#include "plotting/plot_file.h"

namespace krv::plot {
namespace {

using testing::ExpectedPaper;
using testing::Image;
using testing::PaperPoint;

// The enumerators are listed by hand because C++ cannot loop over an enum. A language left out
// here would not be drawn or measured by the test of the common mark below.
constexpr PlotLanguage kAll[] = {PlotLanguage::PlotCall2,  PlotLanguage::PlotCallOld,
                                 PlotLanguage::PostScript, PlotLanguage::LaserJet3,
                                 PlotLanguage::Plot8x11,   PlotLanguage::Plot11x17};

// The name becomes part of a file name, so the padding blanks go and "<", which Windows does not
// allow in one, turns into "L": "PlotCall<2" gives "PlotCallL2".
std::string Name(PlotLanguage language) {
  std::string name(PlotLanguageName(language));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) {
    if (c == '<') c = 'L';
  }
  return name;
}

// The orientation and scale are set before the page is opened and the header written, and the file
// is complete only after Close. A failed Close is recorded with EXPECT, so the path is still
// returned and the caller's own checks run as well.
std::filesystem::path WriteTestPage(PlotLanguage language, const std::filesystem::path& folder,
                                    bool landscape, double plotScale) {
  const std::filesystem::path file = folder / (Name(language) + ".plt");
  std::unique_ptr<PlotFilePage> page = MakePlotFilePage(language, true);
  page->SetOrientation(landscape, plotScale);
  page->Open(file.string());
  page->WriteHeader();
  testing::DrawTestFigure(*page);
  EXPECT_TRUE(page->Close().ok());
  return file;
}

TEST(PlotLanguages, EveryFileEndsItsLinesAndItsPageAndKeepsTextInsideItsLabel) {
  struct Case {
    PlotLanguage language;
    std::string label;  // the awkward text as the file must hold it
    int escapes;        // ESC characters in the whole file
  };
  // A PLOTCALL label stands between double quotes, so the quote in the text appears as an
  // apostrophe. PostScript puts a backslash before parentheses, the percent sign and the backslash
  // itself, and HP-GL keeps the text as it is and ends it with \x03. The PLOTCALL numbers are
  // inches: 130, 234 and 5 mm divided by 25.4 give 5.1181, 9.2126 and 0.1969.
  const Case cases[] = {
      {PlotLanguage::PlotCall2, "PS 5.1181  9.2126  0.1969 -90 \"Q'(x)[1]%\\ end\"", 0},
      {PlotLanguage::PlotCallOld, "5.1181,9.2126,4,0.1969,-90,\"Q'(x)[1]%\\ end\"", 0},
      {PlotLanguage::PostScript, "(Q\"\\(x\\)[1]\\%\\\\ end) S", 0},
      {PlotLanguage::LaserJet3, ";LBQ\"(x)[1]%\\ end\x03", 3},
      {PlotLanguage::Plot8x11, ";LBQ\"(x)[1]%\\ end\x03", 0},
      {PlotLanguage::Plot11x17, ";LBQ\"(x)[1]%\\ end\x03", 0},
  };
  const std::filesystem::path folder = testing::TestFolder("languages");
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.language));
    const std::string text = testing::ReadFile(WriteTestPage(c.language, folder, true, 1.0));
    EXPECT_TRUE(testing::AllLinesEndInCrLf(text));
    const std::string_view trailer = PlotTrailer(c.language);
    // This must hold before the next line runs: with a file shorter than the trailer the unsigned
    // subtraction would wrap round and substr would throw.
    ASSERT_GE(text.size(), trailer.size());
    EXPECT_EQ(text.substr(text.size() - trailer.size()), trailer);
    EXPECT_NE(text.find(c.label), std::string::npos) << text;
    // The count is exact, so one ESC more than the language's own wrapping needs fails the test.
    // LaserJet has three: the reset, the change into HP-GL/2 and the change back.
    EXPECT_EQ(testing::Count(text, "\x1b"), c.escapes);
    EXPECT_EQ(text.find('\x01'), std::string::npos);
    // The end of a label is the end of the text.
    const bool hpgl = c.language >= PlotLanguage::LaserJet3;
    // The test for HP-GL relies on the enum order, with LaserJet3 and the two plotters last. A
    // further \x03 would end a label early, and the rest of its text would be read as commands.
    EXPECT_EQ(testing::Count(text, "\x03"), hpgl ? 2 : 0);
  }
}

// Where the mark lands, read back by each language's own reader.
struct Measured {
  // A reader that finds no mark leaves this false and gives the cause in why; the place then means
  // nothing.
  bool ok = false;
  PaperPoint at;  // inches
  std::string why;
};

Measured MarkByGhostscript(const std::filesystem::path& file, PaperPoint expected) {
  constexpr int kDpi = 100;
  Image image;
  std::string output;
  const int rc = testing::RenderPostScript(file, kDpi, image, output);
  // An error named in the output counts as a failure even when the exit code is 0.
  if (rc != 0 || output.find("Error") != std::string::npos) return {false, {}, output};
  const int px = static_cast<int>(std::lround(expected.x * kDpi));
  // Image rows count down from the top while paper y counts up. In an image 1100 pixels high, y =
  // 3 inches falls on row 1100 - 300 = 800.
  const int py = static_cast<int>(std::lround(image.height - expected.y * kDpi));
  // Only half an inch square round the expected point is searched, so that the rest of the figure
  // does not pull the result away. A mark far off therefore shows up as missing ink, not as a
  // wrong distance.
  const testing::Ink ink = testing::InkIn(image, px - 25, py - 25, px + 25, py + 25);
  if (ink.count < 100) return {false, {}, "no ink at the mark"};
  return {true, {ink.x / kDpi, (image.height - ink.y) / kDpi}, ""};
}

// hp2xx puts its ink a little off its nominal grid; the mark is compared
// with a square wedge written by hand at the expected device point.
Measured MarkByHp2xx(std::string hpgl, const std::filesystem::path& file, PlotLanguage language,
                     PaperPoint expected) {
  const double units = testing::Units(language);
  const double deviceX = testing::DeviceX(language, expected);
  const double deviceY = testing::DeviceY(language, expected);
  // Returns an empty string on success and otherwise the reason. The return type is spelled out
  // because the body returns both std::string and plain literals.
  const auto render = [&](const std::filesystem::path& path, const std::string& text,
                          testing::Ink& ink) -> std::string {
    testing::WriteFile(path, text);
    Image image;
    std::string output;
    if (testing::RenderHpgl(path, 12 * units, 9 * units, image, output) != 0) return output;
    // hp2xx can finish normally after skipping commands it does not know, so its own two counts
    // must also be zero.
    if (output.find("HPGL command(s) ignored: 0") == std::string::npos ||
        output.find("Unexpected event(s):  0") == std::string::npos) {
      return output;
    }
    // At 10 plotter units a pixel, the window of 40 pixels each way covers 400 units on either
    // side of the expected point.
    const int x = static_cast<int>(deviceX / 10);
    const int y = static_cast<int>(image.height - deviceY / 10);
    ink = testing::InkIn(image, x - 40, y - 40, x + 40, y + 40);
    return ink.count < 100 ? "no ink at the mark" : "";
  };
  testing::Ink mark;
  testing::Ink reference;
  std::string why = render(file, hpgl, mark);
  if (!why.empty()) return {false, {}, why};
  // A full turn from 45 degrees in chords of 90 is a square with upright sides. The radius is half
  // the mark's size, turned from mm into inches and then into plotter units.
  const std::string wedge = "IN;PA;SP1;PU" + std::to_string(std::lround(deviceX)) + "," +
                            std::to_string(std::lround(deviceY)) + ";WG" +
                            std::to_string(std::lround(testing::kMarkSize / 2 / 25.4 * units)) +
                            ",45,360,90;PU;SP0;\r\n";
  why = render(file.parent_path() / (file.stem().string() + "_reference.hpgl"), wedge, reference);
  if (!why.empty()) return {false, {}, why};
  // 10 plotter units a pixel; the device turns the paper by a quarter.
  const double shiftX = (mark.x - reference.x) * 10;
  const double shiftY = -(mark.y - reference.y) * 10;
  // A shift along device y is one along paper x, and a shift along device x is one along paper y
  // with the sign turned. A mark 2 pixels right of the reference is 20 units off, which lowers the
  // measured y by 20 / units inches.
  return {true, {expected.x + shiftY / (0.9907 * units), expected.y - shiftX / units}, ""};
}

// PLOTCALL has no reader here: the file is read back as PLOTCALL reads it,
// the origin moves added up and the mark's symbol found by its character.
Measured MarkByPlotCallCommands(const std::string& text, bool old) {
  std::istringstream lines(text);
  std::string line;
  PaperPoint origin;
  Measured mark{false, {}, "no mark"};
  // The mark is the last symbol "#": the rows of symbols hold one too.
  while (std::getline(lines, line)) {
    // With blanks for commas, >> can read the fields of both versions. Commas inside labels change
    // too, which does not matter as only "#" is looked for.
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream words(line);
    if (!old && line.rfind("TR", 0) == 0) {
      std::string tr;
      double x = 0, y = 0;
      words >> tr >> x >> y;
      // Origin moves are relative and add up: TR 1 2 followed by TR 0.5 0 leaves the origin at
      // (1.5, 2).
      origin = {origin.x + x, origin.y + y};
    } else if (!old && line.rfind("PS", 0) == 0 && line.find("\"#\"") != std::string::npos) {
      std::string ps;
      double x = 0, y = 0;
      words >> ps >> x >> y;
      mark = {true, {origin.x + x, origin.y + y}, ""};
    } else if (old) {
      double x = 0, y = 0;
      // A line that does not start with three numbers leaves the code at 0, which matches neither
      // case below.
      int code = 0;
      words >> x >> y >> code;
      if (code == 1 && line.find('"') == std::string::npos) origin = {origin.x + x, origin.y + y};
      if (code == 4 && line.find("\"#\"") != std::string::npos) {
        mark = {true, {origin.x + x, origin.y + y}, ""};
      }
    }
  }
  return mark;
}

TEST(PlotLanguages, TheMarkLandsOnTheSamePlaceOfThePaperInAllSix) {
  const bool haveGs = testing::HaveTool("gs");
  const bool haveHp2xx = testing::HaveTool("hp2xx");
  if (!haveGs || !haveHp2xx) {
    GTEST_SKIP() << "needs gs and hp2xx (Debian packages ghostscript, hp2xx)";
  }
  const std::filesystem::path folder = testing::TestFolder("same_place");
  struct Orientation {
    bool landscape;
    double scale;
  };
  for (const Orientation o : {Orientation{true, 1.0}, Orientation{false, 0.706}}) {
    // Worked out once for each orientation and not for each language, so all the files are held to
    // the same point.
    const PaperPoint expected =
        ExpectedPaper(testing::kMarkX, testing::kMarkY, o.landscape, o.scale);
    // The file names depend on the language alone, so each orientation needs its own folder to
    // keep both sets.
    const std::filesystem::path sub = folder / (o.landscape ? "landscape" : "portrait");
    std::filesystem::create_directories(sub);
    for (PlotLanguage language : kAll) {
      SCOPED_TRACE(Name(language) + (o.landscape ? " landscape" : " portrait"));
      const std::filesystem::path file = WriteTestPage(language, sub, o.landscape, o.scale);
      const std::string text = testing::ReadFile(file);
      Measured m;
      switch (language) {
        case PlotLanguage::PlotCall2:
        case PlotLanguage::PlotCallOld:
          m = MarkByPlotCallCommands(text, language == PlotLanguage::PlotCallOld);
          break;
        case PlotLanguage::PostScript: m = MarkByGhostscript(file, expected); break;
        case PlotLanguage::LaserJet3:
          // The printer's escape sequences around the drawing are not HP-GL, so hp2xx is given
          // only the part between them.
          m = MarkByHp2xx(testing::HpglOfLaserJet(text), sub / "LaserJet3.hpgl", language,
                          expected);
          break;
        default: m = MarkByHp2xx(text, sub / (Name(language) + ".hpgl"), language, expected);
      }
      ASSERT_TRUE(m.ok) << m.why;
      // 0.3 mm; the renderers draw at 100 dots to the inch.
      EXPECT_NEAR(m.at.x, expected.x, 0.012);
      // The tolerance is 1.2 pixels of the 100 dpi images.
      EXPECT_NEAR(m.at.y, expected.y, 0.012);
    }
  }
}

// The circle symbol is as large as the symbol size says, like every other.
TEST(PlotLanguages, PostScriptCircleSymbolHasTheScaledSizeOfTheOthers) {
  if (!testing::HaveTool("gs")) GTEST_SKIP() << "needs gs (Debian package ghostscript)";
  const std::filesystem::path folder = testing::TestFolder("circle_symbol");
  constexpr int kDpi = 200;
  for (const double scale : {1.0, 0.706}) {
    SCOPED_TRACE(scale);
    const std::filesystem::path file = folder / ("circle" + std::to_string(scale) + ".ps");
    const std::unique_ptr<PlotFilePage> owner = MakePlotFilePage(PlotLanguage::PostScript, false);
    PlotFilePage& page = *owner;
    page.SetOrientation(false, scale);
    page.Open(file.string());
    page.WriteHeader();
    page.Symbol(true, 100, 100, kSymbolCircle, 0, 10);  // 10 mm across
    page.Symbol(true, 140, 100, 45, 0, 10);             // the hexagon, 10 mm corner to corner
    ASSERT_TRUE(page.Close().ok());
    Image image;
    std::string output;
    ASSERT_EQ(testing::RenderPostScript(file, kDpi, image, output), 0) << output;
    // Walks left and right from the centre while the pixels are dark. This needs filled symbols:
    // an outline would stop it at once with a width of one pixel.
    const auto width = [&](double xmm) {
      const int cx = static_cast<int>(xmm * scale / 25.4 * kDpi);
      const int cy = static_cast<int>(image.height - 100 * scale / 25.4 * kDpi);
      int left = cx, right = cx;
      while (image.At(left - 1, cy) < 128) --left;
      while (image.At(right + 1, cy) < 128) ++right;
      // Both end pixels belong to the symbol, hence the + 1. Dividing by the scale makes the same
      // 10 mm the right answer in both runs.
      return (right - left + 1) * 25.4 / kDpi / scale;  // mm on the page
    };
    EXPECT_NEAR(width(100), 10, 0.3);
    // The row through the centre crosses the hexagon between two flat sides, where it measures 10
    // x 0.866 = 8.66 mm.
    EXPECT_NEAR(width(140), 10 * std::sqrt(3.0) / 2, 0.3);  // across the flats
  }
}

TEST(PlotLanguages, LaserJetPageIsWrappedInPrinterResetAndHpgl2Mode) {
  const std::filesystem::path folder = testing::TestFolder("laserjet");
  const std::string text =
      testing::ReadFile(WriteTestPage(PlotLanguage::LaserJet3, folder, true, 1.0));
  // The literal is split after \x1b because E is a hex digit and would otherwise be taken into the
  // escape.
  EXPECT_EQ(text.rfind("\x1b"
                       "E\x1b%1B\r\nIN;PS4;PA;FT2;PT.2;",
                       0),
            0u);
  // Seven characters: the four that leave HP-GL/2, the form feed that ejects the page, and the
  // line end.
  EXPECT_EQ(text.substr(text.size() - 7), "\x1b%0A\x0c\r\n");
}

}  // namespace
}  // namespace krv::plot
