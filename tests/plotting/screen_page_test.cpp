// The page on the screen: millimetres to pixels, pens to colours, text from
// the letter set, clipping. The pictures are left as PPM files beside the
// tests to be looked at.
#include "plotting/screen_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "common/helpers.h"
#include "mainmenu/source_geometry.h"
#include "parameters/focal_sphere.h"
#include "plot_test_support.h"
#include "plotting/focal_sphere_plot.h"
#include "plotting/plot_canvas.h"

namespace krv::plot {
namespace {

constexpr std::array<int, 4> kColours = {0, 10, 12, 15};

// The screen's pixels as a PPM in the 16 colours of the adapters.
void SaveScreen(const Screen& screen, const std::filesystem::path& path) {
  static constexpr std::uint8_t kPalette[16][3] = {
      {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  std::string out = "P6\n" + std::to_string(screen.PixelWidth()) + " " +
                    std::to_string(screen.PixelHeight()) + "\n255\n";
  for (int y = 0; y < screen.PixelHeight(); ++y) {
    for (int x = 0; x < screen.PixelWidth(); ++x) {
      const auto& rgb = kPalette[screen.Pixel(x, y) & 15];
      out.append(reinterpret_cast<const char*>(rgb), 3);
    }
  }
  testing::WriteFile(path, out);
}

LetterSet BuiltLetters() {
  LetterSet letters;
  EXPECT_TRUE(letters.Load(std::string(KRV_BIN_DIR) + "/krletset.raf").ok());
  return letters;
}

TEST(ScreenPage, ThePageKeepsItsProportionsOnEveryScreen) {
  const struct {
    const char* what;
    int xMax, yMax;
    double aspect;
    double perMmX, perMmY;
  } cases[] = {
      {"VGA: the height decides", 639, 479, 1.0, 479 / 200.0, 479 / 200.0},
      {"EGA", 639, 349, 0.729, 349 / (200 * 0.729), 349 / 200.0},
      {"a tall screen: the width decides", 639, 599, 1.0, 639 / 250.0, 639 / 250.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenScale s = PageScreenScale(c.xMax, c.yMax, c.aspect);
    EXPECT_DOUBLE_EQ(s.pixelsPerMmX, c.perMmX);
    EXPECT_DOUBLE_EQ(s.pixelsPerMmY, c.perMmY);
    EXPECT_EQ(s.yMax, c.yMax);
  }
}

TEST(ScreenPage, TheTestDrawingLandsOnThePixelsOfItsMillimetres) {
  Screen screen;
  screen.SetMode(DisplayMode::Vga);
  const LetterSet letters = BuiltLetters();
  ScreenPage page(screen, &letters, PageScreenScale(639, 479, 1.0), kColours);
  page.SetOrientation(true, 1.0);
  testing::DrawTestFigure(page);
  SaveScreen(screen, testing::TestFolder("screen") / "test_figure.ppm");
  // The screen does not follow the plot file's origin: page (0, 0) is the
  // bottom left pixel. Symbols are the files' marks alone.
  EXPECT_EQ(screen.Pixel(page.XPixel(0), page.YPixel(0)), kColours[3]);
  EXPECT_EQ(screen.Pixel(page.XPixel(testing::kMarkX), page.YPixel(testing::kMarkY)), kColours[0]);
  EXPECT_EQ(screen.Pixel(page.XPixel(10), page.YPixel(20)), kColours[2]);  // dashes start
  EXPECT_EQ(screen.Pixel(page.XPixel(120), page.YPixel(100)), kColours[0]);
  // The circle of radius 20 mm crosses the x axis of its centre.
  EXPECT_EQ(screen.Pixel(page.XPixel(170), page.YPixel(100)), kColours[3]);
  // Text: ink in the first letter's box, 5 mm high.
  int ink = 0;
  for (int x = page.XPixel(20); x <= page.XPixel(24); ++x) {
    for (int y = page.YPixel(135); y <= page.YPixel(130); ++y) ink += screen.Pixel(x, y) != 0;
  }
  EXPECT_GT(ink, 10);
}

TEST(ScreenPage, RowPositionLiftsThePageAndTheClipHoldsTheDrawing) {
  Screen screen;
  screen.SetMode(DisplayMode::Vga);
  ScreenPage page(screen, nullptr, PageScreenScale(639, 479, 1.0), kColours);
  page.SetRowPosition(30);
  EXPECT_EQ(page.YPixel(30), 479);
  const int clipLeft = page.XPixel(70);
  page.SetClip(clipLeft, 0, 639, 479);
  page.Line(0, 100, 250, 100, kPenData);
  const int row = page.YPixel(100);
  EXPECT_EQ(screen.Pixel(clipLeft - 1, row), 0);
  EXPECT_EQ(screen.Pixel(clipLeft, row), kColours[1]);
  EXPECT_EQ(screen.Pixel(page.XPixel(250), row), kColours[1]);
  page.ScreenCircle(10, 100, 3, kPenOther);
  EXPECT_EQ(screen.Pixel(page.XPixel(10) + 3, row), 0);
  page.ScreenCircle(100, 100, 3, kPenOther);
  EXPECT_EQ(screen.Pixel(page.XPixel(100) + 3, row), kColours[3]);
}

// The focal sphere's marks on the screen: a cross of +-1 mm at the centre,
// circles of 3 pixels at the P and T axes and one of 1 pixel inside the P
// axis, in pen 1 in moment-tensor mode and pen 3 otherwise; none of the
// plot files' symbols.
TEST(ScreenPage, TheSphereHasMarksOfItsOwnOnTheScreen) {
  const DoubleCoupleAngles dc{FnRad(40), FnRad(55), FnRad(70)};
  const PtbAxesResult axes = PtbAxes(static_cast<float>(dc.Strike), static_cast<float>(dc.Dip),
                                     static_cast<float>(dc.Rake));
  const SphereFrame frame{125, 90, 30};
  for (const bool tensorMode : {false, true}) {
    SCOPED_TRACE(tensorMode);
    ChainCommon c;
    c.inversion.SourceCount = 1;
    c.inversion.MomentTensorMode = tensorMode;
    c.plot.SphereLetters = false;
    Source& s = c.sources(1);
    s.SourceParams(1) = static_cast<float>(dc.Strike);
    s.SourceParams(2) = static_cast<float>(dc.Dip);
    s.SourceParams(3) = static_cast<float>(dc.Rake);
    const TensorElements m = DoubleCoupleTensor(dc);
    const double elements[] = {m.Mnn, m.Mee, m.Mdd, m.Mne, m.Mnd, m.Med};
    for (int k = 0; k < 6; ++k) s.SourceParams(8 + k) = static_cast<float>(elements[k]);
    int a = 1;
    for (const AxisDirection& axis : {axes.T, axes.P}) {
      s.PrincipalAxes(a, 1) = std::cos(axis.Plunge) * std::cos(axis.Azimuth);
      s.PrincipalAxes(a, 2) = std::cos(axis.Plunge) * std::sin(axis.Azimuth);
      s.PrincipalAxes(a++, 3) = std::sin(axis.Plunge);
    }
    Screen screen;
    screen.SetMode(DisplayMode::Vga);
    ScreenPage page(screen, nullptr, PageScreenScale(639, 479, 1.0), kColours);
    const std::unique_ptr<PlotFilePage> file = MakePlotFilePage(PlotLanguage::PostScript, false);
    file->Open("nul");
    PlotCanvas canvas(page, *file, nullptr);
    DrawSphereOutline(canvas, frame);
    DrawSphereLines(canvas, c, frame, SphereWave::P);
    SaveScreen(screen, testing::TestFolder(tensorMode ? "marks_tensor" : "marks") / "sphere.ppm");

    const int ink = kColours[tensorMode ? kPenData : kPenOther];
    const auto pixel = [&](const AxisDirection& axis) {
      const UnitPoint u = AxisPoint(axis.Azimuth, axis.Plunge);
      return std::pair{page.XPixel(frame.cx + frame.radius * u.x),
                       page.YPixel(frame.cy + frame.radius * u.y)};
    };
    for (const bool isP : {false, true}) {
      SCOPED_TRACE(isP ? "P axis" : "T axis");
      const auto [x, y] = pixel(isP ? axes.P : axes.T);
      for (const auto& [dx, dy] : {std::pair{3, 0}, {-3, 0}, {0, 3}, {0, -3}}) {
        EXPECT_EQ(screen.Pixel(x + dx, y + dy), ink);
        EXPECT_EQ(screen.Pixel(x + dx / 3, y + dy / 3), isP ? ink : 0);
        EXPECT_EQ(screen.Pixel(x + dx * 5 / 3, y + dy * 5 / 3), 0);
      }
      EXPECT_EQ(screen.Pixel(x + 2, y), 0);
    }
    const int cx = page.XPixel(frame.cx);
    const int cy = page.YPixel(frame.cy);
    for (const int d : {-2, 2}) {
      EXPECT_EQ(screen.Pixel(cx + d, cy), kColours[3]);
      EXPECT_EQ(screen.Pixel(cx, cy + d), kColours[3]);
      EXPECT_EQ(screen.Pixel(cx + 2 * d, cy), 0);
      EXPECT_EQ(screen.Pixel(cx, cy + 2 * d), 0);
    }
  }
}

// Not a check of shapes, which are a matter of eye: the whole letter set
// drawn large and at the size of the figures' labels, left to be looked at,
// and every character leaves ink inside its own advance.
TEST(ScreenPage, EveryLetterDrawsInsideItsCell) {
  Screen screen;
  screen.SetMode(DisplayMode::Vga);
  const LetterSet letters = BuiltLetters();
  int y = 60;
  std::string line;
  for (int c = 33; c <= 122; ++c) {
    line.push_back(static_cast<char>(c));
    if (line.size() == 18 || c == 122) {
      DrawLetterSetText(screen, letters, 10, y, line, 0, 40, 15, 1.0);
      y += 62;
      line.clear();
    }
  }
  DrawLetterSetText(screen, letters, 10, 400, "BHUT.SH x1.5 strike/dip 45/80 (3.2E+18)", 0, 9, 14,
                    1.0);
  DrawLetterSetText(screen, letters, 10, 440, "Q\"(x)[1]%\\ end; a+b=c <&> #$@ ?!'`^_", 0, 12, 14,
                    1.0);
  SaveScreen(screen, testing::TestFolder("letters") / "letter_set.ppm");
  for (int c = 33; c <= 122; ++c) {
    SCOPED_TRACE(c);
    Screen cell;
    cell.SetMode(DisplayMode::Vga);
    const std::string one(1, static_cast<char>(c));
    DrawLetterSetText(cell, letters, 100, 200, one, 0, 100, 15, 1.0);
    const int advance = static_cast<int>(letters.TextAdvance(one));
    int inside = 0;
    int outside = 0;
    for (int py = 0; py < cell.PixelHeight(); ++py) {
      for (int px = 0; px < cell.PixelWidth(); ++px) {
        if (cell.Pixel(px, py) == 0) continue;
        const bool within = px >= 100 && px <= 100 + advance && py >= 200 - 112 && py <= 200 + 32;
        (within ? inside : outside) += 1;
      }
    }
    EXPECT_GT(inside, 4);  // the point of "." and ":" is 8 pixels
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace
}  // namespace krv::plot
