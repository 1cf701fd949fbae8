// The console model: text cells, cursor, scroll band and the pixel plane.
#include "platform/screen.h"

#include <algorithm>
#include <cstdlib>

namespace krv {

DisplayGeometry GeometryOf(DisplayMode mode) {
  switch (mode) {
    case DisplayMode::Cga: return {640, 200, 25, false};
    case DisplayMode::Ega: return {640, 350, 25, true};
    case DisplayMode::Hercules: return {720, 348, 25, false};
    case DisplayMode::Vga: return {640, 480, 30, true};
    case DisplayMode::Mcga: return {640, 480, 30, false};
    case DisplayMode::Text: break;
  }
  // Text mode shows no pixels; the plane is kept so that drawing is harmless.
  return {640, 200, 25, true};
}

Screen::Screen() { SetMode(DisplayMode::Text); }

void Screen::SetMode(DisplayMode mode) {
  const DisplayGeometry g = GeometryOf(mode);
  mode_ = mode;
  rows_ = g.textRows;
  width_ = g.width;
  height_ = g.height;
  cells_.assign(static_cast<std::size_t>(rows_ * kCols), Cell{' ', fg_, bg_});
  pixels_.assign(static_cast<std::size_t>(width_ * height_), 0);
  bandTop_ = bandBottom_ = 0;
  cursorRow_ = cursorCol_ = 1;
  lastX_ = lastY_ = 0;
  Touch();
}

// Text --------------------------------------------------------------------

Cell& Screen::CellAt(int row, int col) {
  row = std::clamp(row, 1, rows_);
  col = std::clamp(col, 1, kCols);
  return cells_[static_cast<std::size_t>((row - 1) * kCols + col - 1)];
}

const Cell& Screen::At(int row, int col) const {
  row = std::clamp(row, 1, rows_);
  col = std::clamp(col, 1, kCols);
  return cells_[static_cast<std::size_t>((row - 1) * kCols + col - 1)];
}

void Screen::Clear() {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', fg_, bg_});
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  cursorRow_ = cursorCol_ = 1;
  Touch();
}

void Screen::SetCell(int row, int col, Cell cell) {
  cell.fg &= 15;
  cell.bg &= 7;
  CellAt(row, col) = cell;
  Touch();
}

void Screen::Put(std::string_view text) {
  for (char c : text) {
    CellAt(cursorRow_, cursorCol_) = Cell{static_cast<std::uint8_t>(c), fg_, bg_};
    if (cursorCol_ == kCols) break;
    ++cursorCol_;
  }
  Touch();
}

void Screen::NewLine() {
  const int bottom = bandBottom_ > 0 ? bandBottom_ : rows_;
  cursorCol_ = 1;
  if (cursorRow_ == bottom || cursorRow_ == rows_) {
    ScrollUp();
  } else {
    ++cursorRow_;
  }
  Touch();
}

void Screen::ScrollUp() {
  const int top = bandTop_ > 0 ? bandTop_ : 1;
  const int bottom = bandBottom_ > 0 ? bandBottom_ : rows_;
  const auto rowStart = [](int row) { return static_cast<std::ptrdiff_t>((row - 1) * kCols); };
  std::copy(cells_.begin() + rowStart(top + 1), cells_.begin() + rowStart(bottom + 1),
            cells_.begin() + rowStart(top));
  std::fill(cells_.begin() + rowStart(bottom), cells_.begin() + rowStart(bottom + 1),
            Cell{' ', fg_, bg_});
  if (mode_ != DisplayMode::Text) {
    // On the adapters the text is in the pixels, so a scroll moves the picture.
    const int h = CellHeight();
    const auto at = [this](int y) { return static_cast<std::ptrdiff_t>(y * width_); };
    const int y0 = (top - 1) * h, y1 = bottom * h;
    std::copy(pixels_.begin() + at(y0 + h), pixels_.begin() + at(y1), pixels_.begin() + at(y0));
    std::fill(pixels_.begin() + at(y1 - h), pixels_.begin() + at(y1), std::uint8_t{0});
  }
  Touch();
}

void Screen::SetScrollBand(int top, int bottom) {
  if (top <= 0 && bottom <= 0) {
    bandTop_ = bandBottom_ = 0;
  } else {
    top = std::clamp(top, 1, rows_);
    bottom = std::clamp(bottom, 1, rows_);
    if (top > bottom) std::swap(top, bottom);
    bandTop_ = top;
    bandBottom_ = bottom;
  }
  Touch();
}

void Screen::SetColours(int fg, int bg) {
  fg_ = static_cast<std::uint8_t>(fg & 15);
  bg_ = static_cast<std::uint8_t>(bg & 7);
}

void Screen::Locate(int row, int col) {
  cursorRow_ = std::clamp(row, 1, rows_);
  cursorCol_ = std::clamp(col, 1, kCols);
  Touch();
}

void Screen::ShowCursor(bool visible, int firstScanLine, int lastScanLine) {
  cursorVisible_ = visible;
  if (firstScanLine != 0 || lastScanLine != 0) {
    cursorFirst_ = std::clamp(std::min(firstScanLine, lastScanLine), 0, 31);
    cursorLast_ = std::clamp(std::max(firstScanLine, lastScanLine), 0, 31);
  }
  Touch();
}

// Pixels ------------------------------------------------------------------

void Screen::SetPixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y * width_ + x)] = static_cast<std::uint8_t>(colour & 15);
  Touch();
}

int Screen::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

namespace {

// Bresenham's line, calling plot(x, y, k) for pixel k of the run. The run
// continues from `k`, so that the dashes of a box flow round its corners.
template <typename Plot>
int Trace(int x1, int y1, int x2, int y2, int k, Plot plot) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  long err = dx + dy;
  for (;;) {
    plot(x1, y1, k++);
    if (x1 == x2 && y1 == y2) return k;
    const long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

}  // namespace

void Screen::Line(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern) {
  Trace(x1, y1, x2, y2, 0, [&](int x, int y, int k) {
    if (pattern & (0x8000u >> (k % 16))) SetPixel(x, y, colour);
  });
  MoveTo(x2, y2);
  Touch();
}

void Screen::Box(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern) {
  const auto plot = [&](int x, int y, int k) {
    if (pattern & (0x8000u >> (k % 16))) SetPixel(x, y, colour);
  };
  // Each corner once: the four sides share their end points.
  int k = Trace(x1, y1, x2, y1, 0, plot);
  const int sy = y2 >= y1 ? 1 : -1, sx = x2 >= x1 ? 1 : -1;
  if (y1 != y2) {
    k = Trace(x2, y1 + sy, x2, y2, k, plot);
    if (x1 != x2) k = Trace(x2 - sx, y2, x1, y2, k, plot);
    if (y2 - sy != y1) Trace(x1, y2 - sy, x1, y1 + sy, k, plot);
  }
  MoveTo(x2, y2);
  Touch();
}

void Screen::FillBox(int x1, int y1, int x2, int y2, int colour) {
  const int xa = std::max(std::min(x1, x2), 0), xb = std::min(std::max(x1, x2), width_ - 1);
  const int ya = std::max(std::min(y1, y2), 0), yb = std::min(std::max(y1, y2), height_ - 1);
  for (int y = ya; y <= yb; ++y) {
    for (int x = xa; x <= xb; ++x)
      pixels_[static_cast<std::size_t>(y * width_ + x)] = static_cast<std::uint8_t>(colour & 15);
  }
  MoveTo(x2, y2);
  Touch();
}

void Screen::Ellipse(int cx, int cy, int rx, int ry, int colour) {
  // Midpoint algorithm in one quadrant, mirrored four ways. Decision values
  // are the implicit function times 4 at the midpoint, in 128-bit integers so
  // that no radius of an int can overflow them.
  using Big = __int128;
  // Radii beyond any screen are cut so that the loops stay short.
  constexpr long kMaxRadius = 1L << 17;
  const Big a = std::min(std::abs(static_cast<long>(rx)), kMaxRadius);
  const Big b = std::min(std::abs(static_cast<long>(ry)), kMaxRadius);
  const Big a2 = a * a, b2 = b * b;
  const auto plot4 = [&](Big x, Big y) {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    SetPixel(cx + ix, cy + iy, colour);
    SetPixel(cx - ix, cy + iy, colour);
    SetPixel(cx + ix, cy - iy, colour);
    SetPixel(cx - ix, cy - iy, colour);
  };
  Big x = 0, y = b;
  // Region 1: the slope is below 1 in magnitude, x steps by one.
  while (b2 * x < a2 * y) {
    plot4(x, y);
    ++x;
    const Big d = 4 * b2 * x * x + a2 * (2 * y - 1) * (2 * y - 1) - 4 * a2 * b2;
    if (d > 0) --y;
  }
  // Region 2: y steps by one down to the major axis.
  while (y >= 0) {
    plot4(x, y);
    --y;
    const Big d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * y * y - 4 * a2 * b2;
    if (d <= 0 && x < a) ++x;
  }
  // A flat ellipse reaches the axis before its tip: finish the tip.
  while (x < a) plot4(++x, 0);
  MoveTo(cx, cy);
  Touch();
}

// Images ------------------------------------------------------------------

Screen::Image Screen::Save() const { return Image{mode_, cells_, pixels_}; }

void Screen::Restore(const Image& image) {
  if (image.mode != mode_) SetMode(image.mode);
  if (image.cells.size() == cells_.size()) cells_ = image.cells;
  if (image.pixels.size() == pixels_.size()) pixels_ = image.pixels;
  Touch();
}

// Text of the screen ------------------------------------------------------

std::string ScreenText(const Screen& screen) {
  std::string out;
  std::size_t kept = 0;  // length of out up to the last row that has text
  for (int r = 1; r <= screen.Rows(); ++r) {
    int last = screen.Cols();
    while (last >= 1 && Cp437ToUnicode(screen.At(r, last).ch) == U' ') --last;
    for (int c = 1; c <= last; ++c) AppendUtf8(out, Cp437ToUnicode(screen.At(r, c).ch));
    out.push_back('\n');
    if (last >= 1) kept = out.size();
  }
  out.resize(kept);
  return out;
}

}  // namespace krv
