/*
 * Builds the label texts of a plot page and estimates how wide a text comes out in each plot
 * language. The page label is put together from a file name, a date, the plot scales of the data
 * types that are present and one mechanism text per source, with numbers passing through small
 * formatting helpers. The width estimate takes a different rule for PostScript, for the plotters
 * and for everything else. Nothing is kept between calls, so the functions can be used in any
 * order.
 */
#include "plotting/plot_labels.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "platform/numfmt.h"

namespace krv::plot {
namespace {

// Advance widths of Times-Roman, codes 32..126, in 1/1000 of the font size
// (the font's published metrics).
constexpr int kTimesWidths[95] = {
    250, 333, 408, 500, 500, 833, 778, 333, 333, 333, 500, 564, 250, 333, 250, 278,  // sp../
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444,  // 0..?
    921, 722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889, 722, 722,  // @..O
    556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333, 278, 333, 469, 500,  // P.._
    333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,  // `..o
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541};      // p..~
constexpr double kCourierWidth = 0.6;  // of the font size, every character
// The PostScript writer scales its fonts to 1.5 times the text size.
constexpr double kPostScriptFontScale = 1.5;
// A plotter label's character is 0.6272 of its height wide (the ratio of
// its SI width and height) and advances half as much again.
constexpr double kHpglAdvance = 1.5 * 0.0015604 * 0.9907 / 0.0024878;

long long Degrees(double radians) { return std::llround(FnDeg(radians)); }

std::string DepthText(double d) {
  // A tie goes to the even number: 14.5 km reads 14 and 15.5 km reads 16.
  if (d >= 1) return FnStr(static_cast<double>(RoundHalfEven(d)));
  return "0." + FnStr(static_cast<double>(RoundHalfEven(10 * d)));
}

std::string MomentText(double m) {
  // log10 has no finite result for 0, and a non-finite exponent cannot be cast to int, so NaN and
  // infinity end here as well.
  if (!std::isfinite(m) || m <= 0) return "0E0";
  int e = static_cast<int>(std::floor(std::log10(m)));
  double mantissa = FnRound(m / std::pow(10.0, e), 3);
  if (mantissa >= 10) {  // 9.9996 rounds up into the next power
    mantissa = FnRound(mantissa / 10, 3);
    ++e;
  }
  return FnStr(mantissa) + "E" + FnStr(e);
}

std::string BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\:");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return FnStripExt(name);
}

}  // namespace

std::string MechText(const ChainCommon& common, int s) {
  const Source& source = common.sources(s);
  std::string text;
  if (common.inversion.SourceCount > 1) text = FnStr(s) + ":";
  // A first parameter of -998 or less marks a source without a double couple, and all three angles
  // then read NA.
  const bool doubleCouple = source.SourceParams(1) > -998;
  for (int k = 1; k <= 3; ++k) {
    text += doubleCouple ? std::to_string(Degrees(source.SourceParams(k))) : "NA";
    text += "/";
  }
  // The stored parameter is not yet the printed depth: 3 below a source top at 12 km reads 15.
  text += DepthText(source.SourceParams(4) + common.crust.SourceTopDepth) + "/";
  text += MomentText(source.Moment);
  return text;
}

std::string BuildPageLabel(const ChainCommon& common, std::string_view date) {
  std::string label = BaseName(common.data.InvFileName) + "  " + std::string(date) + " ";
  for (int k = 1; k <= kMaxPdt; ++k) {
    const PhaseDataKind& kind = common.pdt(k);
    if (kind.PdtPresent) label += FnTypeName(k) + "x" + FnStr(kind.PdtPlotScale) + " ";
  }
  // The clamp keeps the loop inside the source array when the stored count is out of range.
  const int sources = std::clamp(common.inversion.SourceCount, 0, kMaxSources);
  for (int s = 1; s <= sources; ++s) label += " " + MechText(common, s);
  return label;
}

std::string AmplitudeScaleText(double value) {
  const double w = value * 10000;
  // The blank guarantees a character before the decimal point, which the last line relies on, even
  // if the number text itself begins with the point.
  std::string t = " " + FnStr(w);
  const std::size_t point = t.find('.');
  if (std::fabs(w) >= 10) return point == std::string::npos ? t : t.substr(0, point);
  if (point == std::string::npos) return t;
  // The text is cut, not rounded: a value of 0.000123456 gives w = 1.23456 and the label 1.234,
  // without the blank.
  return t.substr(point - 1, 5);
}

double TextWidth(std::optional<PlotLanguage> language, const LetterSet* letters, int font,
                 std::string_view text, double size) {
  const double n = static_cast<double>(text.size());
  if (language == PlotLanguage::PostScript) {
    if (font != kFontTimes) return n * kCourierWidth * kPostScriptFontScale * size;
    double units = 0;
    for (char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      units += (c >= 32 && c <= 126) ? kTimesWidths[c - 32] : 500;
    }
    // "AB" at size 4 has 722 + 667 = 1389 units, so it is 1.389 x 1.5 x 4 = 8.334 mm wide.
    return units / 1000 * kPostScriptFontScale * size;
  }
  if (language == PlotLanguage::LaserJet3 || language == PlotLanguage::Plot8x11 ||
      language == PlotLanguage::Plot11x17) {
    return n * kHpglAdvance * size;
  }
  // A call without a language, as for the screen, also gets here, because an empty optional equals
  // none of the languages above.
  if (letters != nullptr) return letters->TextAdvance(text) * size / 100;
  return n * size;
}

}  // namespace krv::plot
