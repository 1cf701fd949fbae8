/*
 * Places text by its middle on the screen and in the plot file. The width is measured separately
 * for each, so the middles agree even where the starting points differ.
 */
#include "plotting/plot_canvas.h"

#include "plotting/plot_labels.h"

namespace krv::plot {

double PlotCanvas::Width(std::optional<PlotLanguage> language, int font, std::string_view text,
                         double size) const {
  // Control characters are removed first because Page::Text leaves them out too; otherwise they
  // would shift the middle.
  return TextWidth(language, letters_, font, WithoutControls(text), size);
}

void PlotCanvas::PlaceCentred(Page& page, std::optional<PlotLanguage> language, int font, double cx,
                              double y, std::string_view text, double size) {
  page.Text(font, cx - Width(language, font, text, size) / 2, y, text, 0, size);
}

void PlotCanvas::CentredText(int font, double cx, double y, std::string_view text, double size) {
  PlaceCentred(screen_, std::nullopt, font, cx, y, text, size);
  PlaceCentred(file_, file_.Language(), font, cx, y, text, size);
}

void PlotCanvas::TextCentredOn(int font, double x, double y, std::string_view text, double size) {
  CentredText(font, x, y - size / 2, text, size);
}

}  // namespace krv::plot
