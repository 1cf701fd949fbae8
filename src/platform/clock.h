// Date and time of day, as the programs show them.
#pragma once

#include <string>

namespace krv {

struct ClockReading {
  std::string date;  // "MM-DD-YYYY"
  std::string time;  // "HH:MM:SS"
  double secondsSinceMidnight = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading Now() const = 0;
};

// The host's local time.
class SystemClock final : public Clock {
 public:
  ClockReading Now() const override;
};

// A clock that stands where a test puts it.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(double secondsSinceMidnight = 12 * 3600.0, std::string date = "01-02-2026")
      : seconds_(secondsSinceMidnight), date_(std::move(date)) {}
  ClockReading Now() const override;
  void Set(double secondsSinceMidnight) { seconds_ = secondsSinceMidnight; }

 private:
  double seconds_;
  std::string date_;
};

}  // namespace krv
