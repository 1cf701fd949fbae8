// Text on the graphics screen, stroke by stroke from the letter set
// krletset.raf, so that it scales to the millimetres of the page and turns
// to any angle like the text of the plot files.
//
// Units: a size is the height in pixels of 100 letter units (a capital);
// angles are whole degrees counter-clockwise; the aspect ratio is the
// height of a pixel step in x over that of a step in y (pixels per mm in y
// over pixels per mm in x). A blank advances 53 units, a character outside
// 1..122 or without strokes 28, any other 3 units more than its widest point.
#pragma once

#include <string_view>
#include <vector>

#include "platform/screen.h"
#include "platform/status.h"
#include "plotting/letter_set_text.h"

namespace krv::plot {

inline constexpr std::string_view kLetterSetFile = "krletset.raf";

class LetterSet {
 public:
  // Reads the whole file (kept in memory, not open).
  Status Load(std::string_view fileName);
  void SetGlyphs(LetterSetGlyphs glyphs);
  const std::vector<LetterPoint>& Glyph(int code) const;  // empty outside 1..122
  // The advance of a character and of a text, in letter units.
  double Advance(unsigned char code) const;
  double TextAdvance(std::string_view text) const;

 private:
  LetterSetGlyphs glyphs_;
  std::vector<LetterPoint> none_;
};

// A line from (x1, y1) to (x2, y2), or a move of the pen from there to
// (x2, y2), which sets that pixel to the background colour.
struct LetterStroke {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  bool move = false;
};
inline constexpr int kLetterBackground = 0;  // the colour a move leaves
// The lines and moves of a text whose line starts at pixel (x, y), in
// screen pixels, in the order drawn.
std::vector<LetterStroke> LayOutLetterSetText(const LetterSet& letters, int x, int y,
                                              std::string_view text, int angle, double size,
                                              double aspect);
// Draws the text in the colour; a colour below 0 (mode -1) draws nothing.
// The graphics cursor is left where the text's last stroke or move ended.
void DrawLetterSetText(Screen& screen, const LetterSet& letters, int x, int y,
                       std::string_view text, int angle, double size, int colour, double aspect);

}  // namespace krv::plot
