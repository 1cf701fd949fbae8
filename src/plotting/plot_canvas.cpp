#include "plotting/plot_canvas.h"

#include <cmath>

#include "plotting/plot_labels.h"

namespace krv::plot {

double PlotCanvas::Width(std::optional<PlotLanguage> language, int font, std::string_view text,
                         double size) const {
  return TextWidth(language, letters_, font, WithoutControls(text), size);
}

void PlotCanvas::PlaceCentred(Page& page, std::optional<PlotLanguage> language, int font, double cx,
                              double y, std::string_view text, double angle, double size,
                              std::optional<double> minStart) {
  const double half = Width(language, font, text, size) / 2;
  const bool upwards = std::fabs(angle - 90) < 1e-9;
  if (upwards) {
    page.Text(font, cx, y - half, text, angle, size);
    return;
  }
  double x = cx - half;
  if (minStart && x < *minStart) x = *minStart;
  page.Text(font, x, y, text, angle, size);
}

void PlotCanvas::CentredText(int font, double cx, double y, std::string_view text, double angle,
                             double size, std::optional<double> minStart) {
  PlaceCentred(screen_, std::nullopt, font, cx, y, text, angle, size, minStart);
  PlaceCentred(file_, file_.Language(), font, cx, y, text, angle, size, minStart);
}

void PlotCanvas::TextCentredOn(int font, double x, double y, std::string_view text, double size) {
  CentredText(font, x, y - size / 2, text, 0, size);
}

}  // namespace krv::plot
