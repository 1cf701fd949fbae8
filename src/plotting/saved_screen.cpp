/*
 * Packs a picture of one colour number per pixel into bit planes, together with a row position,
 * and moves that block to and from its file form. The shape fixes the size of the buffer at
 * construction, and both storing and reading find a pixel through the same PixelByte, so the
 * layout is defined in one place. The file form is the buffer itself, with or without a head,
 * which lets Take copy it back without unpacking.
 */
#include "plotting/saved_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/numfmt.h"

namespace krv::plot {
namespace {

// 8192 elements of 8 bytes are 65536 bytes.
constexpr int kImageMaxElements = 8192;  // a memory image fits one segment
constexpr std::size_t kImageHeadBytes = 7;
constexpr std::size_t kPictureHeadBytes = 4;  // width and height
constexpr std::uint8_t kImageMarker = 0xFD;

}  // namespace

// Type 2 with xMax 639, yMax 479 and 30 text rows gives a row height of 16, hence 640 by 464
// pixels in four planes. Without a positive row count 25 is used; width and rows never fall below
// 1.
SavedScreenShape SavedScreenShapeOf(int screenType, int xMax, int yMax, int textRows) {
  SavedScreenShape shape;
  const int rows = textRows > 0 ? textRows : 25;
  const int rowHeight = RoundHalfEven((yMax + 1.0) / rows);
  shape.width = std::max(xMax + 1, 1);
  shape.rows = std::max(yMax - rowHeight + 1, 1);
  shape.planes = (screenType == 1 || screenType == 3 || screenType == 5) ? 1 : 4;
  return shape;
}

int ScreenBufferElements(const SavedScreenShape& shape) {
  // Computed in double, so a large product cannot overflow int. For 640 by 464 in four planes the
  // image has 148480 bytes and the result is 18562 elements, or 148496 bytes: enough for the 8
  // byte row position, the 4 byte head and the image.
  const double bytes = std::floor((shape.width + 7) / 8.0) * shape.planes * shape.rows;
  return RoundHalfEven((bytes + 11) / 8 + 1);
}

ScreenBuffer::ScreenBuffer(SavedScreenShape shape)
    : shape_(shape), bytes_(static_cast<std::size_t>(ScreenBufferElements(shape)) * 8, 0) {}

std::size_t ScreenBuffer::PlaneBytes() const {
  return static_cast<std::size_t>((shape_.width + 7) / 8);
}

// The caller keeps x, y and plane in range. With 640 pixels and four planes, pixel (10, 2) in
// plane 1 is at 8 + 4 + 640 + 80 + 1 = 733.
std::size_t ScreenBuffer::PixelByte(int x, int y, int plane) const {
  const std::size_t row = static_cast<std::size_t>(y) * PlaneBytes() * shape_.planes;
  return 8 + kPictureHeadBytes + row + static_cast<std::size_t>(plane) * PlaneBytes() +
         static_cast<std::size_t>(x / 8);
}

void ScreenBuffer::Store(const std::vector<std::uint8_t>& pixels, int width, double rowPosition) {
  // Pixels are only ORed in below, so bits of an earlier picture must go first.
  std::fill(bytes_.begin(), bytes_.end(), 0);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &rowPosition, sizeof bits);
  for (int k = 0; k < 8; ++k) bytes_[static_cast<std::size_t>(k)] = (bits >> (8 * k)) & 0xFF;
  files::PutInt16(std::span(bytes_).subspan(8, 2), shape_.width);
  files::PutInt16(std::span(bytes_).subspan(10, 2), shape_.rows);
  for (int y = 0; y < shape_.rows; ++y) {
    for (int x = 0; x < shape_.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x);
      // Without the test on x, a narrower picture would continue into its own next row. With four
      // planes only the low four bits of a colour survive.
      const int colour = (x < width && at < pixels.size()) ? pixels[at] : 0;
      for (int p = 0; p < shape_.planes; ++p) {
        const bool set = shape_.planes == 1 ? colour != 0 : ((colour >> p) & 1) != 0;
        if (set) bytes_[PixelByte(x, y, p)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
}

double ScreenBuffer::RowPosition() const {
  std::uint64_t bits = 0;
  for (int k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(bytes_[k]) << (8 * k);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  // Bytes taken from a file can form an infinity or a NaN; these read as 0.
  return std::isfinite(value) ? value : 0;
}

int ScreenBuffer::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= shape_.width || y >= shape_.rows) return 0;
  int colour = 0;
  for (int p = 0; p < shape_.planes; ++p) {
    if (bytes_[PixelByte(x, y, p)] & (0x80 >> (x % 8))) colour |= 1 << p;
  }
  // A monochrome image knows ink and paper only.
  return shape_.planes == 1 && colour != 0 ? 15 : colour;
}

std::vector<std::uint8_t> ScreenBuffer::FileBytes() const {
  if (Elements() > kImageMaxElements) return bytes_;
  std::vector<std::uint8_t> file(kImageHeadBytes, 0);
  file[0] = kImageMarker;
  // Segment and offset have no meaning here; the length is the whole buffer.
  files::PutInt16(std::span(file).subspan(5, 2), static_cast<int>(bytes_.size()));
  file.insert(file.end(), bytes_.begin(), bytes_.end());
  return file;
}

Status ScreenBuffer::Write(std::string_view fileName) const {
  const std::vector<std::uint8_t> bytes = FileBytes();
  return files::ReplaceFile(fileName, std::string(bytes.begin(), bytes.end()));
}

bool ScreenBuffer::Take(const std::vector<std::uint8_t>& file) {
  const std::size_t want = bytes_.size();
  // The first test also keeps the unsigned subtraction from wrapping.
  if (file.size() < want || file.size() - want > 8) return false;
  // A head of seven bytes stands before a memory image; records have none.
  const std::size_t skip =
      (file.size() - want == kImageHeadBytes && file[0] == kImageMarker) ? kImageHeadBytes : 0;
  std::copy(file.begin() + static_cast<std::ptrdiff_t>(skip),
            file.begin() + static_cast<std::ptrdiff_t>(skip + want), bytes_.begin());
  return true;
}

}  // namespace krv::plot
