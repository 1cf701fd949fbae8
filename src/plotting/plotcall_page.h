// PLOTCALL pages (plot languages 0 and 1): paper inches, text in double
// quotes, symbols from the symbol set "centered.sym". Version 2 reads
// commands ("MA", "PA", "TR", "PS", "SS"), the older version comma-separated
// records whose last number says what the record is (1 origin, 2 draw,
// 3 move, 4 text, 5 symbol set).
#pragma once

#include <string>
#include <string_view>

#include "plotting/plot_file.h"

namespace krv::plot {

class PlotCallPage : public PlotFilePage {
 public:
  explicit PlotCallPage(bool oldVersion)
      : PlotFilePage(oldVersion ? PlotLanguage::PlotCallOld : PlotLanguage::PlotCall2) {}

  // The symbol set named last in the file; it outlives the pages of one
  // file, 20 before any is named in it. Each file, and each page added to
  // one, names its set before its first text, since its reader starts
  // every file without one.
  int CurrentFont() const { return currentFont_; }

 protected:
  void DoOpen() override { currentFont_ = kNoSymbolSet; }
  void DoHeader() override {}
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
  bool Old() const { return Language() == PlotLanguage::PlotCallOld; }
  void PutMove(Inches at, int code);  // code 3 move, 2 draw
  void NameFont(int font);
  void PutLabel(Inches at, double size, double angle, std::string_view text);

  static constexpr int kNoSymbolSet = 20;
  int currentFont_ = kNoSymbolSet;
};

// A text for a double-quoted PLOTCALL field: a double quote becomes an
// apostrophe, so that it cannot end the field.
std::string QuotedPlotCallText(std::string_view text);

}  // namespace krv::plot
