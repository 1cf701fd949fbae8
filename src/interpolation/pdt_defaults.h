// The defaults of each phase-data type (PDT) that trace editing starts from:
// seismogram length, lead time before the predicted arrival, sample
// interval, and the corner periods of the high-pass and low-pass filters.
// The sample interval of a WWSSN type is also the interval to which its
// digitized record is resampled. Units: seconds.
#pragma once

#include <string>

#include "common/array1.h"

namespace krv {

inline constexpr int kPdtCount = 7;
// The longest corner period that a low-pass default may have, s.
inline constexpr float kLowPassLimit = 12.5f;

struct PdtDefault {
  float Length = 0;    // S, s
  float Lead = 0;      // s before the predicted arrival
  float Dt = 0;        // s
  float HighPass = 0;  // corner period, s
  float LowPass = 0;   // corner period, s
};

using PdtDefaults = Array1<PdtDefault, kPdtCount>;

// 1 WWLP ... 7 GDBP, as the program starts.
PdtDefaults InitialPdtDefaults();

}  // namespace krv
