// The page that the figures are drawn on.
//
// Every drawing of KRVPLOT and KRVPREV is made of the primitives below, in
// millimetres on a page 250 wide and 200 high (x to the right, y upwards),
// angles in degrees counter-clockwise, pens 1 data, 2 synthetics, 3 text and
// frames. A Page is either a plot file of one of the six plot languages or
// the screen; a PagePair draws on two at once, so that a figure is computed
// once and drawn on both.
//
// The public functions guard every writer alike: a point that is not a
// finite number is dropped, coordinates are held within +-10000 mm, a draw
// with no current point starts with a move, control characters never reach
// a text, and a dash increment of 0 cannot stall a polyline. The writers
// implement the protected Do functions.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace krv::plot {

inline constexpr double kPageWidth = 250;   // mm
inline constexpr double kPageHeight = 200;  // mm

inline constexpr int kPenData = 1;
inline constexpr int kPenSynthetics = 2;
inline constexpr int kPenOther = 3;

// Fonts of Text: 0 the symbol set, 1 Courier, 7 Times-Roman.
inline constexpr int kFontSymbols = 0;
inline constexpr int kFontCourier = 1;
inline constexpr int kFontTimes = 7;

// Symbol codes that the figures use.
inline constexpr int kSymbolCircle = 33;
inline constexpr int kSymbolPlus = 39;
inline constexpr int kSymbolCross = 40;

// Line types of a polyline, numbered as the synthetics line type.
enum class LineType { Dashed = 0, Dotted = 1, Solid = 2 };
LineType LineTypeOf(int code);  // 0 dashed, 1 dotted, anything else solid

// The outline of a symbol: code c (less 32 from 32 on, held to 1..14) goes
// through a map to a shape m; m and m + 1 share the angles of one of seven
// outlines. An odd m draws the outline, an even one spokes from the centre
// to the vertices. The vertex at angle a lies at (r sin a, -r cos a) from the
// centre in paper coordinates, so a triangle of start 0 points down the
// paper.
struct SymbolShape {
  int shape = 1;  // m, 1..14
  double start = 0;
  double end = 360;
  double step = 30;  // degrees
  bool spokes = false;
};
SymbolShape SymbolShapeOf(int code);

class Page {
 public:
  virtual ~Page() = default;

  // The paper: a landscape page is turned by 90 degrees, and plot files
  // draw at PlotScale (1.0 landscape, 0.706 portrait). The screen shows the
  // page unturned and unscaled.
  void SetOrientation(bool landscape, double plotScale);
  bool Landscape() const { return landscape_; }
  double PlotScale() const { return plotScale_; }

  // Moves the origin of the plot file by (dx, dy) mm; the screen stays.
  void Translate(double dx, double dy);
  void MoveTo(double x, double y, int pen);
  void DrawTo(double x, double y, int pen);
  void Line(double x1, double y1, double x2, double y2, int pen);
  void Dot(double x, double y, int pen = kPenOther);
  // Points 1..min(x.size(), y.size()); dashes and dots repeat every
  // `increment` mm (dashes of the increment, gaps of 0.7 of it). An
  // increment that is 0, negative or not finite draws the line solid.
  void Polyline(std::span<const float> x, std::span<const float> y, LineType type, double increment,
                int pen);
  // A circle of chords every `stepDegrees` (held to 1..30 in size).
  void Circle(double x, double y, double radius, double stepDegrees, int pen);
  // A symbol centred on (x, y), `size` mm across: a mark of the plot files.
  // The screen shows none; a figure draws its own mark there.
  void Symbol(bool filled, double x, double y, int code, double angle, double size);
  // A circle of `pixels` screen pixels about (x, y), drawn as the screen
  // draws its circles: a mark of the screen alone, which plot files pass by.
  void ScreenCircle(double x, double y, int pixels, int pen);
  // Text whose line starts at (x, y), letters `size` mm high.
  void Text(int font, double x, double y, std::string_view text, double angle, double size);
  // Strokes the path drawn so far (PostScript; the others draw at once).
  void Stroke() { DoStroke(); }

 protected:
  virtual void DoOrientation() {}
  virtual void DoTranslate(double dx, double dy) = 0;
  virtual void DoMoveTo(double x, double y, int pen) = 0;
  virtual void DoDrawTo(double x, double y, int pen) = 0;
  virtual void DoDot(double x, double y, int pen) = 0;
  // The default walks the line through DoMoveTo, DoDrawTo and DoDot.
  virtual void DoPolyline(std::span<const float> x, std::span<const float> y, LineType type,
                          double increment, int pen);
  virtual void DoCircle(double x, double y, double radius, double stepDegrees, int pen) = 0;
  virtual void DoSymbol(bool filled, double x, double y, int code, double angle, double size) = 0;
  virtual void DoScreenCircle(double /*x*/, double /*y*/, int /*pixels*/, int /*pen*/) {}
  // The text holds no control characters.
  virtual void DoText(int font, double x, double y, std::string_view text, double angle,
                      double size) = 0;
  virtual void DoStroke() {}
  // Called after every 500th point, dot or dash end of a polyline; a writer
  // that must end its path there does so and returns true, and the line
  // goes on from a move to its current point.
  virtual bool DoBreakPath() { return false; }
  virtual void DoEndPolyline() {}

 private:
  bool landscape_ = false;
  double plotScale_ = 1.0;
  bool hasPoint_ = false;  // a move or draw left a current point
};

// Draws on two pages at once, each in its own way.
class PagePair : public Page {
 public:
  PagePair(Page& first, Page& second) : first_(first), second_(second) {}

 protected:
  void DoOrientation() override;
  void DoTranslate(double dx, double dy) override;
  void DoMoveTo(double x, double y, int pen) override;
  void DoDrawTo(double x, double y, int pen) override;
  void DoDot(double x, double y, int pen) override;
  void DoPolyline(std::span<const float> x, std::span<const float> y, LineType type,
                  double increment, int pen) override;
  void DoCircle(double x, double y, double radius, double stepDegrees, int pen) override;
  void DoSymbol(bool filled, double x, double y, int code, double angle, double size) override;
  void DoScreenCircle(double x, double y, int pixels, int pen) override;
  void DoText(int font, double x, double y, std::string_view text, double angle,
              double size) override;
  void DoStroke() override;

 private:
  Page& first_;
  Page& second_;
};

// The text without control characters (codes below 32 and 127), which would
// end a label or start a command in a plot file.
std::string WithoutControls(std::string_view text);

}  // namespace krv::plot
