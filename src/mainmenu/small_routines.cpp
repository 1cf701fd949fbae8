/*
 * Stateless arithmetic on plain numbers, with pixel results rounded half to even.
 */
#include "mainmenu/small_routines.h"

#include <cmath>

#include "platform/numfmt.h"

namespace krv {

// Expects a step exactly 1 away from a value of the cycle: from 20, raising gives 21 and so 30,
// lowering gives 19 and so 10.
int CycleStepSize(int step) {
  if (step == 0 || step == 31) step = 60;
  if (step == 21 || step == 59) step = 30;
  if (step == 11 || step == 29) step = 20;
  if (step == 19) step = 10;
  if (step == 61) step = 1;
  return step;
}

// Minutes and seconds stay non-negative: -1 s becomes -1 h 59 min 59 s.
HoursMinutesSeconds SplitSeconds(double t) {
  HoursMinutesSeconds split;
  const double hours = std::floor(t / 3600);
  double rest = t - hours * 3600;
  const double minutes = std::floor(rest / 60);
  rest -= minutes * 60;
  split.hours = static_cast<int>(hours);
  split.minutes = static_cast<int>(minutes);
  split.seconds = static_cast<float>(rest);
  return split;
}

int FnScreenX(double x, double cx) { return RoundHalfEven(x + cx); }

int FnScreenY(double y, double cy, double aspectRatio) {
  return RoundHalfEven(y * aspectRatio + cy);
}

}  // namespace krv
