// The page layout of the screen plots of seismograms: how many cells a page
// has, where each cell's trace and label go, and the time scale. No I/O.
#pragma once

#include "common/chain_common.h"
#include "common/config.h"

namespace krv {

struct PlotPage {
  int columns = 1;
  int rows = 1;
  double pixelsPerSecond = 0;  // of long-period traces
};
// PlotsPerScreen cells in two rows (one cell when it is 1); the time scale
// is PixelsPerSecond, or when that is 0 fits the longest synthetic of the
// seismograms in use into 90 % of a cell.
PlotPage LayOutPage(const ChainCommon& c);

struct PlotCell {
  int x0 = 0;        // left edge, pixels
  int width = 0;     // pixels
  int y0 = 0;        // base line, pixels
  int labelRow = 0;  // text row and column of the station label
  int labelCol = 0;
};
// Cell (row r, column col), both from 1.
PlotCell CellOf(const PlotPage& page, int r, int col, const DisplayConfig& screen);

// Whether a seismogram is drawn at all: in use and of a type not left out.
bool Plotted(const ChainCommon& c, int i);

// The largest |PeakAmplitude x AmplitudeFactor| of the seismograms in use:
// the common amplitude norm of the page when amplitudes are not normalised.
double LargestPeak(const ChainCommon& c);

}  // namespace krv
