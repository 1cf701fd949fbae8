// PostScript pages (plot language 2): points at 72 to the inch, a short
// prologue of abbreviations, the path stroked in pieces of at most 500
// points.
#pragma once

#include <string>
#include <string_view>

#include "plotting/plot_file.h"

namespace krv::plot {

class PostScriptPage : public PlotFilePage {
 public:
  PostScriptPage() : PlotFilePage(PlotLanguage::PostScript) {}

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
  void DoStroke() override;
  bool DoBreakPath() override;
  void DoEndPolyline() override;

 private:
  void PutPoint(double x, double y, std::string_view op);  // page mm
  void PutPaperPoint(Inches at, std::string_view op);
};

// A PostScript string body: \ ( ) and % escaped with a backslash, bytes
// outside printable ASCII as octal escapes.
std::string EscapePostScriptString(std::string_view text);

}  // namespace krv::plot
