#include "inversion/inversion_run.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "common/tensor.h"
#include "common/workers.h"
#include "inversion/least_squares.h"
#include "inversion/misfit.h"
#include "inversion/model_update.h"
#include "inversion/synthetics.h"
#include "inversion/vary_grid.h"

namespace krv {
namespace {

constexpr int kMaxIterations = 8;
constexpr double kRunEndingLoss = -5;  // percent of variance reduction

// Whether the iterations solve, or only form the synthetics.
bool WithPartials(const InversionModel& model, int iterationCount) {
  return iterationCount > 1 || model.inv.SingleIterationErrors;
}

template <class T>
bool AllFinite(const std::vector<T>& values) {
  for (T v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool AllFinite(const Variances& v) {
  return std::isfinite(v.Unweighted) && std::isfinite(v.Weighted) && std::isfinite(v.Data) &&
         std::isfinite(v.ResidualSigma);
}

class InversionRun {
 public:
  InversionRun(InversionModel& model, Protocol& protocol, int iterationCount,
               const InversionRoutines& routines, RunObserver& observer)
      : model_(model),
        inv_(model.inv),
        protocol_(protocol),
        routines_(routines),
        observer_(observer),
        iterationCount_(std::clamp(iterationCount, 1, kMaxIterations)),
        numbering_(
            NumberParameters(model.sources, model.inv.SourceCount, model.inv.MomentTensorMode)) {}

  RunResult Run();

 private:
  RunEnd RunGridPoint();
  RunEnd Iterate(int i);
  RunEnd RunCategory(int g);
  RunEnd PassOverSeismograms(const PassFlags& flags, bool polled);
  struct Share;
  int TakeShares(const PassFlags& flags, long& work);
  bool FormShares(const PassFlags& flags, bool polled, int count, long work);
  RunEnd PutSharesTogether(const PassFlags& flags, int count, bool stopped);
  void FormShare(const PassFlags& flags, Share& share, const std::function<bool()>& stop);
  void RestoreShares(int from, int count);
  RunEnd SolveCategory(int g);
  bool VarianceTestEndsRun(int i);
  RunEnd UpdateCategory(int g);
  void FinishGridPoint();
  void KeepOrClearFigures();
  void AppendVaryLog();
  RunEnd CloseRun(RunEnd end);
  RunEnd EndLikeSingular(const Array1<Source, kMaxSources>& lastGood);
  void MechanismsFromTensors();

  InversionModel& model_;
  InversionSettings& inv_;
  Protocol& protocol_;
  const InversionRoutines& routines_;
  RunObserver& observer_;
  const int iterationCount_;
  const ParameterNumbering numbering_;

  VaryGrid grid_;
  long long stepNumber_ = 0;
  VaryLogState log_;

  // Per iteration.
  int iteration_ = 0;
  bool finalPass_ = false;
  bool withPartials_ = false;
  bool varianceStop_ = false;
  float firstSourceDepth_ = 0;
  Array1<float, kMaxIterations> varianceHistory_;
  double dampingScale_ = 0;

  // Per category.
  MisfitSums sums_;
  NormalSystem system_;
  StfBase stfBase_;  // the amplitudes that the solution steps from

  // What one seismogram's part of a pass, formed beside the others, leaves
  // for putting together. Kept from pass to pass for its room.
  struct Share {
    int seismogram = 0;
    Seismogram before;  // as the pass found it
    FormOutcome outcome;
    bool compared = false;
    bool apparentTauSet = false;
    float apparentTau = 0;
    MisfitSums sums;
    NormalSystem system;
    SeismogramFit fit;
    std::vector<float> synthetic;  // on a pass that stores them
  };
  std::vector<Share> shares_;

  bool syntheticsCurrent_ = false;  // the store holds the synthetics of the model
  bool solved_ = false;             // a solve of this grid point set the errors and variances
  bool modelChanged_ = false;
  bool stopAfterPoint_ = false;  // q at the end of a grid point's final iteration
};

RunResult InversionRun::Run() {
  if (const std::string refusal = RunRefusal(model_, numbering_, iterationCount_);
      !refusal.empty()) {
    observer_.Message(refusal);
    return {RunEnd::Refused, 0};
  }
  observer_.Starting(numbering_);
  // Tested once the screens are up, as the first iteration would.
  const int free = numbering_.FreeCount(kJointCategory);
  if (WithPartials(model_, iterationCount_) && (free < 1 || free > kMaxFreeParameters)) {
    observer_.Message(kInvalidParameterCount);
    return {RunEnd::Refused, 0};
  }
  grid_ = VaryGrid::SetUp(model_.sources, inv_.SourceCount);
  RunEnd end = RunEnd::Completed;
  do {
    end = RunGridPoint();
    if (end != RunEnd::Completed) break;
    FinishGridPoint();
    if (grid_.StepCount() > 0) AppendVaryLog();
    if (stopAfterPoint_) {
      end = grid_.StepCount() > 0 ? RunEnd::Stopped : RunEnd::Completed;
      break;
    }
  } while (grid_.StepCount() > 0 && grid_.Next(model_.sources));
  return {CloseRun(end), grid_.StepCount()};
}

// One grid point, or the whole run when nothing is varied. Each point starts
// from the model that the previous one left, with a fresh variance test.
RunEnd InversionRun::RunGridPoint() {
  varianceStop_ = false;
  solved_ = false;
  varianceHistory_.Fill(0);
  if (grid_.StepCount() > 0) {
    ++stepNumber_;
    observer_.Message("On variable range step " + FnStr(static_cast<double>(stepNumber_)) + " of " +
                      FnStr(static_cast<double>(grid_.StepCount())));
  }
  for (int i = 1; i <= iterationCount_; ++i) {
    if (const RunEnd end = Iterate(i); end != RunEnd::Completed) return end;
    if (finalPass_) break;
  }
  return RunEnd::Completed;
}

RunEnd InversionRun::Iterate(int i) {
  iteration_ = i;
  observer_.IterationStarting(i);
  finalPass_ = i == iterationCount_ || varianceStop_;
  withPartials_ = WithPartials(model_, iterationCount_);
  firstSourceDepth_ = model_.sources(1).SourceParams(4);
  // Without partial derivatives nothing is solved: only the last category
  // forms (and stores) the synthetics.
  const int first = withPartials_ ? numbering_.FirstCategory : numbering_.LastCategory;
  for (int g = first; g <= numbering_.LastCategory; ++g) {
    if (const RunEnd end = RunCategory(g); end != RunEnd::Completed) return end;
  }
  if (observer_.StopRequested(0)) {
    if (!finalPass_) return RunEnd::Stopped;
    stopAfterPoint_ = true;
  }
  observer_.IterationEnded(i);
  return RunEnd::Completed;
}

RunEnd InversionRun::RunCategory(int g) {
  const PassFlags flags{g,
                        numbering_.FirstCategory,
                        numbering_.LastCategory,
                        finalPass_,
                        withPartials_,
                        firstSourceDepth_};
  system_.Reset(numbering_.FreeCount(g));
  sums_ = {};
  if (MakeMomentsPositive(model_.sources, inv_.SourceCount, inv_.MomentTensorMode)) {
    modelChanged_ = true;
  }
  if (const RunEnd end = PassOverSeismograms(flags, true); end != RunEnd::Completed) return end;
  if (!withPartials_) return RunEnd::Completed;
  if (const RunEnd end = SolveCategory(g); end != RunEnd::Completed) return end;
  if (g == numbering_.LastCategory) {
    solved_ = true;
    observer_.Solved(iteration_);
  }
  if (iteration_ > 1 && g == numbering_.LastCategory && VarianceTestEndsRun(iteration_)) {
    return RunEnd::VarianceCutoff;
  }
  if (g == numbering_.LastCategory && finalPass_) return RunEnd::Completed;
  return UpdateCategory(g);
}

// Forms every seismogram that takes part; with partials adds it to the
// misfit and the normal equations; on the final pass of the last category
// stores its synthetic. The seismograms are formed side by side, each
// changing only its own values; the synthetics are stored and the sums
// added up afterwards in the order of the seismograms, so that every result
// is the one that forming them one after the other gives. A pass that ends
// early leaves the seismograms after the one it ended at as it found them.
RunEnd InversionRun::PassOverSeismograms(const PassFlags& flags, bool polled) {
  long work = 0;
  const int count = TakeShares(flags, work);
  const bool stopped = FormShares(flags, polled, count, work);
  return PutSharesTogether(flags, count, stopped);
}

// A share for each seismogram that takes part, with the seismogram as the
// pass finds it; `work` is the samples formed times their traces.
int InversionRun::TakeShares(const PassFlags& flags, long& work) {
  int count = 0;
  for (int i = 1; i <= model_.data.StationCount; ++i) {
    Seismogram& s = model_.seis(i);
    if (!s.InUse) continue;
    sums_.TotalDataCount += std::max(0, WindowSamples(s));
    if (!TakesPart(s, flags.FinalPass)) continue;
    if (static_cast<int>(shares_.size()) <= count) shares_.emplace_back();
    Share& share = shares_[static_cast<std::size_t>(count++)];
    share.seismogram = i;
    share.before = s;
    work +=
        static_cast<long>(std::max(s.SynthPoints, 1)) * (numbering_.FreeCount(flags.Category) + 3);
  }
  return count;
}

// Forms the shares side by side, asking for keys on this thread when
// `polled`. True when a stop key was seen: the shares formed after it
// ended as stopped, and one seen after the last ends the pass too.
bool InversionRun::FormShares(const PassFlags& flags, bool polled, int count, long work) {
  std::atomic<bool> stopSeen = false;
  std::atomic<int> formed = 0;
  const std::function<bool()> stop = [&stopSeen] {
    return stopSeen.load(std::memory_order_relaxed);
  };
  const auto poll = [&] {
    if (stopSeen.load()) return;
    const int shown = std::min(formed.load(), count - 1);
    if (observer_.StopRequested(shares_[static_cast<std::size_t>(shown)].seismogram)) {
      stopSeen.store(true);
    }
  };
  ForEachInParallel(
      count,
      [&](int k) {
        FormShare(flags, shares_[static_cast<std::size_t>(k)], stop);
        formed.fetch_add(1);
      },
      polled && count > 0 ? std::function<void()>(poll) : std::function<void()>(), work);
  return stopSeen.load();
}

// In the order of the seismograms: their outcomes, their sums added and,
// on the pass that stores them, their synthetics stored.
RunEnd InversionRun::PutSharesTogether(const PassFlags& flags, int count, bool stopped) {
  const bool storing = flags.FinalPass && flags.Category == flags.LastCategory;
  for (int k = 0; k < count; ++k) {
    Share& share = shares_[static_cast<std::size_t>(k)];
    const int i = share.seismogram;
    Seismogram& s = model_.seis(i);
    model_.data.CurrentDt = s.SampleInterval;
    if (share.apparentTauSet) inv_.CurrentApparentTau = share.apparentTau;
    if (share.outcome.end != FormEnd::Formed) RestoreShares(k + 1, count);
    switch (share.outcome.end) {
      case FormEnd::Formed: break;
      case FormEnd::Stopped: return RunEnd::Stopped;
      case FormEnd::NegativeArrival:
        observer_.Message(kNegativeArrival);
        return RunEnd::NegativeArrival;
      case FormEnd::StoreFailed:
        observer_.Message(share.outcome.status.message());
        return RunEnd::StoreFailed;
    }
    if (share.compared) {
      s.ResidualVariance = share.fit.residualVariance;
      AddMisfitSums(sums_, share.sums);
      AddNormalSystem(system_, share.system);
    }
    if (storing) {
      if (Status stored = StoreSynthetic(model_, i, share.synthetic); !stored) {
        RestoreShares(k + 1, count);
        observer_.Message(stored.message());
        return RunEnd::StoreFailed;
      }
    }
  }
  if (storing) syntheticsCurrent_ = true;
  return stopped ? RunEnd::Stopped : RunEnd::Completed;
}

// The room in which a thread forms its seismograms, which stays in the
// cache of its processor from one seismogram and pass to the next.
struct FormingRoom {
  SeismogramWork work;
  std::vector<float> weightedResidual;
};

FormingRoom& ThisThreadsRoom() {
  thread_local FormingRoom room;
  return room;
}

// The part of a pass that may run beside the others: the traces of one
// seismogram fetched and its sources summed, then its misfit and normal
// equations, each into sums of its own begun from zero.
void InversionRun::FormShare(const PassFlags& flags, Share& share,
                             const std::function<bool()>& stop) {
  FormingRoom& room = ThisThreadsRoom();
  SeismogramWork& work = room.work;
  share.outcome = PrepareSeismogram(model_, routines_, flags, share.seismogram, work);
  if (share.outcome.end != FormEnd::Formed) return;
  share.outcome.end = FormPrepared(model_, numbering_, flags, share.seismogram, work, stop);
  share.compared = work.Compared;
  share.apparentTauSet = work.ApparentTauSet;
  share.apparentTau = work.ApparentTau;
  if (share.outcome.end != FormEnd::Formed) return;
  if (flags.FinalPass && flags.Category == flags.LastCategory) {
    share.synthetic.assign(work.Synthetic.begin(), work.Synthetic.end());
  }
  if (!work.Compared) return;
  const Seismogram& s = model_.seis(share.seismogram);
  room.weightedResidual.assign(static_cast<std::size_t>(work.NData), 0.0f);
  share.sums = {};
  share.fit = SeismogramMisfit(work.Synthetic, s.Magnification, work.Observed, s.SeismogramWeight,
                               inv_.AmplitudeMatching, Code(s.StationTypeCode),
                               room.weightedResidual, share.sums);
  const double scale = static_cast<double>(s.Magnification) * s.SeismogramWeight / share.fit.norm;
  share.system.Reset(system_.n);
  AccumulateNormalEquations(share.system, work.Partial, work.NData, room.weightedResidual, scale,
                            work.ShiftedRuns);
}

void InversionRun::RestoreShares(int from, int count) {
  for (int k = from; k < count; ++k) {
    const Share& share = shares_[static_cast<std::size_t>(k)];
    model_.seis(share.seismogram) = share.before;
  }
}

// Variances, the damped solve, positivity and the errors of category g.
RunEnd InversionRun::SolveCategory(int g) {
  const Array1<Source, kMaxSources> lastGood = model_.sources;
  const Variances v = VariancesOf(sums_, model_.data.PdtCount, numbering_.FreeCount(g));
  if (!AllFinite(v) || !AllFinite(system_.matrix) || !AllFinite(system_.rhs)) {
    return EndLikeSingular(lastGood);
  }
  inv_.UnweightedVariance = v.Unweighted;
  inv_.WeightedVariance = v.Weighted;
  inv_.DataVariance = v.Data;
  for (int k = 1; k <= kMaxPdt; ++k) {
    model_.pdt(k).PdtDataVariance = v.PdtData(k);
    model_.pdt(k).PdtResidualVariance = v.PdtResidual(k);
  }
  varianceHistory_(iteration_) = v.Weighted;

  const bool positivity =
      inv_.StfPositivity && numbering_.StfFree(g) && g == numbering_.FirstCategory;
  stfBase_ = StfBaseOf(model_.sources, inv_.SourceCount);
  if (inv_.LeastSquaresDamper > 0 || inv_.StfPositivity) {
    if (iteration_ == 1) dampingScale_ = inv_.WeightedVariance;
    DampNormalEquations(system_, inv_.LeastSquaresDamper * dampingScale_);
  }
  if (!SolveNormalEquations(system_.n, system_.matrix, system_.rhs)) {
    return EndLikeSingular(lastGood);
  }
  if (positivity && AllFinite(system_.rhs)) {
    const PositivityRule rule{inv_.StfTolerance, inv_.DampingIncrement,
                              inv_.LeastSquaresDamper * dampingScale_};
    const PositivityEnd end = EnforcePositiveStf(system_, numbering_(g), model_.sources,
                                                 inv_.SourceCount, rule, inv_.StfWork, stfBase_);
    if (end == PositivityEnd::Singular) return EndLikeSingular(lastGood);
    if (end == PositivityEnd::DampingLimit) observer_.Message(kDampingLimit);
  }
  if (!AllFinite(system_.rhs) || !AllFinite(system_.matrix)) return EndLikeSingular(lastGood);
  EstimateErrors(system_, numbering_, g, v.ResidualSigma, inv_.Tau, stfBase_, model_.sources,
                 inv_.SourceCount);
  return RunEnd::Completed;
}

bool InversionRun::VarianceTestEndsRun(int i) {
  const double previous = varianceHistory_(i - 1), current = varianceHistory_(i);
  const double reduction = VarianceReduction(previous, current);
  if (reduction < inv_.MinVarianceDecrease) {
    varianceStop_ = true;
    observer_.VarianceCutoff();
    return reduction < kRunEndingLoss;
  }
  // Better than two iterations ago: go on after all.
  if (i > 2 && i < iterationCount_ && current < varianceHistory_(i - 2)) finalPass_ = false;
  varianceStop_ = false;
  observer_.VarianceReduction(FnRound(reduction, 1));
  return false;
}

RunEnd InversionRun::UpdateCategory(int g) {
  const Array1<Source, kMaxSources> lastGood = model_.sources;
  UpdateModel(model_, numbering_, g, system_, stfBase_, sums_, routines_,
              [this](int s) { observer_.StfReset(s); });
  if (!ModelIsFinite(model_.sources, inv_.SourceCount)) return EndLikeSingular(lastGood);
  syntheticsCurrent_ = false;
  modelChanged_ = true;
  return RunEnd::Completed;
}

RunEnd InversionRun::EndLikeSingular(const Array1<Source, kMaxSources>& lastGood) {
  model_.sources = lastGood;
  observer_.Message(kSingularMatrix);
  return RunEnd::Singular;
}

void InversionRun::MechanismsFromTensors() {
  if (!inv_.MomentTensorMode) return;
  for (int s = 1; s <= inv_.SourceCount; ++s) {
    // A failure marks the source as having no double couple.
    (void)MechanismFromTensor(false, model_.sources(s));
  }
}

void InversionRun::FinishGridPoint() {
  ++protocol_.RunCount;
  inv_.LastRunMode = inv_.MomentTensorMode;
  MechanismsFromTensors();
  KeepOrClearFigures();
}

// Errors and variances that no solve of this model formed (one iteration
// without errors, or a stop before the first solve) belong to an earlier
// model: they are cleared, and the menus show none.
void InversionRun::KeepOrClearFigures() {
  inv_.LastRunSolved = solved_;
  if (solved_) return;
  inv_.UnweightedVariance = inv_.WeightedVariance = inv_.DataVariance = 0;
  for (int k = 1; k <= kMaxPdt; ++k) {
    model_.pdt(k).PdtDataVariance = model_.pdt(k).PdtResidualVariance = 0;
  }
  for (int s = 1; s <= inv_.SourceCount; ++s) {
    Source& src = model_.sources(s);
    src.MechanismErrors.Fill(0);
    src.LocationErrors.Fill(0);
    src.AtauError.Fill(0);
    src.MomentError = src.StfError = 0;
  }
}

void InversionRun::AppendVaryLog() {
  std::string block, minimum;
  Status made = VaryLogBlock(model_, stepNumber_, grid_.StepCount(), iterationCount_,
                             observer_.Now(), log_, block, minimum);
  if (made) made = observer_.AppendVaryLog(block);
  if (!made) {
    observer_.Message(made.message());
    return;
  }
  if (!minimum.empty()) observer_.Message(minimum);
}

// A run stopped early stores the synthetics of the model it keeps, so that
// RunCount above 0 always describes the model shown.
RunEnd InversionRun::CloseRun(RunEnd end) {
  switch (end) {
    case RunEnd::Completed: return end;
    case RunEnd::Stopped:
    case RunEnd::VarianceCutoff: {
      if (!syntheticsCurrent_) {
        const PassFlags closing{numbering_.LastCategory,
                                numbering_.FirstCategory,
                                numbering_.LastCategory,
                                true,
                                false,
                                model_.sources(1).SourceParams(4)};
        sums_ = {};
        if (const RunEnd failed = PassOverSeismograms(closing, false);
            failed != RunEnd::Completed) {
          return CloseRun(failed);
        }
      }
      if (!stopAfterPoint_ || end != RunEnd::Stopped) {
        ++protocol_.RunCount;
        inv_.LastRunMode = inv_.MomentTensorMode;
        if (modelChanged_) MechanismsFromTensors();
        KeepOrClearFigures();
      }
      return end;
    }
    default:
      protocol_.RunCount = 0;
      if (modelChanged_) MechanismsFromTensors();
      return end;
  }
}

}  // namespace

std::string RunRefusal(const InversionModel& model, const ParameterNumbering& numbering,
                       int iterationCount) {
  if (!WithPartials(model, iterationCount)) return {};
  double weights = 0;
  long long data = 0;
  for (int i = 1; i <= model.data.StationCount; ++i) {
    const Seismogram& s = model.seis(i);
    if (!s.InUse) continue;
    weights += s.SeismogramWeight;
    if (s.SeismogramWeight > 0) data += s.WindowLength;
  }
  if (weights == 0) return kSumOfWeightsZero;
  for (int g = 1; g <= numbering.CategoriesNumbered; ++g) {
    if (data < numbering.FreeCount(g)) return kTooFewData;
  }
  return {};
}

RunResult RunInversion(InversionModel& model, Protocol& protocol, int iterationCount,
                       const InversionRoutines& routines, RunObserver& observer) {
  InversionRun run(model, protocol, iterationCount, routines, observer);
  return run.Run();
}

}  // namespace krv
