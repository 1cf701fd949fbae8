/*
 * Works out where boxes, traces and focal spheres go on a page, and brings damaged plot settings
 * back into range. The order inside MakePlotSettingsSound matters: box sizes are repaired first,
 * the format 2 table is computed from them, and only then are position numbers checked against the
 * number of boxes. The remaining functions turn sound settings into geometry, orientation and time
 * scales, and of these SetDefaultPositions alone writes to the settings.
 */
#include "plotting/plot_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/numfmt.h"
#include "plotting/plot_file.h"

namespace krv::plot {
namespace {

// Format 1, row by row of the table: the eight boxes about the sphere, then
// the ring around them.
constexpr BoxCorner kFormat1[kMaxBoxes] = {
    {125, 130}, {165, 130}, {165, 110}, {165, 90},  {165, 70},  {165, 50}, {165, 30}, {125, 30},
    {85, 30},   {45, 30},   {45, 50},   {45, 70},   {45, 90},   {45, 110}, {45, 130}, {85, 130},
    {125, 150}, {165, 150}, {205, 150}, {205, 130}, {205, 110}, {205, 90}, {205, 70}, {205, 50},
    {205, 30},  {205, 10},  {165, 10},  {125, 10},  {85, 10},   {45, 10},  {5, 10},   {5, 30},
    {5, 50},    {5, 70},    {5, 90},    {5, 110},   {5, 130},   {5, 150},  {45, 150}, {85, 150}};

constexpr double kFormat1Width = 40;
constexpr double kFormat1Height = 20;
constexpr double kFormat2Width = (kPageWidth - 10) / 10;  // 24 mm
constexpr double kFormat2Height = 20;
constexpr double kDefaultRowOffset = 30;

bool Positive(double v) { return std::isfinite(v) && v > 0; }

int HeldPosition(int k, int count) { return (k >= 1 && k <= count) ? k : 0; }

void MakeBoxSizesSound(PlotSettings& plot) {
  plot.FormatWidth(1) = kFormat1Width;
  plot.FormatHeight(1) = kFormat1Height;
  // A box wider than the page holds no trace; one of no width none either.
  if (!Positive(plot.FormatWidth(2)) || plot.FormatWidth(2) > kPageWidth - 10) {
    // A width that has to be replaced takes its height with it, even when that height was usable.
    plot.FormatWidth(2) = kFormat2Width;
    plot.FormatHeight(2) = kFormat2Height;
  }
  if (!Positive(plot.FormatHeight(2)) || plot.FormatHeight(2) > kPageHeight - 20) {
    plot.FormatHeight(2) = kFormat2Height;
  }
}

void MakeSpheresSound(PlotSettings& plot, int count) {
  for (int k = 1; k <= 2; ++k) {
    if (plot.SphereRadius(k) < 0 || plot.SphereRadius(k) > 100) plot.SphereRadius(k) = 30;
    plot.SpherePosition(k) = HeldPosition(plot.SpherePosition(k), count);
  }
}

}  // namespace

// Format 2 holds no box until Compute has run, so a format 2 position looked up before that gives
// (0, 0).
FormatTables::FormatTables() {
  for (int k = 1; k <= kMaxBoxes; ++k) boxes_(k, 1) = kFormat1[k - 1];
  count_(1) = kMaxBoxes;
  count_(2) = 0;
}

void FormatTables::Compute(int format, double width, double height) {
  const int f = std::clamp(format, 1, 2);
  // The count is cleared first, so that an early return leaves the format empty instead of holding
  // boxes of the former size.
  count_(f) = 0;
  if (!Positive(width) || !Positive(height)) return;
  const int columns = static_cast<int>(std::floor(kPageWidth / width));
  const int rows = f == 2 ? 1 : static_cast<int>(std::floor((kPageHeight - 20) / height));
  // A box wider than the page gives 0 columns and so a count of 0; the loop, which divides by the
  // number of columns, is then not entered.
  const int count = std::clamp(columns * rows, 0, kMaxBoxes);
  for (int k = 1; k <= count; ++k) {
    const int c = (k - 1) % columns + 1;
    const int r = (k - 1) / columns + 1;
    // With boxes of 24 by 20 mm, box 3 of format 2 has c = 3 and r = 1, so its corner is x = 2 x
    // 24 + 5 = 53 and y = 180 - 20 = 160.
    boxes_(k, f) = {RoundHalfEven((c - 1) * width + 5), RoundHalfEven(180 - r * height)};
  }
  count_(f) = count;
}

int FormatTables::Count(int format) const { return count_(std::clamp(format, 1, 2)); }

BoxCorner FormatTables::Box(int format, int k) const {
  if (!Holds(format, k)) return {};
  return boxes_(k, std::clamp(format, 1, 2));
}

int FormatInUse(const PlotSettings& plot) { return plot.PositionFormat == 2 ? 2 : 1; }

void MakePlotSettingsSound(ChainCommon& common, FormatTables& tables) {
  PlotSettings& plot = common.plot;
  if (plot.PositionFormat != 2) plot.PositionFormat = 1;
  MakeBoxSizesSound(plot);
  tables.Compute(2, plot.FormatWidth(2), plot.FormatHeight(2));
  // Positions are held against the format in use: title position 25 is kept in format 1 but
  // becomes 0 when format 2 has ten boxes.
  const int count = tables.Count(FormatInUse(plot));
  if (!Positive(plot.RowOffset)) plot.RowOffset = kDefaultRowOffset;
  if (plot.SynthLineType < 0 || plot.SynthLineType > 2) plot.SynthLineType = 2;
  if (!std::isfinite(plot.DashIncrement) || plot.DashIncrement < 0) plot.DashIncrement = 0;
  if (!std::isfinite(plot.RowPosition) || plot.RowPosition < 0) plot.RowPosition = 0;
  plot.TitlePosition = HeldPosition(plot.TitlePosition, count);
  plot.StfPosition = HeldPosition(plot.StfPosition, count);
  plot.AmpScalePosition = HeldPosition(plot.AmpScalePosition, count);
  MakeSpheresSound(plot, count);
  for (Seismogram& s : common.seis) {
    // A format-2 index beyond today's row is kept for a row of more boxes.
    for (int f = 1; f <= 2; ++f) s.PlotIndex(f) = HeldPosition(s.PlotIndex(f), kMaxBoxes);
    if (s.PlotIndex(1) == 0) s.PlotXY = {};
  }
}

TraceBox TraceBoxOf(const PlotSettings& plot) {
  const int f = FormatInUse(plot);
  TraceBox box;
  box.halfHeight = plot.FormatHeight(f) / 2.0;
  // A format 1 box leaves 40 - 8.5 = 31.5 mm of trace. A format 2 box of 24 mm gives 24 mm with
  // the codes on top and 15.5 mm with them at the left.
  const bool codesOnTop = f == 2 && plot.StationCodePosition != 0;
  box.width = codesOnTop ? plot.FormatWidth(f) : plot.FormatWidth(f) - kTraceIndent;
  return box;
}

BoxCorner BoxCentre(const FormatTables& tables, const PlotSettings& plot, int format, int k) {
  // A box that the format does not hold has the corner (0, 0), so the result is then half a box
  // from the page origin; callers check k beforehand if that matters.
  const BoxCorner b = tables.Box(format, k);
  const int f = std::clamp(format, 1, 2);
  return {RoundHalfEven(b.x + plot.FormatWidth(f) / 2.0),
          RoundHalfEven(b.y + plot.FormatHeight(f) / 2.0)};
}

void SetDefaultPositions(PlotSettings& plot, const FormatTables& tables) {
  const BoxCorner box = tables.Box(2, 1);
  const double w = plot.FormatWidth(2);
  for (int k = 1; k <= 2; ++k) {
    // A sphere that was put into a box keeps its place and radius.
    if (plot.SpherePosition(k) != 0) continue;
    if (FormatInUse(plot) == 1) {
      plot.SphereX(k) = 125;
      plot.SphereY(k) = 90;
      plot.SphereRadius(k) = 30;
    } else {
      // With box 1 at (5, 160) and 24 by 20 mm, the P sphere is centred at x = 11 and the SH
      // sphere at x = 23, both at y = 170, with radius 24 / 4.2 rounded to 6.
      plot.SphereX(k) = RoundHalfEven(box.x + (k == 1 ? w / 4 : 3 * w / 4));
      plot.SphereY(k) = RoundHalfEven(box.y + plot.FormatHeight(2) / 2.0);
      plot.SphereRadius(k) = RoundHalfEven(w / 4.2);
    }
  }
}

PageOrientation PageOrientationOf(const PlotSettings& plot) {
  if (FormatInUse(plot) == 2 || plot.ShNewPage) return {true, 1.0, -15, 10};
  return {false, 0.706, 15, 170};
}

LongestTraces FindLongestTraces(const Array1<PhaseDataKind, kMaxPdt>& pdt) {
  LongestTraces longest;
  for (int k = 1; k <= kMaxPdt; ++k) {
    const PhaseDataKind& kind = pdt(k);
    if (!kind.PdtPresent || !Positive(kind.PdtPlotLength)) continue;
    // A band without any usable length stays at 0, which DefaultTimeScale reads as unknown.
    double& slot = PdtIsShortPeriod(k) ? longest.shortPeriod : longest.longPeriod;
    slot = std::max(slot, static_cast<double>(kind.PdtPlotLength));
  }
  return longest;
}

double DefaultTimeScale(double traceWidth, double longest) {
  // A format 2 box no wider than the label indent leaves no trace width, so 1 mm stands in and the
  // scale stays above 0. Normally 31.5 mm and an unknown length give 31.5 / 60 = 0.525 mm/s.
  const double width = Positive(traceWidth) ? traceWidth : 1;
  return width / (Positive(longest) ? longest : 60);
}

double UsableTimeScale(double stored, double traceWidth, double longest) {
  return Positive(stored) ? stored : DefaultTimeScale(traceWidth, longest);
}

double PreArrivalTime(int pdt) { return PdtIsShortPeriod(pdt) ? 2 : 7; }

std::string PlotLanguageText(PlotLang language) {
  // Going through the number lets PlotLanguageOf catch a damaged code, which then reads as
  // PostScript.
  return std::string(PlotLanguageName(PlotLanguageOf(static_cast<int>(language))));
}

}  // namespace krv::plot
