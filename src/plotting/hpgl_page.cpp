#include "plotting/hpgl_page.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"

namespace krv::plot {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kEndOfLabel = '\x03';

// Label size per inch of text height, in centimetres per plotter unit.
constexpr double kWidthPerUnit = 0.0015604;
constexpr double kHeightPerUnit = 0.0024878;

constexpr double kDotLength = 0.2 / 25.4;  // inches, the width of the pen

std::string Int(double value) { return std::to_string(static_cast<long long>(std::floor(value))); }

}  // namespace

HpglPage::HpglPage(PlotLanguage language, bool separatePens)
    : PlotFilePage(language), separatePens_(separatePens) {
  units_ = language == PlotLanguage::Plot11x17 ? 1329 : 1021;
}

void HpglPage::DoHeader() {
  origin_ = {};
  if (Language() == PlotLanguage::LaserJet3) {
    // Printer reset, then HP-GL/2 with the picture frame at the cursor.
    PutLine(std::string{kEscape} + "E" + kEscape + "%1B");
  }
  if (Language() == PlotLanguage::Plot11x17) {
    units_ = 1329;
    Put("IN;PS0;PA;FT2;PT.3");
  } else {
    units_ = 1021;
    Put("IN;PS4;PA;FT2;PT.2");
  }
  last_ = kNone;
  statementHasPoint_ = false;
  currentPen_ = 0;
}

void HpglPage::DoTrailer() {
  Put(PlotTrailer(Language()));
  // The trailer leaves the statement closed and the pen put away; a page
  // that continues this one after its trailer is removed starts so.
  last_ = kClosed;
  currentPen_ = 0;
}

HpglPage::Device HpglPage::Transform(Inches at) const {
  const double x = at.x + origin_.x;
  const double y = at.y + origin_.y;
  const double dx = (0.8 - y + paperOffset_) * scaleX_ * units_;
  const double dy = (x - 0.05) * scaleY_ * units_;
  return {static_cast<long long>(std::floor(dx)), static_cast<long long>(std::floor(dy)), dy > 0};
}

void HpglPage::SelectPen(int pen) {
  if (pen <= 0) return;
  int device = 1;
  if (separatePens_) device = pen == 1 ? 2 : (pen == 2 ? 3 : 1);
  if (device == currentPen_) return;
  Put(last_ == kClosed ? "\r\n" : ";\r\n");
  Put("PU;SP" + std::to_string(device));
  currentPen_ = device;
  last_ = kNone;
  statementHasPoint_ = false;
}

void HpglPage::Move(Inches at, Mode mode, int pen) {
  // The plotters change pens where the carriage stands: going up the paper
  // (8.5 by 11) or to the left (11 by 17) the pen is taken after the move.
  const bool penAfter = (Language() == PlotLanguage::Plot8x11 && at.y > lastPoint_.y) ||
                        (Language() == PlotLanguage::Plot11x17 && at.x < lastPoint_.x);
  if (!penAfter) SelectPen(pen);
  if (mode == kShift) {
    if (last_ != kClosed) Put(";");
    origin_.x += at.x;
    origin_.y += at.y;
    last_ = kClosed;
  } else {
    if (mode != last_) {
      if (last_ != kClosed) Put(";");
      Put(mode == kPenDown ? "PD" : "\r\nPU");
      statementHasPoint_ = false;
    }
    const Device d = Transform(at);
    if (d.onPaper) {
      // A point that is not written leaves no comma behind.
      if (statementHasPoint_) Put(",");
      Put(std::to_string(d.x) + "," + std::to_string(d.y));
      statementHasPoint_ = true;
    }
    last_ = mode;
  }
  if (penAfter) SelectPen(pen);
  lastPoint_ = at;
}

void HpglPage::DoTranslate(double dx, double dy) { Move(PaperShift(dx, dy), kShift, 0); }
void HpglPage::DoMoveTo(double x, double y, int pen) { Move(Paper(x, y), kPenUp, pen); }
void HpglPage::DoDrawTo(double x, double y, int pen) { Move(Paper(x, y), kPenDown, pen); }
// A dot is a stroke one pen width long: a pen put down where it stands
// draws nothing with the butt ends of HP-GL/2.
void HpglPage::DoDot(double x, double y, int pen) {
  const Inches at = Paper(x, y);
  Move(at, kPenUp, pen);
  Move({at.x + kDotLength, at.y}, kPenDown, pen);
}

void HpglPage::DoCircle(double x, double y, double radius, double stepDegrees, int pen) {
  Move(Paper(x, y), kPenUp, pen);
  const int chord = std::clamp(static_cast<int>(std::floor(stepDegrees)), 1, 30);
  Put(";CI" + Int(PaperLength(radius) * units_ * scaleX_) + "," + std::to_string(chord));
  last_ = kNone;
}

void HpglPage::DoSymbol(bool filled, double x, double y, int code, double, double size) {
  const SymbolShape shape = SymbolShapeOf(code);
  const Inches c = Paper(x, y);
  const double r = PaperLength(size) / 2;
  const auto vertex = [&](double a) {
    return Inches{c.x + r * std::sin(FnRad(a)), c.y - r * std::cos(FnRad(a))};
  };
  const std::string sweep = ",360," + PlotNumber(shape.step, 0);
  if (shape.spokes) {
    for (double a = shape.start; a < shape.end - 1e-9; a += shape.step) {
      Move(c, kPenUp, kPenOther);
      Move(vertex(a), kPenDown, kPenOther);
    }
    return;
  }
  // The device turns the paper by a quarter, so that the paper angle of a
  // vertex is its device angle: wedges and arcs take the shape's angles.
  if (filled) {
    Move(c, kPenUp, kPenOther);
    Put(";WG" + Int(r * units_ * scaleX_) + "," + PlotNumber(shape.start, 0) + sweep);
  } else {
    Move(vertex(shape.start), kPenUp, kPenOther);
    const Device d = Transform(c);
    Put(";PD;AA" + std::to_string(d.x) + "," + std::to_string(d.y) + sweep);
  }
  last_ = kNone;
}

void HpglPage::Label(Inches at, double size, double angle, std::string_view text) {
  Move(at, kPenUp, kPenOther);
  const double width = size * scaleY_ * kWidthPerUnit * units_;
  const double height = size * scaleX_ * kHeightPerUnit * units_;
  const double run = std::nearbyint(std::cos(FnRad(angle + 90)) * 100);
  const double rise = std::nearbyint(std::sin(FnRad(angle + 90)) * 100);
  Put(";SI" + PlotNumber(width, 3) + "," + PlotNumber(height, 3));
  Put(";DR" + PlotNumber(run, 0) + "," + PlotNumber(rise, 0));
  Put(";LB" + std::string(text) + kEndOfLabel);
  last_ = kClosed;
}

void HpglPage::DoText(int, double x, double y, std::string_view text, double angle, double size) {
  Label(Paper(x, y), PaperLength(size), PaperAngle(angle), text);
}

}  // namespace krv::plot
