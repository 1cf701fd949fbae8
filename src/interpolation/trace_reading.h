// Reading the traces of a .DIG or a .DSN file for editing: the header of each
// trace as the editor needs it, its position and predicted arrival, its
// response block and its points or samples, scaled to the trace's gain.
//
// Times: a trace starts at 3600 h + 60 m + s of its header minus the origin
// seconds of the day; a start more than 12 hours from the origin lies on the
// other side of midnight and moves by a day.
// Scaling: a GDSN sample becomes sample / |H(f0)|, the ground motion at the
// reference frequency; a WWSSN point keeps its amplitude on the paper, with
// the sign of the magnification. A negative gain of the response block turns
// the samples and the block's gain together, so that the block written to
// the .INV file agrees with the samples.
//
// A trace that cannot be used is passed over with a message naming the file,
// the line or the trace and the fault, and the traces around it are kept:
// a trace the file's reader refuses (a sample divisor or interval of 0, a
// run of points cut short, a field that is no number), a digitized record of
// instrument code 9, an unknown component, a station without coordinates, a
// trace too short to edit. A response block that is refused ends the reading
// of the file; the traces before it are kept.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/event_line.h"
#include "interpolation/station_list.h"
#include "interpolation/trace_set.h"
#include "interpolation/travel_time.h"
#include "setup/response_block.h"

namespace krv {

enum class TraceFileKind { Dig, Dsn };

struct InputTrace {
  TraceInfo Info;
  std::vector<float> Times;   // WWSSN: the points' times, s after the origin, ascending
  std::vector<float> Values;  // WWSSN: the points' amplitudes; GDSN: the samples
  std::vector<ResponseBlock> Response;
};

struct TraceReadingContext {
  const StationList* Stations = nullptr;
  const TravelTimeTable* Table = nullptr;
  EventLine Event;
  int TracesBefore = 0;       // of the input set, read from files before this one
  ResponseFileLoader Loader;  // for blocks that name another file (XF)
  // Asked before each trace: true when the user asks to stop reading.
  std::function<bool()> Stop;
  // A progress line for each trace.
  std::function<void(std::string_view)> Progress;
  // A trace passed over, or the reading of the file ended, and why.
  std::function<void(std::string_view)> Fault;
};

struct TraceFileReading {
  std::vector<InputTrace> Traces;
  bool Full = false;     // the input set reached its 100 traces before the file ended
  bool Stopped = false;  // the user asked to stop
};

// The event of the file's first line, when it is an event line that reads;
// a first line that begins with a digit and does not read is reported.
std::optional<EventLine> ReadEventLine(std::span<const std::string> lines,
                                       std::string_view fileName,
                                       const std::function<void(std::string_view)>& fault);

TraceFileReading ReadTraceFile(std::span<const std::string> lines, std::string_view fileName,
                               TraceFileKind kind, const TraceReadingContext& context);

// Seconds after the origin of a clock time of a trace header.
float TraceStartTime(int hour, int minute, float second, double originSeconds);

// The trace's component with a motion letter replaced ("lvz" is "lpz" of a
// velocity record, "bvz" is "bbz"), and the motion code.
struct ComponentMotion {
  std::string Component;
  int Motion = 0;
};
ComponentMotion SplitMotion(std::string component);

// Times that do not rise are raised to 0.01 s after the time before them.
void MakeTimesRise(std::vector<float>& times);

}  // namespace krv
