// Where the points of a digitizing run come from: the tablet, whose points
// are also written to the tablet log, or a tablet log played back.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "digitizing/board_link.h"
#include "digitizing/calibration.h"
#include "digitizing/tablet_log.h"
#include "shared/ui.h"

namespace krv {

struct PointInput {
  bool End = false;  // the end button, Esc, or the end of the seismogram in the log
  TabletXY Point;
  int Number = 0;  // the point's number: as asked from the tablet, as written in a log
};

class PointSource {
 public:
  virtual ~PointSource() = default;
  virtual bool FromBoard() const = 0;
  // The next point; `number` is the number it is to carry (tablet input).
  virtual PointInput Read(int number) = 0;
};

// The tablet. While the log is open, every point but the end is appended to it.
class BoardSource final : public PointSource {
 public:
  BoardSource(Ui& ui, BoardLink& link, int endButton)
      : ui_(ui), link_(link), endButton_(endButton) {}
  bool FromBoard() const override { return true; }
  PointInput Read(int number) override;

  // Opens digit.tmp for the run: the empty line unless first, and the header.
  void OpenLog(const LogHeader& header, bool first);
  void CloseLog() { logOpen_ = false; }

 private:
  void Append(const std::string& line);

  Ui& ui_;
  BoardLink& link_;
  int endButton_;
  bool logOpen_ = false;
  bool logFailed_ = false;
};

// A log played back, as lines read whole.
class LogSource final : public PointSource {
 public:
  LogSource(Ui& ui, std::string fileName, std::vector<std::string> lines)
      : ui_(ui), fileName_(std::move(fileName)), lines_(std::move(lines)) {}
  bool FromBoard() const override { return false; }
  PointInput Read(int number) override;

  // The next seismogram header: the one the last read met, or the first
  // line that begins with a letter from here on. False when the log holds
  // no further header. A damaged header is reported and passed over.
  bool NextHeader(LogHeader& header);

 private:
  Ui& ui_;
  std::string fileName_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;  // the line to read next
};

}  // namespace krv
