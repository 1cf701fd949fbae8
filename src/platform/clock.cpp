// Date and time of day as the programs show them.
#include "platform/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace krv {
namespace {

// 45296 gives 12:34:56; hours wrap at 24.
std::string TimeText(long seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600 % 24, seconds / 60 % 60,
                seconds % 60);
  return text;
}

}  // namespace

ClockReading SystemClock::Now() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  char date[32];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  // The text uses whole seconds, and the fraction goes only into the number, so both name the same
  // second.
  const long seconds = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
  return {date, TimeText(seconds),
          static_cast<double>(seconds) + static_cast<double>(now.tv_nsec) * 1e-9};
}

ClockReading FixedClock::Now() const {
  // fmod keeps the sign of its argument, so a day is added and the remainder taken again: -1
  // becomes 86399, shown as 23:59:59.
  const double inDay = std::fmod(std::fmod(seconds_, 86400.0) + 86400.0, 86400.0);
  return {date_, TimeText(static_cast<long>(std::floor(inDay))), inDay};
}

}  // namespace krv
