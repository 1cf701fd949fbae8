// Synthetic seismograms of the current model and their partial derivatives.
//
// A synthetic is a sum over the sources, over the components of the wave (1
// the direct P or SH, 2 its surface reflection pP or sS, 3 sP for P) and
// over the triangular elements of each source time function of one prepared
// trace per component: the instrument response convolved with one element
// for the direct wave, the convolved elementary seismograms for the
// reflections. Each is shifted to the element's arrival (linear
// interpolation between samples), weighted by the element's amplitude and by
// the component's excitation, and added. Nothing is convolved here.
//
// Rows are samples from 1 at the sample interval dt; the synthetic starts at
// the observed window's alignment sample Po2. Arrivals are in samples after
// that start; the arrival of a source at depth h differs from that of the
// first source by (depth of source 1 - h) times the vertical slowness of the
// direct wave. Units of the model: km, s, radians.
//
// Derivatives: the mechanism (each component's summed trace times the
// derivative of its excitation), the STF amplitudes (the shifted element),
// origin time, distance and azimuth offsets (the time derivative of each
// component by central differences, times minus the derivative of its
// arrival). The depth derivative moves the reflections only and uses the
// vertical slowness of one leg (pP: etaA, sP: etaB, sS: etaB), which is
// about half the delay's derivative; the step multipliers of existing
// parameter files rely on that size.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "inversion/inversion_model.h"
#include "inversion/parameters.h"
#include "platform/status.h"

namespace krv {

// Columns numbered from 1, each a contiguous run of rows from 1.
class ColumnMatrix {
 public:
  void Reset(int rows, int columns);  // all zero
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  float& operator()(int row, int column) { return values_[Offset(row, column)]; }
  float operator()(int row, int column) const { return values_[Offset(row, column)]; }
  // Rows 1 .. rows of the column; index 0 is row 1.
  std::span<float> Column(int column);
  std::span<const float> Column(int column) const;

 private:
  std::size_t Offset(int row, int column) const;
  int rows_ = 0;
  int columns_ = 0;
  std::vector<float> values_;
};

// What one pass over the seismograms forms.
struct PassFlags {
  int Category = kJointCategory;
  int FirstCategory = kJointCategory;
  int LastCategory = kJointCategory;
  bool FinalPass = false;     // every seismogram in use, all its rows; stored in LastCategory
  bool WithPartials = false;  // observed window, derivatives and misfit
  float FirstSourceDepth = 0;
};

// STF derivative columns first .. first + count - 1 of one source when each
// is the first one moved down by `step` rows more than the one before: the
// element duration is a whole number of samples for every component. Only
// the first is stored; the others stay zero in the partial matrix, and
// their products follow from lagged products of the first.
struct ShiftedColumns {
  int first = 0;
  int count = 0;
  int step = 0;
};

// What every source of one seismogram shares.
struct SeismogramRay {
  bool isP = true;
  int components = 3;  // direct wave and its reflections
  double dt = 1;
  double slowness = 0;  // of the phase, s/km
  double p = 0;         // for the geometry: the S slowness over Vp/Vs for SH
  double azimuth = 0;   // radians
  double refAmp = 0;    // free surface times spreading at the reference distance
};

// The traces of one seismogram in one pass.
struct SeismogramWork {
  int NData = 0;                 // samples of the observed window
  int NRows = 0;                 // rows of the synthetic formed
  bool HasWindow = false;        // window longer than one sample
  bool Compared = false;         // observed samples fetched: enters the misfit
  std::vector<float> Observed;   // NData, times magnification, polarity and AmplitudeFactor
  std::vector<float> Synthetic;  // NRows and beyond, zero after the last row formed
  ColumnMatrix Partial;          // (row, parameter number of the category)
  std::vector<ShiftedColumns> ShiftedRuns;
  // Work: per component the prepared trace, the per-source summed trace
  // counted from the component's arrival, and one shifted element.
  Array1<std::vector<float>, 3> SourceTrace;
  ColumnMatrix ComponentTrace;
  std::vector<float> Shifted;
  SeismogramRay Ray;
  // The apparent duration of the last component summed, which the common
  // block keeps as CurrentApparentTau.
  bool ApparentTauSet = false;
  float ApparentTau = 0;
};

// Whether the pass forms seismogram i: in use, and outside the final pass
// also weighted, with data and with a window.
bool TakesPart(const Seismogram& s, bool finalPass);
// Samples of the observed window: WindowLength, at most DataPoints - Po2.
int WindowSamples(const Seismogram& s);

enum class FormEnd { Formed, Stopped, NegativeArrival, StoreFailed };
struct FormOutcome {
  FormEnd end = FormEnd::Formed;
  Status status;  // why a store transfer failed
};

// Forms the synthetic of seismogram i and, with partials, its observed
// window and derivatives. Sets Slowness, TakeOffAngle, AmplitudeFactor and
// PeakAmplitude of the seismogram. `stop` is asked between elements and
// between derivative parameters. Moments must not be negative.
FormOutcome FormSeismogram(InversionModel& model, const InversionRoutines& routines,
                           const ParameterNumbering& numbering, const PassFlags& flags, int i,
                           SeismogramWork& work, const std::function<bool()>& stop);

// FormSeismogram in two steps, neither of which sets CurrentDt or
// CurrentApparentTau. The first sizes the work, fetches the observed window
// and the prepared traces from the stores and sets the seismogram's values
// named above; the second sums the sources and changes nothing but `work`.
// Both read only the stores, the sources and seismogram i, and change only
// seismogram i, so that several seismograms can take them side by side
// (RayParameter must allow that too).
FormOutcome PrepareSeismogram(InversionModel& model, const InversionRoutines& routines,
                              const PassFlags& flags, int i, SeismogramWork& work);
FormEnd FormPrepared(const InversionModel& model, const ParameterNumbering& numbering,
                     const PassFlags& flags, int i, SeismogramWork& work,
                     const std::function<bool()>& stop);

// Rows 1 .. rows of derivative column n as the normal equations see it, the
// shifted columns written out.
std::vector<float> ColumnOf(const SeismogramWork& work, int n);

// The final pass's results: PeakAmplitude and DataRms of the observed
// window, SynthRms, and the synthetic formed (SeismogramWork::Synthetic)
// stored as component 1 of seismogram i.
Status StoreSynthetic(InversionModel& model, int i, std::span<float> synthetic);

}  // namespace krv
