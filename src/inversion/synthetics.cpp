/*
 * Forms the synthetic of one seismogram and its partial derivatives. PrepareSeismogram writes ray
 * values into the model and fetches traces into the work area; FormPrepared then only reads the
 * model and sums source by source. Within a source, FrameOf gives amplitudes and arrivals,
 * AddComponent builds the summed traces, and the mechanism and location derivatives are taken from
 * those finished traces, so this order is fixed. ColumnOf later rebuilds STF columns that were not
 * stored, and StoreSynthetic saves the result.
 */
#include "inversion/synthetics.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "inversion/excitation.h"
#include "shared/sample_store.h"

namespace krv {

void ColumnMatrix::Reset(int rows, int columns) {
  // Negative sizes become an empty matrix. Spans and pointers taken from Column before a reset
  // must not be used after it, since the storage may move.
  rows_ = std::max(rows, 0);
  columns_ = std::max(columns, 0);
  values_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), 0.0f);
}

std::size_t ColumnMatrix::Offset(int row, int column) const {
  // Indices count from 1 and columns lie one after another: with 10 rows, element (3, 2) is at
  // offset 12. Column asks for row 1, so a matrix without rows ends in IndexFault as well.
  if (row < 1 || row > rows_) IndexFault(row, rows_);
  if (column < 1 || column > columns_) IndexFault(column, columns_);
  return static_cast<std::size_t>(column - 1) * static_cast<std::size_t>(rows_) +
         static_cast<std::size_t>(row - 1);
}

std::span<float> ColumnMatrix::Column(int column) {
  return {values_.data() + Offset(1, column), static_cast<std::size_t>(rows_)};
}

std::span<const float> ColumnMatrix::Column(int column) const {
  return {values_.data() + Offset(1, column), static_cast<std::size_t>(rows_)};
}

bool TakesPart(const Seismogram& s, bool finalPass) {
  if (!s.InUse) return false;
  // The final pass takes every seismogram in use, even one without weight or data, while the other
  // passes take only those that can contribute residuals.
  if (finalPass) return true;
  return s.SeismogramWeight != 0 && !s.NoData && s.WindowLength > 1;
}

// With 100 data points, Po2 of 81 and a window of 40, 19 samples remain. The result can be 0 or
// negative, which callers must allow for.
int WindowSamples(const Seismogram& s) { return std::min(s.WindowLength, s.DataPoints - s.Po2); }

namespace {

using Ray = SeismogramRay;

// Per source: the scaled excitation and the arrival of each component, in samples.
struct SourceFrame {
  // FrameOf scales the values and derivatives by the moment and the reference amplitude but leaves
  // the vertical slownesses as they are, since those enter arrival times.
  Excitation exc;
  Array1<double, 3> arrival;
  double cosOffset = 1, sinOffset = 0;  // of (offset azimuth - station azimuth)
};

float F(double x) { return static_cast<float>(x); }

constexpr double kBeyondTraces = 1.0E7;  // samples

// The observed window, corrected to the reference distance.
Status FetchObserved(InversionModel& model, int i, SeismogramWork& work) {
  Seismogram& s = model.seis(i);
  work.Observed.assign(static_cast<std::size_t>(work.NData), 0.0f);
  TraceMeasure measure;
  Status fetched = GetSeismogramSamples(model.stores, model.seis, StoreMode::FetchScaled, 0, i,
                                        work.Observed, std::max(s.Po2 - 1, 0), &measure);
  // Set before the caller looks at the status, so a failed fetch changes the peak too.
  s.PeakAmplitude = measure.peak;
  return fetched;
}

Ray RayOf(InversionModel& model, const InversionRoutines& routines, int i, float firstDepth) {
  Seismogram& s = model.seis(i);
  const Crust& crust = model.crust;
  const InversionSettings& inv = model.inv;
  Ray ray;
  ray.isP = FnIsP(s);
  ray.components = ray.isP ? 3 : 2;
  ray.dt = s.SampleInterval;
  // One ray, for the depth of the first source, serves all sources of the seismogram; FrameOf
  // corrects the arrival for the depth of each.
  const RayAtSource r = routines.RayParameter(firstDepth + crust.SourceTopDepth, s.Distance,
                                              s.PhaseCode, crust.SourceVp, crust.SourceVs);
  s.Slowness = r.Slowness;
  s.TakeOffAngle = r.TakeOffAngle;
  ray.slowness = s.Slowness;
  ray.p = ray.isP ? ray.slowness : ray.slowness / crust.SourceVpVs;
  ray.azimuth = FnRad(s.Azimuth);
  auto spreading = [&](double distance) {
    return GeometricSpreading(distance, ray.p, crust.SourceRho, crust.RefMediumRho, crust.SourceVp,
                              crust.RefMediumVp, inv.DistanceTable, inv.DistanceFactorTable);
  };
  const double f = FreeSurfaceCoefficient(ray.isP, ray.p, crust.RefMediumVp, crust.RefMediumVs);
  ray.refAmp = f * spreading(inv.ReferenceDistance);
  // The free-surface coefficient cancels, leaving the ratio of the two spreadings: if the
  // spreading at the station's distance is half that at the reference distance, the observed
  // samples are doubled.
  s.AmplitudeFactor = F(ray.refAmp / (spreading(s.Distance) * f));
  return ray;
}

// The prepared trace of each component, zero beyond its own samples.
Status FetchSourceTraces(InversionModel& model, int i, const Ray& ray, int rows,
                         SeismogramWork& work) {
  const Seismogram& s = model.seis(i);
  std::vector<float>& direct = work.SourceTrace(1);
  direct.assign(static_cast<std::size_t>(rows), 0.0f);
  const int stored = model.stores.InstResponses.size() - s.StoreOffset;
  // The direct trace is limited by the samples it has, by the end of the store and by the rows
  // formed, so that neither side is overrun.
  const int responses = std::min({s.DataPointsCopy, stored, rows});
  for (int k = 1; k <= responses; ++k) {
    direct[static_cast<std::size_t>(k - 1)] = model.stores.InstResponses(s.StoreOffset + k);
  }
  const int count = std::min({s.SynthPoints, s.DataPoints, rows});
  for (int u = 2; u <= ray.components; ++u) {
    std::vector<float>& trace = work.SourceTrace(u);
    trace.assign(static_cast<std::size_t>(rows), 0.0f);
    // A component without samples stays all zero and adds nothing to the synthetic.
    if (count < 1) continue;
    Status fetched =
        GetSyntheticSamples(model.stores, model.seis, StoreMode::Fetch, i, u - 1,
                            std::span<float>(trace.data(), static_cast<std::size_t>(count)));
    if (!fetched) return fetched;
  }
  return Status::Ok();
}

SourceFrame FrameOf(const InversionModel& model, const Source& src, const Ray& ray,
                    bool derivatives, float firstDepth) {
  const Crust& crust = model.crust;
  const Array1<float, kSourceValues>& sp = src.SourceParams;
  SourceFrame frame;
  if (model.inv.MomentTensorMode) {
    Array1<float, 6> tensor;
    for (int k = 1; k <= 6; ++k) tensor(k) = sp(7 + k);
    frame.exc = MomentTensorExcitation(derivatives, ray.isP, tensor, ray.azimuth, ray.slowness,
                                       crust.SourceVp, crust.SourceVs, crust.SourceRho);
  } else {
    frame.exc =
        DoubleCoupleExcitation(derivatives, ray.isP, sp(1), sp(2), sp(3), ray.azimuth, ray.slowness,
                               crust.SourceVp, crust.SourceVs, crust.SourceRho);
  }
  // Included here once, so synthetic and derivatives share the factor and the later steps need not
  // know the moment.
  const double scale = static_cast<double>(src.Moment) * kMomentScale * ray.refAmp;
  for (int u = 1; u <= 3; ++u) {
    frame.exc.value(u) = F(frame.exc.value(u) * scale);
    for (int k = 1; k <= kMaxMechanism; ++k) {
      frame.exc.derivative(u, k) = F(frame.exc.derivative(u, k) * scale);
    }
  }
  const double h = sp(4), t = sp(5), d = sp(6), a = sp(7);
  const Array1<float, 2> delay =
      RayGeometryFactors(ray.isP, ray.p, crust.SourceVp, crust.SourceVs, h);
  frame.cosOffset = std::cos(a - ray.azimuth);
  frame.sinOffset = std::sin(a - ray.azimuth);
  // Arrival of the direct component in samples, later with the origin-time offset t and earlier
  // for a source deeper than the first. With a vertical slowness of 0.15, 2 km of extra depth and
  // a 0.5 s interval, the depth term is -0.6 samples.
  const double a0 =
      (t - frame.cosOffset * ray.slowness * d + (firstDepth - h) * frame.exc.verticalSlowness(1)) /
      ray.dt;
  frame.arrival(1) = a0;
  frame.arrival(2) = delay(1) / ray.dt + a0;
  frame.arrival(3) = delay(2) / ray.dt + a0;
  // Beyond every trace an arrival adds nothing; held there, it stays a count
  // of samples that an int can take.
  for (int u = 1; u <= 3; ++u) frame.arrival(u) = std::min(frame.arrival(u), kBeyondTraces);
  return frame;
}

// Adds the elements of one component of one source to the component's
// summed trace and to the STF derivatives, then the summed trace times the
// excitation to the synthetic.
bool AddComponent(const InversionModel& model, const CategoryNumbers& numbers, bool stfDerivatives,
                  bool firstStfColumnOnly, int i, int si, int u, const Ray& ray,
                  const SourceFrame& frame, SeismogramWork& work,
                  const std::function<bool()>& stop) {
  const Source& src = model.sources(si);
  const float tau = model.seis(i).ApparentTau(u);
  // The model is read-only here, so the duration is noted in the work area and FormSeismogram
  // copies the last one to the model.
  work.ApparentTauSet = true;
  work.ApparentTau = tau;
  // A duration of whole samples shifts every element by the same fraction.
  const float inSamples = tau / static_cast<float>(ray.dt);
  const bool whole = inSamples == std::floor(inSamples);
  const float* x = work.SourceTrace(u).data();
  float* const component = work.ComponentTrace.Column(u).data();
  float* const shifted = work.Shifted.data();
  const float exc = F(frame.exc.value(u));
  const double arrival = frame.arrival(u);
  const int arrivalSample = static_cast<int>(std::floor(arrival));
  int firstShift = 0;
  double firstFraction = 0;
  for (int e = 1; e <= src.NTau && e <= kMaxStfElements; ++e) {
    if (stop()) return false;
    int n = 0;
    double frac = 0;
    if (whole && e > 1) {
      // Stepping by a whole number of samples from the first element gives all of them the
      // identical fraction, which a fresh division might miss by rounding. This is what makes the
      // columns exact shifted copies.
      n = firstShift + (e - 1) * static_cast<int>(inSamples);
      frac = firstFraction;
    } else {
      const double at = arrival + (e - 1) * static_cast<double>(tau) / ray.dt;
      n = static_cast<int>(std::floor(at));
      frac = at - n;
      firstShift = n;
      firstFraction = frac;
    }
    // Rows n + 1 .. NRows - 1 of the synthetic; the summed trace counts from
    // the component's arrival.
    const int r = std::max(0, n - arrivalSample);
    // One row fewer than remain after n, because the interpolation below also reads x[k + 1].
    const int m = work.NRows - n - 1;
    if (n < 0 || m < 1) continue;  // before the start only with a negative duration
    // With whole shifts the interpolated trace is made once and reused. The first element has the
    // largest m as long as the duration is not negative, so later ones read only entries already
    // filled.
    if (!whole || e == 1) {
      // An element at 12.25 samples has n = 12 and a fraction of 0.25, giving 0.25 x[k] + 0.75 x[k
      // + 1].
      const float a = F(frac), b = F(1 - frac);
      for (int k = 0; k < m; ++k) shifted[k] = a * x[k] + b * x[k + 1];
    }
    const float amp = src.Atau(e);
    if (amp != 0) {
      float* const to = component + r;
      for (int k = 0; k < m; ++k) to[k] += shifted[k] * amp;
    }
    const int index = numbers.StfIndex(e, si);
    // The synthetic is linear in the amplitude, so the column is the shifted trace times the
    // excitation, without the amplitude; an element of amplitude 0 still gets its derivative. When
    // the columns form a shifted run only the first is filled, and ColumnOf derives the others.
    if (stfDerivatives && index > 0 && (e == 1 || !firstStfColumnOnly)) {
      float* const column = work.Partial.Column(index).data() + n;
      for (int k = 0; k < m; ++k) column[k] += shifted[k] * exc;
    }
  }
  float* const synthetic = work.Synthetic.data() + arrivalSample;
  // The excitation is applied only now, so that the summed trace stays free of it and
  // MechanismDerivatives can multiply the same trace by each excitation derivative.
  for (int k = 0; k < work.NRows - 1 - arrivalSample; ++k) synthetic[k] += component[k] * exc;
  return true;
}

bool MechanismDerivatives(const CategoryNumbers& numbers, int nMech, int si, const Ray& ray,
                          const SourceFrame& frame, SeismogramWork& work,
                          const std::function<bool()>& stop) {
  for (int u = 1; u <= ray.components; ++u) {
    if (stop()) return false;
    const int a = static_cast<int>(std::floor(frame.arrival(u)));
    const int m = work.NData - a;
    if (m <= 1) continue;
    std::span<const float> trace = work.ComponentTrace.Column(u);
    for (int k = 1; k <= nMech; ++k) {
      const int n = numbers.MechanismIndex(k, si);
      if (n == 0) continue;
      // The mechanism changes the excitation but not the arrival, so each column is the summed
      // trace times the derivative of the excitation, added over the components.
      const float d = frame.exc.derivative(u, k);
      std::span<float> column = work.Partial.Column(n);
      for (int j = 0; j < m; ++j) column[a + j] += trace[j] * d;
    }
  }
  return true;
}

// Adds c times the time derivative (per sample) of component u's summed
// trace, placed at its arrival.
void AddShiftDerivative(SeismogramWork& work, int n, int u, double arrival, double c, double dt) {
  const int a = static_cast<int>(std::floor(arrival));
  const int m = work.NData - a - 1;
  if (m < 1) return;
  std::span<const float> trace = work.ComponentTrace.Column(u);
  std::span<float> column = work.Partial.Column(n);
  // The first row has no earlier neighbour and takes a forward difference; the others take central
  // ones over two intervals. For c = 2 and a 0.5 s interval the factors are 4 and 2.
  const float first = F(c / dt), central = F(c / (2 * dt));
  column[a] += (trace[1] - trace[0]) * first;
  for (int j = 2; j <= m; ++j) column[a + j - 1] += (trace[j] - trace[j - 2]) * central;
}

bool LocationDerivatives(const CategoryNumbers& numbers, int si, const Source& src, const Ray& ray,
                         const SourceFrame& frame, SeismogramWork& work,
                         const std::function<bool()>& stop) {
  const int depth = numbers.LocationIndex(1, si);
  if (depth > 0) {
    // The reflection q = u + 1 moves with the vertical slowness of component u.
    for (int u = 1; u < ray.components; ++u) {
      const double c = -static_cast<double>(frame.exc.value(u + 1)) * frame.exc.verticalSlowness(u);
      AddShiftDerivative(work, depth, u + 1, frame.arrival(u + 1), c, ray.dt);
    }
  }
  const double d = src.SourceParams(6);
  for (int k = 2; k <= kLocationParameters; ++k) {
    const int n = numbers.LocationIndex(k, si);
    if (n == 0) continue;
    if (stop()) return false;
    for (int u = 1; u <= ray.components; ++u) {
      const double exc = frame.exc.value(u);
      // Each factor is minus the excitation times the derivative of the arrival in FrameOf. A
      // later origin time delays the arrival one for one, which gives -exc here; the distance and
      // azimuth factors come from differentiating -cos(a - azimuth) times slowness times d.
      double c = -exc;  // origin time
      if (k == 3) c = exc * frame.cosOffset * ray.slowness;
      // At a distance offset of 0 the azimuth has no effect on the arrival, and its column
      // receives only zeros.
      if (k == 4) c = -exc * frame.sinOffset * ray.slowness * d;
      AddShiftDerivative(work, n, u, frame.arrival(u), c, ray.dt);
    }
  }
  return true;
}

// Whether the STF columns of source si are shifted copies of its first one.
std::optional<ShiftedColumns> ShiftedRunOf(const InversionModel& model,
                                           const CategoryNumbers& numbers, int i, int si,
                                           const Ray& ray) {
  const int elements = std::min(model.sources(si).NTau, kMaxStfElements);
  const int first = numbers.StfIndex(1, si);
  if (elements < 2 || first == 0) return std::nullopt;
  for (int e = 2; e <= elements; ++e) {
    // A gap in the numbers would break the rule that column first + e - 1 belongs to element e.
    if (numbers.StfIndex(e, si) != first + e - 1) return std::nullopt;
  }
  int step = -1;
  for (int u = 1; u <= ray.components; ++u) {
    const float inSamples = model.seis(i).ApparentTau(u) / static_cast<float>(ray.dt);
    if (inSamples != std::floor(inSamples)) return std::nullopt;
    const int s = static_cast<int>(inSamples);
    // A column sums all components, so it is a shifted copy only if each component moves by the
    // same whole number of samples. First number 3, four elements and a duration of two samples on
    // every component give the run {3, 4, 2}.
    if (step >= 0 && s != step) return std::nullopt;
    step = s;
  }
  return ShiftedColumns{first, elements, step};
}

FormEnd FormSource(const InversionModel& model, const ParameterNumbering& numbering,
                   const PassFlags& flags, int i, int si, const Ray& ray, SeismogramWork& work,
                   const std::function<bool()>& stop) {
  const Source& src = model.sources(si);
  const SourceFrame frame = FrameOf(model, src, ray, flags.WithPartials, flags.FirstSourceDepth);
  for (int u = 1; u <= 3; ++u) {
    // The negated comparison also catches a NaN. All three arrivals are tested, even for S, which
    // forms only two components, and the test comes before any of them serves as an index.
    if (!(frame.arrival(u) >= 0)) return FormEnd::NegativeArrival;
  }
  const CategoryNumbers& numbers = numbering(flags.Category);
  // STF columns belong to the first category and mechanism and location columns to the last; in
  // the joint category, which is both, one pass fills them all.
  const bool stfDerivatives =
      work.Compared && flags.WithPartials && flags.Category == flags.FirstCategory;
  // Cleared for each source, because the mechanism and location derivatives must see the trace of
  // this source alone, while the synthetic and the partials keep adding up.
  work.ComponentTrace.Reset(work.ComponentTrace.rows(), 3);
  const std::optional<ShiftedColumns> run =
      stfDerivatives ? ShiftedRunOf(model, numbers, i, si, ray) : std::nullopt;
  if (run) work.ShiftedRuns.push_back(*run);
  for (int u = 1; u <= ray.components; ++u) {
    if (!AddComponent(model, numbers, stfDerivatives, run.has_value(), i, si, u, ray, frame, work,
                      stop)) {
      return FormEnd::Stopped;
    }
  }
  const bool derivatives = work.Compared && flags.WithPartials && numbers.HasFree(si) &&
                           flags.Category == flags.LastCategory;
  if (!derivatives) return FormEnd::Formed;
  if (!MechanismDerivatives(numbers, numbering.NMech, si, ray, frame, work, stop) ||
      !LocationDerivatives(numbers, si, src, ray, frame, work, stop)) {
    return FormEnd::Stopped;
  }
  return FormEnd::Formed;
}

// Rows of the traces formed, with room for the last sample's neighbours.
int WorkRows(const SeismogramWork& work) { return std::max({work.NRows, work.NData, 0}) + 2; }

}  // namespace

FormOutcome PrepareSeismogram(InversionModel& model, const InversionRoutines& routines,
                              const PassFlags& flags, int i, SeismogramWork& work) {
  Seismogram& s = model.seis(i);
  work.NData = WindowSamples(s);
  work.HasWindow = s.WindowLength > 1;
  // AddComponent fills one row fewer than NRows, so a window of 100 samples asks for 101 rows,
  // provided the synthetic has that many.
  work.NRows = flags.FinalPass ? s.SynthPoints : std::min(work.NData + 1, s.SynthPoints);
  work.Compared = work.HasWindow && flags.WithPartials && !s.NoData && work.NData >= 1;
  work.ApparentTauSet = false;
  const int rows = WorkRows(work);

  work.Observed.clear();
  if (work.Compared) {
    if (Status fetched = FetchObserved(model, i, work); !fetched) {
      return {FormEnd::StoreFailed, fetched};
    }
  }
  work.Ray = RayOf(model, routines, i, flags.FirstSourceDepth);
  // Has to wait for RayOf, which sets the amplitude factor for this pass.
  for (float& v : work.Observed) v *= s.AmplitudeFactor;
  if (Status fetched = FetchSourceTraces(model, i, work.Ray, rows, work); !fetched) {
    return {FormEnd::StoreFailed, fetched};
  }
  return {};
}

FormEnd FormPrepared(const InversionModel& model, const ParameterNumbering& numbering,
                     const PassFlags& flags, int i, SeismogramWork& work,
                     const std::function<bool()>& stop) {
  const int rows = WorkRows(work);
  work.Synthetic.assign(static_cast<std::size_t>(rows), 0.0f);
  work.Shifted.assign(static_cast<std::size_t>(rows), 0.0f);
  work.ComponentTrace.Reset(rows, 3);
  // At least one column is kept, so the matrix is not empty when the category has no free
  // parameter.
  work.Partial.Reset(rows, std::max(1, numbering.FreeCount(flags.Category)));
  work.ShiftedRuns.clear();
  for (int si = 1; si <= model.inv.SourceCount; ++si) {
    const FormEnd end = FormSource(model, numbering, flags, i, si, work.Ray, work, stop);
    // The first source that fails or is stopped ends the work, leaving the synthetic and partials
    // incomplete.
    if (end != FormEnd::Formed) return end;
  }
  return FormEnd::Formed;
}

FormOutcome FormSeismogram(InversionModel& model, const InversionRoutines& routines,
                           const ParameterNumbering& numbering, const PassFlags& flags, int i,
                           SeismogramWork& work, const std::function<bool()>& stop) {
  if (FormOutcome prepared = PrepareSeismogram(model, routines, flags, i, work);
      prepared.end != FormEnd::Formed) {
    return prepared;
  }
  model.data.CurrentDt = model.seis(i).SampleInterval;
  const FormEnd end = FormPrepared(model, numbering, flags, i, work, stop);
  // Copied whatever the outcome, so a stopped run still records the duration it reached.
  if (work.ApparentTauSet) model.inv.CurrentApparentTau = work.ApparentTau;
  return {end, {}};
}

std::vector<float> ColumnOf(const SeismogramWork& work, int n) {
  const std::span<const float> stored = work.Partial.Column(n);
  for (const ShiftedColumns& run : work.ShiftedRuns) {
    const int e = n - run.first;
    // The first column of a run is stored as it is, so only the elements after it are rebuilt.
    if (e < 1 || e >= run.count) continue;
    const std::span<const float> source = work.Partial.Column(run.first);
    std::vector<float> column(source.size(), 0.0f);
    const std::size_t shift = static_cast<std::size_t>(e) * static_cast<std::size_t>(run.step);
    // Element e's rows end where the synthetic's do.
    const std::size_t end =
        std::min(column.size(), static_cast<std::size_t>(std::max(work.NRows - 1, 0)));
    // For the run {3, 4, 2}, column 5 is element offset 2 and shift 4: row 4 takes row 0 of column
    // 3, and the rows before it stay 0. A shift beyond the end leaves the whole column 0.
    for (std::size_t r = shift; r < end; ++r) column[r] = source[r - shift];
    return column;
  }
  return {stored.begin(), stored.end()};
}

Status StoreSynthetic(InversionModel& model, int i, std::span<float> synthetic) {
  Seismogram& s = model.seis(i);
  const int skipped = std::max(s.Po2 - 1, 0);
  int count = s.WindowLength > 0 ? s.WindowLength : s.SynthPoints;
  count = std::max(0, std::min(count, s.DataPoints - skipped));
  std::vector<float> window(static_cast<std::size_t>(count), 0.0f);
  TraceMeasure measure;
  // Reads the observed trace, not the synthetic, to measure its peak and norm over the same window
  // that is summed for the synthetic below.
  if (Status fetched = GetSeismogramSamples(model.stores, model.seis, StoreMode::FetchScaled, 0, i,
                                            window, skipped, &measure);
      !fetched) {
    return fetched;
  }
  s.PeakAmplitude = measure.peak;
  s.DataRms = measure.norm;
  double sum = 0;
  const int formed = std::min(count, static_cast<int>(synthetic.size()));
  for (int k = 0; k < formed; ++k) sum += static_cast<double>(synthetic[k]) * synthetic[k];
  // The root of the plain sum of squares, with no division by the sample count, scaled by the
  // magnification. The samples stored below are not magnified.
  s.SynthRms = F(std::sqrt(sum) * s.Magnification);
  // The store holds DataPoints samples of the synthetic.
  const int stored = std::min({s.SynthPoints, s.DataPoints, static_cast<int>(synthetic.size())});
  if (stored < 1) return Status::Ok();
  return GetSeismogramSamples(model.stores, model.seis, StoreMode::Store, 1, i,
                              synthetic.first(static_cast<std::size_t>(stored)));
}

}  // namespace krv
