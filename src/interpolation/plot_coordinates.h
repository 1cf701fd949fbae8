// The plot coordinate that the trace plots of the interpolation program and
// of the digitizer share. No I/O.
#pragma once

namespace krv {

// The pixel column of time t on a plot whose time axis spans t0..t1 over
// 0..xMax: the nearest of xMax (t - t0) / (t1 - t0). An axis of no length
// puts every time at column 0.
int FnTimeToPixel(double t, double t0, double t1, int xMax);

}  // namespace krv
