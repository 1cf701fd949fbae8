/*
 * Draws source time functions that SourceTimeFunctionGeometry has already laid out: curves, ticks
 * and base line in one pen, then the label and the quit hint.
 */
#include "mainmenu/stf_screen.h"

#include "mainmenu/stf.h"

namespace krv {

namespace {
constexpr int kScreenPlotKey = 's';  // the main menu's key of the screen plot
}

void DrawPolyline(Ui& ui, const Polyline& line, int colour) {
  // An empty polyline has no front() to start from, so it draws nothing; a single point still
  // gives its dot.
  if (line.empty()) return;
  ui.PlotPoint(line.front().x, line.front().y, colour);
  for (std::size_t j = 1; j < line.size(); ++j) ui.LineTo(line[j].x, line[j].y, colour);
}

void PlotSourceTimeFunctions(Ui& ui, const ChainCommon& common, int q, float span) {
  // Both conditions are needed: with data lacking a short period, or after another menu key, the
  // flag passed to the geometry stays false.
  const bool fasterShortPeriod =
      common.protocol.LastMenuKey == kScreenPlotKey && common.data.HasShortPeriod;
  const StfPlotGeometry g =
      SourceTimeFunctionGeometry(common.sources, common.inversion.SourceCount, common.inversion.Tau,
                                 common.config, q, span, fasterShortPeriod);
  const int pen = common.config.GraphColours[3];
  for (const Polyline& curve : g.curves) DrawPolyline(ui, curve, pen);
  for (const PixelSegment& tick : g.ticks) {
    ui.DrawLine(tick.from.x, tick.from.y, tick.to.x, tick.to.y, pen);
  }
  DrawPolyline(ui, g.baseLine, pen);
  ui.PrintAt(g.labelRow, g.labelCol, g.label);
  ui.PrintPromptAt(0, 0, kStfQuitHint);
}

}  // namespace krv
