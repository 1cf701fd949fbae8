// The picture of a growing format-2 page in screen.tmp.
#include "plotting/saved_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace krv::plot {
namespace {

TEST(SavedScreen, ElementsOfEachScreenType) {
  struct Case {
    int type, xMax, yMax, rows;
    int elements;
  };
  // VGA: 80 bytes x 4 planes x 464 rows; CGA: 80 x 1 x 192.
  const Case cases[] = {{4, 639, 479, 30, 18562}, {1, 639, 199, 25, 1922}};
  for (const Case& c : cases) {
    const SavedScreenShape shape = SavedScreenShapeOf(c.type, c.xMax, c.yMax, c.rows);
    EXPECT_EQ(ScreenBufferElements(shape), c.elements) << c.type;
    EXPECT_EQ(ScreenBuffer(shape).Elements(), c.elements);
  }
}

TEST(SavedScreen, PixelsAndRowPositionComeBackFromTheFileInBothForms) {
  for (int type : {4, 1}) {
    SCOPED_TRACE(type);
    const SavedScreenShape shape = SavedScreenShapeOf(type, 639, type == 4 ? 479 : 199, 25);
    std::vector<std::uint8_t> pixels(640 * 480, 0);
    for (int x = 0; x < 640; ++x)
      pixels[static_cast<std::size_t>(5 * 640 + x)] = static_cast<std::uint8_t>(x % 16);
    pixels[static_cast<std::size_t>((shape.rows - 1) * 640 + 639)] = 9;
    pixels[static_cast<std::size_t>(shape.rows * 640)] = 9;  // the bottom text row: not kept
    ScreenBuffer buffer(shape);
    buffer.Store(pixels, 640, 60.5);
    const std::vector<std::uint8_t> file = buffer.FileBytes();
    // Up to 8192 elements behind a 7-byte head, above that without one.
    const std::size_t bytes = static_cast<std::size_t>(buffer.Elements()) * 8;
    EXPECT_EQ(file.size(), type == 1 ? bytes + 7 : bytes);
    ScreenBuffer back(shape);
    ASSERT_TRUE(back.Take(file));
    EXPECT_EQ(back.RowPosition(), 60.5);
    const bool colour = type == 4;
    for (int x = 0; x < 640; ++x) {
      const int want = colour ? x % 16 : (x % 16 != 0 ? 15 : 0);
      ASSERT_EQ(back.Pixel(x, 5), want) << x;
    }
    EXPECT_EQ(back.Pixel(639, shape.rows - 1), colour ? 9 : 15);
    EXPECT_EQ(back.Pixel(0, shape.rows), 0);
  }
}

TEST(SavedScreen, AFileOfAnotherLengthIsRefused) {
  const SavedScreenShape shape = SavedScreenShapeOf(4, 639, 479, 30);
  ScreenBuffer buffer(shape);
  std::vector<std::uint8_t> pixels(640 * 480, 3);
  buffer.Store(pixels, 640, 30);
  std::vector<std::uint8_t> file = buffer.FileBytes();
  ScreenBuffer other(shape);
  file.push_back(0);  // up to 8 more bytes are taken
  EXPECT_TRUE(other.Take(file));
  EXPECT_EQ(other.Pixel(10, 10), 3);
  file.resize(file.size() + 8);
  EXPECT_FALSE(other.Take(file));
  file.resize(static_cast<std::size_t>(buffer.Elements()) * 8 - 1);
  EXPECT_FALSE(other.Take(file));
  // A picture of the smaller CGA screen does not fit the VGA buffer.
  ScreenBuffer cga(SavedScreenShapeOf(1, 639, 199, 25));
  EXPECT_FALSE(other.Take(cga.FileBytes()));
}

}  // namespace
}  // namespace krv::plot
