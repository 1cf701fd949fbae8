// The letter set: its text, the records that the build makes of it, and
// the strokes of screen text.
#include "plotting/letter_set.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "plot_test_support.h"
#include "plotting/letter_set_text.h"
#include "plotting/screen_page.h"

namespace krv::plot {
namespace {

const std::string kRecordFile = std::string(KRV_BIN_DIR) + "/krletset.raf";
const std::string kTextFile = std::string(KRV_SOURCE_DIR) + "/data/krletset.txt";

TEST(LetterSet, TheBuildTurnsTheTextIntoRecordsForEveryPrintableCodeUpToZ) {
  const std::string raf = testing::ReadFile(kRecordFile);
  ASSERT_EQ(raf.size(), static_cast<std::size_t>(kLetterSetBytes));
  LetterSetGlyphs fromText;
  std::string error;
  ASSERT_TRUE(ParseLetterSetText(testing::ReadFile(kTextFile), fromText, error)) << error;
  const std::vector<std::uint8_t> bytes(raf.begin(), raf.end());
  EXPECT_EQ(EncodeLetterSet(fromText), bytes);

  const LetterSetGlyphs glyphs = DecodeLetterSet(bytes);
  for (int c = 1; c <= kLetterSetCodes; ++c) {
    SCOPED_TRACE(c);
    const std::vector<LetterPoint>& points = glyphs.points[static_cast<std::size_t>(c)];
    if (c <= 32) {
      EXPECT_TRUE(c == 32 || points.empty());
      continue;
    }
    ASSERT_FALSE(points.empty());
    EXPECT_LE(points.size(), static_cast<std::size_t>(kMaxLetterPoints));
    EXPECT_EQ(points.front().pen, 1);  // every character starts with a move
    bool draws = false;
    for (const LetterPoint& p : points) {
      draws = draws || p.pen != 1;
      // One size for all: capitals 100 high, descenders and brackets a little beyond.
      EXPECT_GE(p.y, -30);
      EXPECT_LE(p.y, 110);
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, 100);
    }
    EXPECT_TRUE(draws);
  }
}

TEST(LetterSet, TextErrorsNameTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"  1 2 3 4", "line 1: a stroke before"},
      {"char 65 A advance 70\n  1 2 3", "line 2: a stroke needs pairs"},
      {"char 123 { advance 50", "line 1: code 123 outside"},
      {"char 65 A advance 70\n 1 1 2 2\nchar 65 A advance 70\n 1 1", "line 3: code 65 given twice"},
      {"# a comment\nchar 66 B width 70", "line 2: expected"},
      {"char 66 B advance 70\n 1 x", "line 2: \"1 x\" is not a point"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LetterSetGlyphs glyphs;
    std::string error;
    EXPECT_FALSE(ParseLetterSetText(c.text, glyphs, error));
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  std::string tooMany = "char 65 A advance 70\n";
  for (int k = 0; k < 35; ++k) tooMany += " 1 1";
  LetterSetGlyphs glyphs;
  std::string error;
  EXPECT_FALSE(ParseLetterSetText(tooMany, glyphs, error));
  EXPECT_NE(error.find("more than 34 points"), std::string::npos) << error;
}

// A small letter set: "L" of two strokes, 60 wide; code 66 without strokes.
LetterSet SmallSet() {
  LetterSetGlyphs glyphs;
  std::string error;
  EXPECT_TRUE(ParseLetterSetText("char 76 L advance 63\n 0 100 0 0 60 0\n", glyphs, error));
  LetterSet letters;
  letters.SetGlyphs(glyphs);
  return letters;
}

TEST(LetterSet, AdvancesOfBlanksGapsAndLetters) {
  const LetterSet letters = SmallSet();
  const struct {
    std::string text;
    double units;
  } cases[] = {
      {"   ", 3 * 53},  // blanks
      {"\xe9", 28},     // above 122
      {"B", 28},        // no strokes
      {"L", 63},        // the widest point and 3
      {"L L", 63 + 53 + 63},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(letters.TextAdvance(c.text), c.units);
  }
  EXPECT_TRUE(LayOutLetterSetText(letters, 10, 100, "  \xe9 B", 0, 50, 1).empty());
}

// The lines of a text, without its moves.
std::vector<LetterStroke> Lines(const LetterSet& letters, int x, int y, std::string_view text,
                                int angle, double size, double aspect) {
  std::vector<LetterStroke> lines = LayOutLetterSetText(letters, x, y, text, angle, size, aspect);
  std::erase_if(lines, [](const LetterStroke& k) { return k.move; });
  return lines;
}

TEST(LetterSet, StrokesScaleTurnAndFollowTheAspect) {
  const LetterSet letters = SmallSet();
  // Size 50 pixels: 0.5 pixel a unit.
  const std::vector<LetterStroke> flat = Lines(letters, 10, 100, "LL", 0, 50, 1);
  ASSERT_EQ(flat.size(), 4u);
  EXPECT_EQ((std::array{flat[0].x1, flat[0].y1, flat[0].x2, flat[0].y2}),
            (std::array{10, 50, 10, 100}));
  EXPECT_EQ(flat[1].x2, 40);       // 60 units along
  EXPECT_EQ(flat[2].x1, 10 + 32);  // the next letter 63 units on (31.5, to even)
  // Turned by 90 degrees the text runs up the screen, the letter's top to the left.
  const std::vector<LetterStroke> up = Lines(letters, 100, 200, "LL", 90, 50, 1);
  ASSERT_EQ(up.size(), 4u);
  EXPECT_EQ((std::array{up[0].x1, up[0].y1, up[0].x2, up[0].y2}), (std::array{50, 200, 100, 200}));
  EXPECT_EQ(up[1].y2, 170);
  EXPECT_LT(up[2].y1, up[1].y2);  // the second letter above the first
  // Pixels half as high: the vertical stroke is half as long.
  const std::vector<LetterStroke> squat = Lines(letters, 10, 100, "L", 0, 50, 0.5);
  EXPECT_EQ(squat[0].y1, 75);
}

// A move of the pen sets its pixel to the background, on its own and in
// the screen page's text; mode -1 draws nothing at all.
TEST(LetterSet, AMoveLeavesItsPixelInTheBackground) {
  LetterSetGlyphs glyphs;
  std::string error;
  // "L" of advance 70: the letter ends with a move to (67, 0).
  ASSERT_TRUE(ParseLetterSetText("char 76 L advance 70\n 0 100 0 0 60 0\n", glyphs, error));
  LetterSet letters;
  letters.SetGlyphs(glyphs);
  const std::vector<LetterStroke> strokes = LayOutLetterSetText(letters, 10, 200, "L", 0, 100, 1);
  ASSERT_EQ(strokes.size(), 4u);
  EXPECT_TRUE(strokes[0].move);
  EXPECT_TRUE(strokes[3].move);
  EXPECT_EQ((std::array{strokes[3].x2, strokes[3].y2}), (std::array{77, 200}));

  const auto filled = [] {
    Screen screen;
    screen.SetMode(DisplayMode::Vga);
    screen.FillBox(0, 0, 639, 479, 9);
    return screen;
  };
  Screen alone = filled();
  DrawLetterSetText(alone, letters, 10, 200, "L", 0, 100, 15, 1);
  Screen paged = filled();
  // 1 pixel a millimetre, y up from pixel 479: (10 mm, 279 mm) is pixel (10, 200).
  ScreenPage page(paged, &letters, ScreenScale{1, 1, 479}, {0, 15, 15, 15});
  page.Text(kFontCourier, 10, 279, "L", 0, 100);
  for (const Screen* screen : {&alone, &paged}) {
    EXPECT_EQ(screen->Pixel(77, 200), kLetterBackground);
    EXPECT_EQ(screen->Pixel(10, 150), 15);  // on the upright
    EXPECT_EQ(screen->Pixel(90, 200), 9);   // beside the move: untouched
  }
  Screen none = filled();
  DrawLetterSetText(none, letters, 10, 200, "L", 0, 100, -1, 1);
  EXPECT_EQ(none.Pixel(77, 200), 9);
}

}  // namespace
}  // namespace krv::plot
