/*
 * Works out the grid of a plot page, the time scale and the pixel and text positions in each cell,
 * from settings and station data alone. LayOutPage comes first, because CellOf divides the screen
 * by the columns and rows it set. Station loops stop at kMaxSeismograms even if StationCount is
 * larger.
 */
#include "mainmenu/screen_plot_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/numfmt.h"

namespace krv {
namespace {

// Used when no seismogram in use has a synthetic to measure the page by.
constexpr double kFallbackPixelsPerSecond = 5;

int Stations(const ChainCommon& c) { return std::clamp(c.data.StationCount, 0, kMaxSeismograms); }

}  // namespace

PlotPage LayOutPage(const ChainCommon& c) {
  PlotPage page;
  const int perScreen = std::max(c.plot.PlotsPerScreen, 1);
  if (perScreen > 1) {
    // Halves round to even: 3 plots give 1.5 and so 2 columns.
    page.columns = std::max(RoundHalfEven(perScreen / 2.0), 1);
    page.rows = 2;
  }
  if (c.plot.PixelsPerSecond > 0) {
    page.pixelsPerSecond = c.plot.PixelsPerSecond;
    return page;
  }
  double longest = 0;
  for (int i = 1; i <= Stations(c); ++i) {
    const Seismogram& s = c.seis(i);
    if (s.InUse) longest = std::max(longest, static_cast<double>(s.SynthPoints) * s.SampleInterval);
  }
  // With XMax 640, 2 columns and a longest synthetic of 64 s this gives 4.5 pixels per second, 288
  // of the cell's 320 pixels.
  page.pixelsPerSecond =
      longest > 0 ? c.config.XMax / (page.columns * longest) * 0.9 : kFallbackPixelsPerSecond;
  return page;
}

PlotCell CellOf(const PlotPage& page, int r, int col, const DisplayConfig& screen) {
  PlotCell cell;
  const int width = screen.XMax / page.columns;
  cell.width = width;
  cell.x0 = (col - 1) * width;
  // The middle of the row: with YMax 480 and two rows, 120 and 360.
  cell.y0 = RoundHalfEven(screen.YMax / (2.0 * page.rows) + (r - 1) * screen.YMax / 2.0);
  cell.labelRow = RoundHalfEven((r - 1) * screen.TextRows / 2.0 + 1);
  const int labelCol = (screen.TextCols - 1) * (col - 1) / page.columns + 1;
  cell.labelCol = std::clamp(labelCol, 1, screen.TextCols - 10);
  return cell;
}

bool Plotted(const ChainCommon& c, int i) {
  const Seismogram& s = c.seis(i);
  // The type code must be range-checked before it indexes pdt.
  const int k = Code(s.StationTypeCode);
  return s.InUse && k >= 1 && k <= kMaxPdt && c.pdt(k).PdtPlotScale >= 0;
}

// Returns 0 when no seismogram is in use, so test it before dividing.
double LargestPeak(const ChainCommon& c) {
  double largest = 0;
  for (int i = 1; i <= Stations(c); ++i) {
    const Seismogram& s = c.seis(i);
    if (s.InUse)
      largest =
          std::max(largest, std::fabs(static_cast<double>(s.PeakAmplitude) * s.AmplitudeFactor));
  }
  return largest;
}

}  // namespace krv
