// Small routines of the interactive editors and plots: the cycle of cursor
// step sizes, the split of a time into hours, minutes and seconds, and plot
// coordinates turned into screen pixels. No I/O.
#pragma once

namespace krv {

// A step just raised or lowered by 1, moved onto the cycle
// 1, 2, ..., 10, 20, 30, 60 (and round again both ways).
int CycleStepSize(int step);

struct HoursMinutesSeconds {
  int hours = 0;
  int minutes = 0;
  float seconds = 0;
};
// Whole hours and minutes round down, so a negative time has negative hours.
HoursMinutesSeconds SplitSeconds(double t);

// Pixel column of plot x about centre cx; pixel row of plot y about centre
// cy, with y stretched by the aspect ratio of the screen.
int FnScreenX(double x, double cx);
int FnScreenY(double y, double cy, double aspectRatio);

}  // namespace krv
