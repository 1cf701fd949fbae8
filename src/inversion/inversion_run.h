// An inversion run: the damped least-squares iterations over the free
// parameters, once, or once for every point of a variable-range grid.
//
// Each iteration runs the categories of the parameter numbering. A category
// forms the synthetics and derivatives of every seismogram, measures the
// misfit, solves the damped normal equations (with the positivity of the
// source time function when asked), estimates the errors and updates the
// model. The last iteration, or the one after the variance stopped falling,
// is the final pass: it stores the synthetic of every seismogram in use and
// leaves the model as it is.
//
// However a run ends, the common block tells the truth about it: RunCount
// above 0 means that the stored synthetics belong to the model left behind,
// and LastRunSolved that its errors and variances come from a solve of the
// run (or of its last grid point); without one they are cleared.
// A run refused before it starts changes nothing; one stopped early stores
// the synthetics of the model it keeps; one ended by a singular system, a
// step that is not finite or a negative arrival keeps the last good model
// and sets RunCount to 0.
//
// The run shows and asks nothing itself: it tells a RunObserver what
// happens and asks it whether to stop.
#pragma once

#include <string>
#include <string_view>

#include "inversion/inversion_model.h"
#include "inversion/parameters.h"
#include "platform/clock.h"
#include "platform/status.h"

namespace krv {

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The run will go ahead with these parameters.
  virtual void Starting(const ParameterNumbering& /*numbering*/) {}
  virtual void IterationStarting(int /*iteration*/) {}
  // Asked between STF elements and derivative parameters while seismogram i
  // is formed, and with 0 at the end of each iteration: true stops the run.
  virtual bool StopRequested(int /*seismogram*/) { return false; }
  virtual void IterationEnded(int /*iteration*/) {}
  // A line for the message row: a refusal, a failure, a grid step, a note.
  virtual void Message(std::string_view /*text*/) {}
  // The variance reduction of an iteration: below the cut-off, or the percent.
  virtual void VarianceCutoff() {}
  virtual void VarianceReduction(double /*percent*/) {}
  // Errors and variances of the iteration are in the common block.
  virtual void Solved(int /*iteration*/) {}
  // The amplitudes of source s summed to nothing; its first element is now 1.
  virtual void StfReset(int /*source*/) {}
  // A block of KRVVARY.LOG, and the time of day for its header.
  virtual Status AppendVaryLog(std::string_view /*text*/) { return Status::Ok(); }
  virtual ClockReading Now() { return {}; }
};

enum class RunEnd {
  Refused,          // a check before the start failed; nothing changed
  Completed,        // every iteration of every grid point ran
  Stopped,          // q or Q
  VarianceCutoff,   // the weighted variance grew by more than 5 %
  NegativeArrival,  // a phase would arrive before its synthetic starts
  Singular,         // singular normal matrix, or a step that is not finite
  StoreFailed,      // samples could not be moved to or from their store
};

struct RunResult {
  RunEnd end = RunEnd::Completed;
  long long stepCount = 0;  // grid points of a variable-range run
};

// Refusal of a run that cannot start (no weight, too few data), or an empty
// text. A run with no free parameter, or too many, is refused once its
// screens are up.
std::string RunRefusal(const InversionModel& model, const ParameterNumbering& numbering,
                       int iterationCount);

// Runs iterationCount (1 to 8) iterations on the model and updates it, the
// errors, the variances, the synthetics in the store, RunCount and
// LastRunMode.
RunResult RunInversion(InversionModel& model, Protocol& protocol, int iterationCount,
                       const InversionRoutines& routines, RunObserver& observer);

// The texts of the message row.
inline constexpr const char* kSumOfWeightsZero = "*** Sum of weights is zero *** ";
inline constexpr const char* kTooFewData = "*** Number of data < number of parameters ";
inline constexpr const char* kInvalidParameterCount = "*** Invalid number of parameters";
inline constexpr const char* kNegativeArrival = "*** Phase arrival time is negative ***";
inline constexpr const char* kSingularMatrix = "*** Singular Matrix *** ";
inline constexpr const char* kDampingLimit = "STF negative, max damping reached";

}  // namespace krv
