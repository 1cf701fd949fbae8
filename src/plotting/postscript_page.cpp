/*
 * Writes page drawing calls as PostScript operators, most of them abbreviations that the prologue
 * defines and that must therefore come first in the output. Page coordinates become paper inches
 * and then points with two decimals. Lines build up one current path until a stroke operator
 * paints and clears it; circles and symbols end whatever path is open before adding their own and
 * leave none behind. Text changes the axes only for its own duration.
 */
#include "plotting/postscript_page.h"

#include <cmath>

#include "common/helpers.h"

namespace krv::plot {
namespace {

// Definitions run before their use: the last line already calls SL. DOT moves before its gsave, so
// grestore brings back a path whose current point is the dot; at the width of 0.5 the disc has a
// radius of 0.75 points.
constexpr std::string_view kPrologue[] = {
    "%!",
    "/M { moveto } def",
    "/D { lineto } def",
    "/T { translate } def",
    "/RO { rotate } def",
    "/S { show } def",
    "/SN { stroke newpath } def",
    "/SK { stroke } def",
    "/SL { setlinewidth } def",
    "/NP { newpath } def",
    "/CP { closepath } def",
    "/OPENLET {true charpath gsave 1 setgray fill grestore SK} def",
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one definition over two lines
    "/DOT { M gsave [] 0 setdash currentpoint NP 1.5 currentlinewidth mul 0 360 arc fill "
    "grestore} def",
    "/CF {/Courier findfont exch scalefont setfont} def",
    "/TRF {/Times-Roman findfont exch scalefont setfont} def",
    "0.5 SL",
};

// Points to 1/100: 0.0035 mm.
std::string Pt(double inches) { return PlotNumber(inches * 72, 2); }

}  // namespace

std::string EscapePostScriptString(std::string_view text) {
  std::string out;
  for (char ch : text) {
    // Where char is signed, a byte above 127 would be negative and spoil the shifts below.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '(' || c == ')' || c == '%') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c < 32 || c > 126) {
      // Three digits are written even for small values, so a digit following in the text cannot
      // join the escape: byte 233 gives \351.
      const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)),
                            static_cast<char>('0' + ((c >> 3) & 7)),
                            static_cast<char>('0' + (c & 7))};
      out.append(octal, 4);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

void PostScriptPage::DoHeader() {
  for (std::string_view line : kPrologue) PutLine(line);
}

void PostScriptPage::DoTrailer() { Put(PlotTrailer(Language())); }

void PostScriptPage::PutPaperPoint(Inches at, std::string_view op) {
  PutLine(Pt(at.x) + " " + Pt(at.y) + " " + std::string(op));
}

void PostScriptPage::PutPoint(double x, double y, std::string_view op) {
  PutPaperPoint(Paper(x, y), op);
}

void PostScriptPage::DoTranslate(double dx, double dy) { PutPaperPoint(PaperShift(dx, dy), "T"); }
void PostScriptPage::DoMoveTo(double x, double y, int) { PutPoint(x, y, "M"); }
void PostScriptPage::DoDrawTo(double x, double y, int) { PutPoint(x, y, "D"); }
void PostScriptPage::DoDot(double x, double y, int) { PutPoint(x, y, "DOT"); }
void PostScriptPage::DoStroke() { PutLine("SK"); }
bool PostScriptPage::DoBreakPath() {
  // After SN there is no current point, so a D needs an M before it.
  PutLine("SN");
  return true;
}
void PostScriptPage::DoEndPolyline() { PutLine("SN"); }

void PostScriptPage::DoCircle(double x, double y, double radius, double, int) {
  const Inches c = Paper(x, y);
  // Without this an open path would be joined to the start of the arc by a straight line.
  PutLine("SN");
  PutLine(Pt(c.x) + " " + Pt(c.y) + " " + Pt(PaperLength(radius)) + " 0 360 arc");
  PutLine("SN");
}

void PostScriptPage::DoSymbol(bool filled, double x, double y, int code, double, double size) {
  const SymbolShape shape = SymbolShapeOf(code);
  const Inches c = Paper(x, y);
  const double r = PaperLength(size) / 2;
  // Angle 0 lies r below the centre in paper y and 90 lies r to its right, so angles run
  // counterclockwise from the bottom.
  const auto vertex = [&](double a) {
    return Inches{c.x + r * std::sin(FnRad(a)), c.y - r * std::cos(FnRad(a))};
  };
  // Only an outline can be filled: a fill of spokes would take their path
  // before it is stroked.
  const bool fill = filled && !shape.spokes;
  PutLine("SN");
  if (shape.shape == 1) {
    // The circle has the radius of the other symbols: size / 2, scaled.
    PutLine(Pt(c.x) + " " + Pt(c.y) + " " + Pt(r) + " 0 360 arc");
  } else if (!shape.spokes) {
    if (fill) PutLine("NP");
    PutPaperPoint(vertex(shape.start), "M");
    // The end angle is included here and left out for spokes. From 0 to 360 by 90, an outline
    // returns to its first vertex, while the spokes stop at 270 and none is drawn twice. The 1e-9
    // absorbs the rounding of the summed steps.
    for (double a = shape.start + shape.step; a <= shape.end + 1e-9; a += shape.step) {
      PutPaperPoint(vertex(a), "D");
    }
  } else {
    for (double a = shape.start; a < shape.end - 1e-9; a += shape.step) {
      PutPaperPoint(c, "M");
      PutPaperPoint(vertex(a), "D");
    }
  }
  // The fill consumes the path, so the SN after it has nothing left to stroke.
  if (fill) PutLine("CP fill");
  PutLine("SN");
}

void PostScriptPage::DoText(int font, double x, double y, std::string_view text, double angle,
                            double size) {
  // Every text names its font and size: the symbol set and any other font
  // are shown in Courier, so that no text inherits the size of another.
  const std::string points = PlotNumber(PaperLength(size) * 108, 2);
  PutLine(points + (font == kFontTimes ? " TRF" : " CF"));
  PutPoint(x, y, "M");
  const double a = PaperAngle(angle);
  const bool turned = std::fabs(a) > 1e-9;
  // The turn must follow the M: a point already in the path stays put when the axes rotate,
  // whereas a later M would be turned about the origin. The opposite turn after the text restores
  // the axes.
  if (turned) PutLine(PlotNumber(a, 3) + " RO");
  std::string shown = "(";
  shown += EscapePostScriptString(text);
  shown += ") S";
  PutLine(shown);
  if (turned) PutLine(PlotNumber(-a, 3) + " RO");
}

}  // namespace krv::plot
