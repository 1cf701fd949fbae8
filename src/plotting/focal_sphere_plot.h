// The focal spheres of a plot page: lower-hemisphere equal-area pictures of
// radius R mm about (cx, cy), north up. The nodal lines and curves are the
// polylines that the parameter program computes for its screen spheres,
// scaled onto the page: for P the two planes of every double couple with
// its P and T axes and, in moment-tensor mode, the P nodal curves of every
// tensor; for SH the SH nodal lines of every double couple and, in
// moment-tensor mode, the SH nodal curves. Lines of source s take its line
// style (solid, then dashed and dotted of 1.3, 2.6, 3.9 mm); double-couple
// lines are drawn with pen 3, tensor curves with pen 1. No console.
//
// The marks differ on the screen and on paper. The plot file has a cross
// symbol of 3 mm at the centre and circle symbols of R / 8 at the axes, the
// P axis filled and the T axis with a cross unless the stations are shown by
// letters; the screen has a cross of +-1 mm at the centre and circles of 3
// pixels at the axes, the P axis with one of 1 pixel inside, in pen 1 in
// moment-tensor mode and pen 3 otherwise.
#pragma once

#include "common/chain_common.h"
#include "parameters/focal_sphere.h"
#include "plotting/page.h"
#include "plotting/plot_canvas.h"

namespace krv::plot {

struct SphereFrame {
  double cx = 125;  // mm
  double cy = 90;
  double radius = 30;
};

// The line of source s: solid, then dashed and dotted of 1.3, 2.6 and 3.9 mm.
struct SourceLine {
  LineType type = LineType::Solid;
  double increment = 0;
};
SourceLine SourceLineOf(int s);

// The page point of a ray: take-off angle from the downward vertical and
// azimuth clockwise from north, radians; r = R sqrt 2 sin(i / 2).
void ProjectToSphere(const SphereFrame& frame, double takeOff, double azimuth, double& x,
                     double& y);

// The circle, a 1 mm mark inward from its north point, and the cross at the
// centre; pen 3.
void DrawSphereOutline(PlotCanvas& canvas, const SphereFrame& frame);
// The nodal lines of every source for the wave's page, and on the P page
// the axes.
void DrawSphereLines(PlotCanvas& canvas, const ChainCommon& common, const SphereFrame& frame,
                     SphereWave wave);

}  // namespace krv::plot
