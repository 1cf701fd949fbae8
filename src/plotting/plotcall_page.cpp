/*
 * Turns page drawing calls into PLOTCALL text lines, in one of two syntaxes chosen by Old() at the
 * moment a line is written. Positions, lengths and angles are first converted to paper inches and
 * degrees, then formatted by PutMove for strokes or PutLabel for characters. Symbols and texts
 * share PutLabel, and both must pass through NameFont first, which compares the wanted set with
 * currentFont_. Pen numbers are not used here.
 */
#include "plotting/plotcall_page.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"

namespace krv::plot {
namespace {

// Inches to 1/10000, sizes likewise, angles to 1/1000 degree.
std::string In(double inches) { return PlotNumber(inches, 4); }
std::string Deg(double degrees) { return PlotNumber(degrees, 3); }

// The free form of a number in a command: a blank or the minus sign before
// it, a blank after it.
std::string Free(const std::string& number) {
  return (number.front() == '-' ? "" : " ") + number + " ";
}

}  // namespace

std::string QuotedPlotCallText(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) out.push_back(ch == '"' ? '\'' : ch);
  out.push_back('"');
  return out;
}

void PlotCallPage::DoTrailer() { Put(PlotTrailer(Language())); }

void PlotCallPage::PutMove(Inches at, int code) {
  if (Old()) {
    PutLine(In(at.x) + "," + In(at.y) + "," + std::to_string(code));
  } else {
    PutLine((code == 3 ? "MA" : "PA") + Free(In(at.x)) + Free(In(at.y)));
  }
}

void PlotCallPage::DoTranslate(double dx, double dy) {
  const Inches d = PaperShift(dx, dy);
  if (Old()) {
    PutLine(Free(In(d.x)) + Free(In(d.y)) + Free("1"));
  } else {
    PutLine("TR" + Free(In(d.x)) + Free(In(d.y)));
  }
}

void PlotCallPage::DoMoveTo(double x, double y, int) { PutMove(Paper(x, y), 3); }
void PlotCallPage::DoDrawTo(double x, double y, int) { PutMove(Paper(x, y), 2); }
// A dot is a move and a draw to the same point, a stroke without length.
void PlotCallPage::DoDot(double x, double y, int) {
  PutMove(Paper(x, y), 3);
  PutMove(Paper(x, y), 2);
}

void PlotCallPage::DoCircle(double x, double y, double radius, double stepDegrees, int) {
  const Inches c = Paper(x, y);
  const double r = PaperLength(radius);
  PutMove({c.x + r, c.y}, 3);
  // The chord count is rounded up: a step of 100 gives 3.6, so four chords ending at 100, 200, 300
  // and 360 degrees. The 1e-9 keeps a quotient a hair above a whole number from adding another.
  // The step divides, so it must not be zero.
  const int steps = static_cast<int>(std::ceil(360 / std::fabs(stepDegrees) - 1e-9));
  for (int k = 1; k <= steps; ++k) {
    // The cap at 360 closes the circle on its first point; the sign comes after it, so a negative
    // step runs the other way round.
    const double a =
        FnRad(std::min(k * std::fabs(stepDegrees), 360.0)) * (stepDegrees < 0 ? -1 : 1);
    PutMove({c.x + r * std::cos(a), c.y - r * std::sin(a)}, 2);
  }
}

void PlotCallPage::NameFont(int font) {
  // A set is named only when it changes. The value 20 stands for none named, so it cannot serve as
  // a font number.
  if (font == currentFont_) return;
  const std::string name = font > 0 ? "set" + std::to_string(font) + ".sym" : "centered.sym";
  if (Old()) {
    PutLine("0,0,5," + QuotedPlotCallText(name));
  } else {
    PutLine("SS " + QuotedPlotCallText(name));
  }
  currentFont_ = font;
}

void PlotCallPage::PutLabel(Inches at, double size, double angle, std::string_view text) {
  if (Old()) {
    PutLine(In(at.x) + "," + In(at.y) + ",4," + In(size) + "," + Deg(angle) + "," +
            QuotedPlotCallText(text));
  } else {
    PutLine("PS" + Free(In(at.x)) + Free(In(at.y)) + Free(In(size)) + Free(Deg(angle)) +
            QuotedPlotCallText(text));
  }
}

void PlotCallPage::DoSymbol(bool filled, double x, double y, int code, double angle, double size) {
  NameFont(kFontSymbols);
  // Symbols are the printable characters of the set; a code below 32 is
  // taken 32 higher.
  int c = code < 32 ? code + 32 : code;
  // Code 5 becomes 37, but code 0 becomes 32, the blank, and is lifted to 33 so that something is
  // drawn.
  c = std::clamp(c, 33, 126);
  const std::string symbol(1, static_cast<char>(c));
  const Inches at = Paper(x, y);
  const double full = PaperLength(size);
  const double a = PaperAngle(angle);
  if (!filled) {
    PutLabel(at, full, a, symbol);
    return;
  }
  // Filling is imitated by nesting the symbol at one point: full size 0.2 gives 0.05, 0.1, 0.15
  // and 0.2.
  for (int quarter = 1; quarter <= 4; ++quarter) PutLabel(at, full * quarter / 4, a, symbol);
}

void PlotCallPage::DoText(int font, double x, double y, std::string_view text, double angle,
                          double size) {
  NameFont(font);
  PutLabel(Paper(x, y), PaperLength(size), PaperAngle(angle), text);
}

}  // namespace krv::plot
