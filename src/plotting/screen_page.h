// The page on the graphics screen: millimetres to pixels of the console
// model, text from the letter set.
//
// The page keeps its proportions: it fills the width of the screen, or its
// height when the screen is wider than the page. A pixel is
//   x_px = round(x PixelsPerMmX),  y_px = round(YMax - (y - RowPosition) PixelsPerMmY),
// where RowPosition (mm) lifts the rows of a growing page into view. The
// screen shows the page unturned, so the orientation and the origin of the
// plot file do not move it. Pens take the colours GraphColours(1..3).
// Symbols are the plot files' marks and are not shown; screen circles are.
#pragma once

#include <array>

#include "platform/screen.h"
#include "plotting/letter_set.h"
#include "plotting/page.h"

namespace krv::plot {

struct ScreenScale {
  double pixelsPerMmX = 1;
  double pixelsPerMmY = 1;
  int yMax = 0;
};
// XMax and YMax the largest pixel numbers, the aspect ratio of the
// configuration.
ScreenScale PageScreenScale(int xMax, int yMax, double aspectRatio);

class ScreenPage : public Page {
 public:
  // The letter set may be null: text is then not shown.
  ScreenPage(Screen& screen, const LetterSet* letters, ScreenScale scale,
             std::array<int, 4> graphColours);

  void SetRowPosition(double mm) { rowPosition_ = mm; }
  double RowPosition() const { return rowPosition_; }
  // Drawing stays inside the pixels x1..x2, y1..y2.
  void SetClip(int x1, int y1, int x2, int y2);

  int XPixel(double x) const;
  int YPixel(double y) const;

 protected:
  void DoTranslate(double, double) override {}
  void DoMoveTo(double x, double y, int pen) override;
  void DoDrawTo(double x, double y, int pen) override;
  void DoDot(double x, double y, int pen) override;
  void DoCircle(double x, double y, double radius, double stepDegrees, int pen) override;
  void DoSymbol(bool filled, double x, double y, int code, double angle, double size) override;
  void DoScreenCircle(double x, double y, int pixels, int pen) override;
  void DoText(int font, double x, double y, std::string_view text, double angle,
              double size) override;

 private:
  int Colour(int pen) const;
  bool Inside(int x, int y) const;
  void ClippedLine(double x1, double y1, double x2, double y2, int colour);

  Screen& screen_;
  const LetterSet* letters_;
  ScreenScale scale_;
  std::array<int, 4> colours_;
  double rowPosition_ = 0;
  int clipX1_;
  int clipY1_;
  int clipX2_;
  int clipY2_;
};

}  // namespace krv::plot
