// The picture of a growing format-2 page, kept between plot runs and across
// hand-overs in screen.tmp.
//
// The buffer is N elements of 8 bytes: element 1 the row position (mm, a
// little-endian double), elements 2.. the image of the graphics screen from
// pixel row 0 down to the row above the bottom text row. The image is a
// 4-byte head (width and height in pixels, 16 bits each) and then, row by
// row, one bit plane of the pixel colours after the other, each of
// ceil(width / 8) bytes, the leftmost pixel in the high bit; monochrome
// screens (CGA, Hercules, MCGA) keep one plane (ink or not), colour screens
// four. N = round((ceil(width / 8) planes rows + 11) / 8 + 1).
//
// screen.tmp holds the elements in order: up to 8192 elements behind a
// 7-byte head (the byte FD hex and three 16-bit words, the last the length
// in bytes), above that without a head. A file is taken when its length
// less 8 N is 0 to 8 bytes. No console.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace krv::plot {

inline constexpr std::string_view kSavedScreenFile = "screen.tmp";

struct SavedScreenShape {
  int width = 640;  // pixels, XMax + 1
  int rows = 464;   // pixel rows kept, YMax - RowHeight + 1
  int planes = 4;
};
// The shape for the screen type (1-5) and the configuration's geometry:
// RowHeight = round((YMax + 1) / TextRows).
SavedScreenShape SavedScreenShapeOf(int screenType, int xMax, int yMax, int textRows);
int ScreenBufferElements(const SavedScreenShape& shape);

class ScreenBuffer {
 public:
  explicit ScreenBuffer(SavedScreenShape shape);

  const SavedScreenShape& Shape() const { return shape_; }
  int Elements() const { return static_cast<int>(bytes_.size() / 8); }

  // Keeps the rows of a picture of `width` colour numbers a row (missing
  // pixels count as colour 0), and the row position.
  void Store(const std::vector<std::uint8_t>& pixels, int width, double rowPosition);
  double RowPosition() const;
  // The colour of a kept pixel; 0 outside the image.
  int Pixel(int x, int y) const;

  // screen.tmp in its two forms.
  std::vector<std::uint8_t> FileBytes() const;
  Status Write(std::string_view fileName) const;
  // Reads a file written for a buffer of this shape; false (and the buffer
  // untouched) for a length that does not fit.
  bool Take(const std::vector<std::uint8_t>& file);

 private:
  std::size_t PlaneBytes() const;
  std::size_t PixelByte(int x, int y, int plane) const;

  SavedScreenShape shape_;
  std::vector<std::uint8_t> bytes_;  // the elements, 8 N bytes
};

}  // namespace krv::plot
