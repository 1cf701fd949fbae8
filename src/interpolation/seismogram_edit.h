// Editing one seismogram before it goes into an .INV file: the default window
// and pick around the predicted arrival, the cursor, the pick, the cuts, a
// level shift, detrending, a causal three-pole Butterworth filter with
// decimation, and the rotation of two horizontal components to SH.
//
// Notation: x(1..N) the samples at interval DT (s), sample i at the time
// T0 + (i - 1) DT, seconds after the origin time. The window is the run of
// samples first..last that is written; the pick is the sample of the phase
// onset. L = nearest(S / DT - 1) and M = nearest(lead / DT - 1) are the
// window length and the lead in samples, from the seismogram length S and the
// lead time of the phase-data type.
//
// The filter works on the spectrum of the samples padded with zeros to K
// points, K the smallest power of 2 above N - 1 (a 3072-sample trace takes
// 4096); the forward and inverse transforms keep the input's scale, so a
// filtered sample has the units of the sample it came from.
#pragma once

#include <functional>
#include <span>

#include "common/array1.h"
#include "interpolation/pdt_defaults.h"

namespace krv {

// The phase codes of a seismogram being edited.
enum class EditPhase { LpP = 1, LpSh = 2, SpP = 4, BbP = 5 };

struct EditedSeismogram {
  EditPhase Phase = EditPhase::LpP;
  int PdtCode = 0;      // of the trace written
  int TraceIndex = 0;   // the trace written; for SH the larger index of the two horizontals
  int PairIndex = 0;    // for SH the other horizontal, 0 when it was not found
  Vector1<float> X;     // the samples
  float Dt = 0;         // s
  float T0 = 0;         // time of sample 1, s after the origin
  float T1 = 0;         // end of the span loaded
  float Predicted = 0;  // predicted arrival, s after the origin; 0 when none
  float Distance = 0, Azimuth = 0, BackAzimuth = 0;  // degrees
  float Gain = 0;                                    // in force; for SH the larger of the two
  int First = 1, Last = 1;                           // the window
  int Pick = 1;
  int Cursor = 1;
  bool RightCutMode = false;
  bool KeepLength = true;  // a left cut moves the end along until a right cut is made
  float HighPassUsed = 0;  // corner periods applied, s; 0 for none
  float LowPassUsed = 0;
  bool Written = false;

  int N() const { return X.size(); }
  bool IsSh() const { return Phase == EditPhase::LpSh; }
  char Letter() const { return IsSh() ? 'S' : 'P'; }
  float FnSampleTime(int i) const { return T0 + static_cast<float>(i - 1) * Dt; }
};

struct WindowLengths {
  int Length = 0;  // L, samples after the first of the window
  int Lead = 0;    // M, samples before the pick
};
WindowLengths WindowLengthsOf(const PdtDefault& d, float dt);

// The pick at the sample nearest the predicted arrival (sample 1 when that
// lies outside the trace), the window from M samples before it, L + 1 long
// (M at most L, so that the pick lies inside).
void SetCutWindow(EditedSeismogram& s, const PdtDefault& d);

// The cursor by `by` samples, held within 1..N.
void MoveCursor(EditedSeismogram& s, int by);

enum class PickOutcome { Picked, BeforeStart, BeyondEnd };
// The pick moves to the cursor when the cursor lies inside the window.
PickOutcome PickPhase(EditedSeismogram& s);

enum class CutOutcome { Cut, IllegalLeft, IllegalRight };
// In left-cut mode the window starts at the cursor (not after the pick),
// and until a right cut it keeps its length, to the pick at least; in
// right-cut mode it ends there (not before the pick or the start).
CutOutcome CutWindow(EditedSeismogram& s, const PdtDefault& d);

void ShiftTraceLevel(EditedSeismogram& s, float amount);
void DetrendSeismogram(EditedSeismogram& s);

enum class FilterKind { HighPass, LowPass, BandPass };

struct FilteredTrace {
  bool AlreadyFiltered = false;  // both filters were applied before: nothing done
  bool Stopped = false;          // the stop callback asked to stop: nothing done
  Vector1<float> X;
  float Dt = 0;
  float HighPass = 0;  // corner periods applied this time, s; 0 for none
  float LowPass = 0;
  int Decimation = 1;  // every m-th sample kept
};

// K for N samples.
int FilterLength(int n);

// The interval after a low-pass corner: the corner period / 12.5, at most 1 s,
// when that is at least twice the interval; otherwise the interval as it is.
int DecimationFactor(float lowPassCorner, float dt);

// Filters the seismogram's samples with the corners of the phase-data type
// that are not yet used, then decimates after a low-pass. N >= 2.
FilteredTrace FilterTrace(const EditedSeismogram& s, FilterKind kind, const PdtDefault& d,
                          const std::function<bool()>& stop = {});

// Takes the filtered samples; after a low-pass the pick and window are set
// again at the new interval.
void AcceptFilter(EditedSeismogram& s, const FilteredTrace& f, const PdtDefault& d);

// SH(j) = sin(baz) N(j) - cos(baz) E(j), baz the back-azimuth in degrees:
// the transverse motion, positive to the right of the direction in which the
// wave travels, seen from above.
Vector1<float> RotateToSh(std::span<const float> north, std::span<const float> east,
                          float backAzimuth);

// Moves the component one sample to the left; the last sample repeats its
// neighbour.
void ShiftComponentLeft(Vector1<float>& w);

// The largest absolute sample of first..last.
float PeakAmplitude(const Vector1<float>& x, int first, int last);

}  // namespace krv
