// Variable-range steps: a grid over location parameters of the sources,
// each point of which gets a whole run of iterations, and the lines of
// KRVVARY.LOG that record them.
//
// Parameters: H depth (below the top of the source half-space, km), O
// origin-time offset (s), X distance offset (km), Y azimuth of the offset
// (radians), each from a beginning to an end by an increment; the last point
// of each range is its end. The grid is walked like an odometer, the first
// letter of each source's list turning fastest and the sources in order. An
// azimuth means nothing at a distance offset of 0.1 km or less, so such a
// point is visited once, at the first azimuth. No I/O.
#pragma once

#include <string>
#include <vector>

#include "common/chain_common.h"
#include "inversion/inversion_model.h"
#include "platform/clock.h"
#include "platform/status.h"

namespace krv {

class VaryGrid {
 public:
  // The grid named by the sources' VaryList, VaryBegin, VaryEnd and
  // VaryStep; every varied parameter goes to its first value.
  static VaryGrid SetUp(Array1<Source, kMaxSources>& sources, int sourceCount);

  // Distinct points of the grid: the number that Next visits after the
  // first. 0 when nothing is varied.
  long long StepCount() const { return count_; }
  // Moves the sources to the next distinct point; false when none is left.
  bool Next(Array1<Source, kMaxSources>& sources);

 private:
  struct Axis {
    int source = 1;
    int k = 1;  // 1 H, 2 O, 3 X, 4 Y
    double begin = 0, end = 0, step = 0;
    long long count = 1;
    long long index = 0;
    double Value() const;
  };
  static long long CountOf(double begin, double end, double step);
  bool Distinct(const Array1<Source, kMaxSources>& sources) const;
  void Apply(Array1<Source, kMaxSources>& sources) const;
  long long CountPoints(const Array1<Source, kMaxSources>& sources, int sourceCount) const;

  std::vector<Axis> axes_;
  long long count_ = 0;
};

// What the log remembers over the blocks of one run.
struct VaryLogState {
  bool firstBlock = true;
  double smallest = 1.0E30;  // R/D% so far
  long long smallestStep = 0;
};

// The block of one grid point: the header and column titles before the
// first, a row per source, and after the last point the minimum line, which
// `minimumLine` also receives. The variances and R/D% are those of the
// point's last solve; a point without one says so and is no minimum. Refused, naming the field,
// when a value does not fit its field.
Status VaryLogBlock(const InversionModel& model, long long stepNumber, long long stepCount,
                    int iterationCount, const ClockReading& now, VaryLogState& state,
                    std::string& block, std::string& minimumLine);

inline constexpr const char* kVaryLogName = "KRVVARY.LOG";
// In place of the variances of a point whose iterations solved nothing.
inline constexpr const char* kVaryLogUnsolved = "  not solved: no variances";

}  // namespace krv
