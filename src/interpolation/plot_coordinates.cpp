/*
 * Maps times linearly to pixel columns, without clamping those outside the axis.
 */
#include "interpolation/plot_coordinates.h"

#include "platform/numfmt.h"

namespace krv {

int FnTimeToPixel(double t, double t0, double t1, int xMax) {
  if (!(t1 != t0)) return 0;
  return RoundHalfEven(xMax * (t - t0) / (t1 - t0));
}

}  // namespace krv
