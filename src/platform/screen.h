// The console model: what the programs draw, held in memory.
//
// Text is a grid of code page 437 cells, 80 columns by 25 or 30 rows, with a
// foreground 0-15 and a background 0-7 each. Under it lies the pixel plane of
// the current graphics mode, one colour number per pixel. Rows, columns and
// pixels are counted as the programs count them: text from (1, 1), pixels
// from (0, 0) at the top left. A front end shows this model; drawing never
// touches the outside world.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krv {

// The display modes of the screen types 1-5; Text for every other type.
enum class DisplayMode { Text, Cga, Ega, Hercules, Vga, Mcga };

struct DisplayGeometry {
  int width = 0;   // pixels
  int height = 0;  // pixels
  int textRows = 25;
  bool colour = true;
};
DisplayGeometry GeometryOf(DisplayMode mode);

struct Cell {
  std::uint8_t ch = ' ';  // code page 437
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kCols = 80;

  Screen();

  // Sets the mode, clears text and pixels, homes the cursor.
  void SetMode(DisplayMode mode);
  DisplayMode Mode() const { return mode_; }
  int Rows() const { return rows_; }
  int Cols() const { return kCols; }
  int PixelWidth() const { return width_; }
  int PixelHeight() const { return height_; }

  // Text. Positions outside the grid are clamped; Put writes at the cursor
  // and moves it right, stopping at column 80 (the rest of that text is
  // dropped). Every byte is a glyph: Put makes no line ends.
  void Clear();
  const Cell& At(int row, int col) const;
  void SetCell(int row, int col, Cell cell);
  void Put(std::string_view text);
  void NewLine();   // to column 1 of the next row, scrolling the band on the last one
  void ScrollUp();  // the band, pixels of its rows included in graphics modes
  void SetScrollBand(int top, int bottom);  // rows that NewLine scrolls; 0, 0 for all
  void SetColours(int fg, int bg);
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  void Locate(int row, int col);
  int CursorRow() const { return cursorRow_; }
  int CursorCol() const { return cursorCol_; }
  // Scan lines 0, 0 keep the shape that the cursor had.
  void ShowCursor(bool visible, int firstScanLine = 0, int lastScanLine = 0);
  bool CursorVisible() const { return cursorVisible_; }
  int CursorFirstLine() const { return cursorFirst_; }
  int CursorLastLine() const { return cursorLast_; }

  // Pixels. Points outside the plane are dropped; colours are taken modulo 16.
  void SetPixel(int x, int y, int colour);
  int Pixel(int x, int y) const;
  // A line from (x1, y1) to (x2, y2) that draws pixel k of its run when bit
  // 15 - (k mod 16) of the pattern is set; 0xFFFF is solid.
  void Line(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern = 0xFFFF);
  void Box(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern = 0xFFFF);
  void FillBox(int x1, int y1, int x2, int y2, int colour);
  // The midpoint ellipse with semi-axes |rx| and |ry|; radius 0 gives a line
  // or a point. Leaves the centre as the last point.
  void Ellipse(int cx, int cy, int rx, int ry, int colour);
  int LastX() const { return lastX_; }
  int LastY() const { return lastY_; }
  void MoveTo(int x, int y) {
    lastX_ = x;
    lastY_ = y;
  }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

  // A whole screen image, text and pixels, to save and put back.
  struct Image {
    DisplayMode mode = DisplayMode::Text;
    std::vector<Cell> cells;
    std::vector<std::uint8_t> pixels;
  };
  Image Save() const;
  void Restore(const Image& image);  // sets the image's mode first when it differs

  // Pixel rows under one text row (8 CGA, 14 EGA, 13 Hercules, 16 VGA).
  int CellHeight() const { return height_ / rows_; }

  // Counts every change, so that a front end redraws only when needed.
  std::uint64_t Generation() const { return generation_; }

 private:
  Cell& CellAt(int row, int col);
  void Touch() { ++generation_; }

  DisplayMode mode_ = DisplayMode::Text;
  int rows_ = 25;
  int width_ = 640;
  int height_ = 200;
  std::vector<Cell> cells_;
  std::vector<std::uint8_t> pixels_;
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  bool cursorVisible_ = false;
  int cursorFirst_ = 6;
  int cursorLast_ = 7;
  int bandTop_ = 0;
  int bandBottom_ = 0;
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  int lastX_ = 0;
  int lastY_ = 0;
  std::uint64_t generation_ = 0;
};

// The Unicode character that shows code page 437 byte c. Every byte has a
// glyph: 0-31 and 127 never come out as control characters.
char32_t Cp437ToUnicode(std::uint8_t c);
// The byte of a typed character: 32-126 as they are, other characters of code
// page 437 as 128-255, and -1 for anything else.
int UnicodeToCp437(char32_t u);
// A character as UTF-8.
void AppendUtf8(std::string& out, char32_t u);

// The text of the screen as UTF-8 lines, each ended by a line feed, without
// trailing blanks and without the empty rows at the bottom.
std::string ScreenText(const Screen& screen);

}  // namespace krv
