// The source time functions of all sources along the bottom of the current
// graphics screen, with their time ticks and label.
#pragma once

#include "common/chain_common.h"
#include "mainmenu/plot_geometry.h"
#include "shared/ui.h"

namespace krv {

// q: the caller's plot scale in pixels per second; span: the seconds of the
// time axis. Drawn in the pen of other drawing.
void PlotSourceTimeFunctions(Ui& ui, const ChainCommon& common, int q, float span);

// Draws a polyline in one colour: a point at its start, lines on from there.
void DrawPolyline(Ui& ui, const Polyline& line, int colour);

}  // namespace krv
