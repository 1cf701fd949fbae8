// Where a figure is drawn: the screen and a plot file at once. Most of a
// figure goes to both through one PagePair; a mark that has a form of its
// own on each goes to Screen() and File() apart; a text placed by its
// middle is placed on each by the width it has there, since the screen's
// letter set and each plot language's fonts differ in width.
#pragma once

#include <optional>
#include <string_view>

#include "plotting/letter_set.h"
#include "plotting/page.h"
#include "plotting/plot_file.h"

namespace krv::plot {

class PlotCanvas {
 public:
  PlotCanvas(Page& screen, PlotFilePage& file, const LetterSet* letters)
      : screen_(screen), file_(file), letters_(letters), both_(screen, file) {}

  Page& Both() { return both_; }
  Page& Screen() { return screen_; }
  PlotFilePage& File() { return file_; }

  // Text along a line at angle 0 whose middle lies at (cx, y): the start is
  // moved back by half the text's width.
  void CentredText(int font, double cx, double y, std::string_view text, double size);
  // Text whose middle lies on (x, y) in both directions: a letter on a sphere.
  void TextCentredOn(int font, double x, double y, std::string_view text, double size);
  // The text's width on the screen (std::nullopt) or in the file's language.
  double Width(std::optional<PlotLanguage> language, int font, std::string_view text,
               double size) const;

 private:
  void PlaceCentred(Page& page, std::optional<PlotLanguage> language, int font, double cx, double y,
                    std::string_view text, double size);

  Page& screen_;
  PlotFilePage& file_;
  const LetterSet* letters_;
  PagePair both_;
};

}  // namespace krv::plot
