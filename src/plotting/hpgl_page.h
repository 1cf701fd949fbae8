// HP-GL pages (plot languages 3 to 5): the LaserJet III in HP-GL/2 mode
// inside PCL, and pen plotters for 8.5 by 11 and 11 by 17 inch paper.
//
// The plotter's axes are turned against the paper: with x' = X + origin x
// and y' = Y + origin y (paper inches), the device point is
//   X_dev = (0.8 - y' + PaperOffset) ScaleX Units,  Y_dev = (x' - 0.05) ScaleY Units,
// both rounded down; a point with Y_dev 0 or less is not written. Units are
// 1021 plotter units per inch (1329 on 11 by 17 inch paper). The origin is
// kept here rather than in the file, so it must outlive the program for a
// page that continues a file: the plotting program keeps it in the common
// block (PlotOriginX, PlotOriginY) and gives it back with SetPlotOrigin.
#pragma once

#include <string>
#include <string_view>

#include "plotting/plot_file.h"

namespace krv::plot {

class HpglPage : public PlotFilePage {
 public:
  HpglPage(PlotLanguage language, bool separatePens);

  struct Origin {
    double x = 0;  // inches
    double y = 0;
  };
  Origin PlotOrigin() const { return origin_; }
  void SetPlotOrigin(Origin origin) { origin_ = origin; }
  int PlotterUnits() const { return units_; }

 protected:
  void DoHeader() override;
  void DoTrailer() override;
  void DoTranslate(double dx, double dy) override;
  void DoMoveTo(double x, double y, int pen) override;
  void DoDrawTo(double x, double y, int pen) override;
  void DoDot(double x, double y, int pen) override;
  void DoCircle(double x, double y, double radius, double stepDegrees, int pen) override;
  void DoSymbol(bool filled, double x, double y, int code, double angle, double size) override;
  void DoText(int font, double x, double y, std::string_view text, double angle,
              double size) override;

 private:
  enum Mode { kNone = 0, kShift = 1, kPenDown = 2, kPenUp = 3, kClosed = 4 };
  struct Device {
    long long x = 0;
    long long y = 0;
    bool onPaper = false;  // Y_dev above 0
  };
  Device Transform(Inches at) const;
  void Move(Inches at, Mode mode, int pen);
  void SelectPen(int pen);
  void Label(Inches at, double size, double angle, std::string_view text);

  bool separatePens_;
  int units_ = 1021;
  double scaleX_ = 1.0;
  double scaleY_ = 0.9907;
  double paperOffset_ = 9.84;  // inches
  Origin origin_;
  Mode last_ = kNone;
  bool statementHasPoint_ = false;
  int currentPen_ = 0;
  Inches lastPoint_;
};

}  // namespace krv::plot
