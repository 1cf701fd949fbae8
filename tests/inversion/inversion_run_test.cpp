#include "inversion/inversion_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "inversion/problem.h"
#include "inversion/vary_grid.h"

namespace krv {
namespace {

using testing::MakeProblem;
using testing::ObserveModel;
using testing::ProblemShape;
using testing::RingOfStations;
using testing::Samples;
using testing::TestRoutines;

double Deg(float radians) { return FnDeg(radians); }

// Records what a run reports, and stops it at poll stopPoll (from 0) of
// iteration stopIteration.
class Recorder : public RunObserver {
 public:
  int stopIteration = 0;
  int stopPoll = 0;
  int polls = 0;  // of the iteration
  std::vector<int> iterations;
  std::vector<std::string> messages;
  std::vector<std::string> log;
  int cutoffs = 0;
  bool started = false;  // the iteration screens are up

  void Starting(const ParameterNumbering&) override { started = true; }
  void IterationStarting(int iteration) override {
    iterations.push_back(iteration);
    polls = 0;
  }
  bool StopRequested(int) override {
    return !iterations.empty() && iterations.back() == stopIteration && polls++ == stopPoll;
  }
  void Message(std::string_view text) override { messages.emplace_back(text); }
  void VarianceCutoff() override { ++cutoffs; }
  Status AppendVaryLog(std::string_view text) override {
    log.emplace_back(text);
    return Status::Ok();
  }
  ClockReading Now() override { return {"01-02-2026", "12:00:00", 43200}; }
};

RunResult Iterate(ChainCommon& c, int iterations, RunObserver& observer) {
  InversionModel model = ModelOf(c);
  return RunInversion(model, c.protocol, iterations, TestRoutines(), observer);
}

// The known source observed with 2 % noise, and the model moved away from
// it. The depth step is halved, as parameter files set it, because its
// derivative is about half the true one.
std::unique_ptr<ChainCommon> Recoverable(const ProblemShape& shape = {}) {
  auto c = MakeProblem(RingOfStations(), shape);
  ObserveModel(*c, 0.02);
  Source& src = c->sources(1);
  src.SourceParams(1) = static_cast<float>(FnRad(20));
  src.SourceParams(2) = static_cast<float>(FnRad(30));
  src.SourceParams(3) = static_cast<float>(FnRad(40));
  src.SourceParams(4) = 20;
  src.AdjustmentMultipliers(4) = 0.5f;
  src.Moment = 2.5E18f;
  for (int e = 1; e <= 3; ++e) src.Atau(e) = 1.0f / 3;
  return c;
}

// What the store holds for each seismogram, and what one fresh pass over
// the model in the block forms.
struct SyntheticsMatch {
  bool same = true;
  std::string where;
};
SyntheticsMatch StoredBelongToModel(ChainCommon& c) {
  std::vector<std::vector<float>> stored;
  for (int i = 1; i <= c.data.StationCount; ++i) stored.push_back(Samples(c, i, 1));
  auto copy = std::make_unique<ChainCommon>(c);
  copy->inversion.SingleIterationErrors = false;
  RunObserver quiet;
  (void)Iterate(*copy, 1, quiet);
  for (int i = 1; i <= c.data.StationCount; ++i) {
    const std::vector<float> fresh = Samples(*copy, i, 1);
    for (std::size_t k = 0; k < fresh.size(); ++k) {
      if (std::fabs(fresh[k] - stored[static_cast<std::size_t>(i - 1)][k]) >
          1e-6f * (1 + std::fabs(fresh[k]))) {
        return {false, "seismogram " + std::to_string(i) + " sample " + std::to_string(k + 1)};
      }
    }
  }
  return {};
}

TEST(Run, RecoversAKnownDoubleCouple) {
  auto c = Recoverable();
  Recorder recorder;
  const RunResult result = Iterate(*c, 8, recorder);
  EXPECT_EQ(result.end, RunEnd::Completed);
  const Source& src = c->sources(1);
  EXPECT_NEAR(Deg(src.SourceParams(1)), 40, 1.0);
  EXPECT_NEAR(Deg(src.SourceParams(2)), 55, 1.0);
  EXPECT_NEAR(Deg(src.SourceParams(3)), 70, 1.0);
  EXPECT_NEAR(src.SourceParams(4), 15, 0.5);
  EXPECT_NEAR(src.Moment / 3.0E18, 1, 0.03);
  EXPECT_NEAR(src.Atau(2), 0.5, 0.03);
  EXPECT_LT(100 * c->inversion.WeightedVariance / c->inversion.DataVariance, 1.0);
  EXPECT_EQ(c->protocol.RunCount, 1);
  EXPECT_TRUE(StoredBelongToModel(*c).same);
}

TEST(Run, RecoversAKnownMomentTensor) {
  auto c = MakeProblem(RingOfStations());
  c->inversion.MomentTensorMode = true;
  Source& src = c->sources(1);
  const float truth[6] = {-0.958f, 0.319f, 0.639f, 0.373f, -0.319f, 0.213f};
  for (int k = 1; k <= 6; ++k) {
    src.SourceParams(7 + k) = truth[k - 1];
    src.AdjustmentMultipliers(7 + k) = 1;
  }
  src.SourceParams(4) = 20;
  src.Moment = 4.0E18f;
  ObserveModel(*c, 0.02);
  const float start[6] = {-0.8f, 0.1f, 0.7f, 0.5f, -0.1f, 0.1f};
  for (int k = 1; k <= 6; ++k) src.SourceParams(7 + k) = start[k - 1];
  src.SourceParams(4) = 17;
  src.AdjustmentMultipliers(4) = 0.5f;
  src.Moment = 3.0E18f;
  for (int e = 1; e <= 3; ++e) src.Atau(e) = 1.0f / 3;

  Recorder recorder;
  EXPECT_EQ(Iterate(*c, 8, recorder).end, RunEnd::Completed);
  for (int k = 1; k <= 6; ++k)
    EXPECT_NEAR(src.SourceParams(7 + k), truth[k - 1], 0.03) << "element " << k;
  EXPECT_NEAR(src.SourceParams(4), 20, 0.5);
  EXPECT_NEAR(src.Moment / 4.0E18, 1, 0.05);
  EXPECT_GT(src.SourceParams(1), -998);  // the best double couple was found
  EXPECT_TRUE(StoredBelongToModel(*c).same);
}

// With every tensor element fixed the joint category runs, and a single
// element's amplitude is free in it: it carries the size of the source.
TEST(Run, AFixedTensorSolvesForTheSizeAndTheDepth) {
  auto c = MakeProblem(RingOfStations());
  c->inversion.MomentTensorMode = true;
  Source& src = c->sources(1);
  const float tensor[6] = {-0.958f, 0.319f, 0.639f, 0.373f, -0.319f, 0.213f};
  for (int k = 1; k <= 6; ++k) src.SourceParams(7 + k) = tensor[k - 1];
  src.NTau = 1;
  src.Atau(1) = 1;
  ObserveModel(*c, 0.02);
  src.Moment = 2.0E18f;
  src.SourceParams(4) = 17;
  src.AdjustmentMultipliers(4) = 0.5f;
  Recorder recorder;
  EXPECT_EQ(Iterate(*c, 8, recorder).end, RunEnd::Completed);
  EXPECT_NEAR(src.Moment / 3.0E18, 1, 0.03);
  EXPECT_NEAR(src.SourceParams(4), 15, 0.3);
  EXPECT_FLOAT_EQ(src.Atau(1), 1);
}

struct Refusal {
  const char* what;
  void (*spoil)(ChainCommon&);
  const char* message;
  bool onTheScreens;  // tested once the screens are drawn
};

TEST(Run, ARefusedRunChangesNothing) {
  const Refusal refusals[] = {
      {"no weight",
       [](ChainCommon& c) {
         for (int i = 1; i <= c.data.StationCount; ++i) c.seis(i).SeismogramWeight = 0;
       },
       kSumOfWeightsZero, false},
      {"too few data",
       [](ChainCommon& c) {
         for (int i = 1; i <= c.data.StationCount; ++i) c.seis(i).WindowLength = i == 1 ? 5 : 0;
       },
       kTooFewData, false},
      {"nothing free",
       [](ChainCommon& c) {
         c.sources(1).AdjustmentMultipliers.Fill(0);
         c.sources(1).StfMultiplier = 0;
       },
       kInvalidParameterCount, true},
  };
  for (const Refusal& r : refusals) {
    for (const int iterations : {1, 4}) {
      auto c = Recoverable();
      c->inversion.SingleIterationErrors = true;
      r.spoil(*c);
      c->protocol.RunCount = 0;
      const Array1<Source, kMaxSources> before = c->sources;
      const std::vector<float> stored = Samples(*c, 1, 1);
      Recorder recorder;
      EXPECT_EQ(Iterate(*c, iterations, recorder).end, RunEnd::Refused) << r.what;
      ASSERT_EQ(recorder.messages.size(), 1u) << r.what;
      EXPECT_EQ(recorder.messages[0], r.message) << r.what;
      EXPECT_EQ(recorder.started, r.onTheScreens) << r.what;
      EXPECT_EQ(c->protocol.RunCount, 0) << r.what;
      EXPECT_TRUE(c->sources == before) << r.what;
      EXPECT_EQ(Samples(*c, 1, 1), stored) << r.what;
    }
  }
}

// Stopped by q at several points, the store holds the synthetics of the
// model that the run leaves, and RunCount says that they exist. How often a
// pass asks for keys depends on the machine; its first and second asking
// are there on any.
// The long seismograms are formed on the workers, the short ones on this
// thread alone.
TEST(Run, AStoppedRunStoresTheSyntheticsOfTheModelItKeeps) {
  const struct { int iteration, poll; } points[] = {{1, 0}, {3, 0}, {3, 1}, {8, 0}};
  const ProblemShape shapes[] = {{},
                                 {.dataPoints = 1200, .synthPoints = 1000, .windowLength = 800}};
  for (const ProblemShape& shape : shapes) {
    for (const auto [iteration, poll] : points) {
      auto c = Recoverable(shape);
      const Array1<Source, kMaxSources> start = c->sources;
      Recorder recorder;
      recorder.stopIteration = iteration;
      recorder.stopPoll = poll;
      EXPECT_EQ(Iterate(*c, 8, recorder).end, RunEnd::Stopped) << iteration << " " << poll;
      EXPECT_EQ(c->protocol.RunCount, 1) << iteration;
      const SyntheticsMatch match = StoredBelongToModel(*c);
      EXPECT_TRUE(match.same) << "at iteration " << iteration << " poll " << poll << ": "
                              << match.where;
      EXPECT_EQ(c->sources == start, iteration == 1) << iteration;
      // Stopped before its first solve, the run has no errors of its model.
      EXPECT_EQ(c->inversion.LastRunSolved, iteration > 1) << iteration;
    }
  }
}

// From a moment far too small the first step overshoots and the variance
// grows by more than 5 %: the run ends there, with the synthetics of the
// model it reached.
TEST(Run, AGrowingVarianceEndsTheRunWithTheSyntheticsOfItsModel) {
  auto c = Recoverable();
  c->sources(1).Moment = 0.5E18f;
  Recorder recorder;
  EXPECT_EQ(Iterate(*c, 8, recorder).end, RunEnd::VarianceCutoff);
  EXPECT_EQ(recorder.cutoffs, 1);
  EXPECT_EQ(c->protocol.RunCount, 1);
  EXPECT_TRUE(StoredBelongToModel(*c).same);
}

// A singular system, or a step that is not finite, keeps the model of the
// last good solve and tells the main menu that no synthetics exist.
TEST(Run, ASingularOrNonFiniteStepKeepsTheLastGoodModel) {
  const Refusal failures[] = {
      // An azimuth of a distance offset of 0 has no effect on any seismogram.
      {"singular", [](ChainCommon& c) { c.sources(1).AdjustmentMultipliers(7) = 1; },
       kSingularMatrix, true},
      {"not finite",
       [](ChainCommon& c) {
         std::vector<float> x = Samples(c, 3, 0);
         x[static_cast<std::size_t>(c.seis(3).Po2 + 10)] = std::nanf("");
         (void)GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 0, 3, x);
       },
       kSingularMatrix, true},
  };
  for (const Refusal& f : failures) {
    auto c = Recoverable();
    f.spoil(*c);
    c->protocol.RunCount = 3;
    const Array1<Source, kMaxSources> before = c->sources;
    Recorder recorder;
    EXPECT_EQ(Iterate(*c, 8, recorder).end, RunEnd::Singular) << f.what;
    EXPECT_EQ(c->protocol.RunCount, 0) << f.what;
    EXPECT_TRUE(c->sources == before) << f.what;
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.back(), f.message) << f.what;
  }
}

TEST(Run, ANegativeArrivalEndsTheRunWithoutSynthetics) {
  auto c = Recoverable();
  c->sources(1).SourceParams(5) = -30;
  c->protocol.RunCount = 2;
  Recorder recorder;
  EXPECT_EQ(Iterate(*c, 1, recorder).end, RunEnd::NegativeArrival);
  EXPECT_EQ(c->protocol.RunCount, 0);
  EXPECT_EQ(recorder.messages.back(), kNegativeArrival);
}

// One iteration without errors only forms and stores the synthetics; the
// errors and variances of an earlier solve are no figures of this model.
TEST(Run, OneIterationWithoutErrorsStoresSyntheticsOnly) {
  auto c = Recoverable();
  c->inversion.WeightedVariance = 7;
  c->inversion.LastRunSolved = true;
  c->sources(1).MechanismErrors(1) = 2;
  c->sources(1).MomentError = 1e17f;
  const Array1<Source, kMaxSources> before = c->sources;
  Recorder recorder;
  EXPECT_EQ(Iterate(*c, 1, recorder).end, RunEnd::Completed);
  EXPECT_FALSE(c->inversion.LastRunSolved);
  EXPECT_EQ(c->inversion.WeightedVariance, 0);
  EXPECT_EQ(c->sources(1).MechanismErrors(1), 0);
  EXPECT_EQ(c->sources(1).MomentError, 0);
  c->sources(1).MechanismErrors(1) = 2;
  c->sources(1).MomentError = 1e17f;
  EXPECT_TRUE(c->sources == before);
  EXPECT_EQ(c->protocol.RunCount, 1);
  EXPECT_TRUE(StoredBelongToModel(*c).same);
}

// A time function whose step would turn an element negative, under
// positivity: its observed third element is negative, the model's is not.
std::unique_ptr<ChainCommon> ClippedOnEveryStep() {
  auto c = MakeProblem(RingOfStations());
  Source& src = c->sources(1);
  const float truth[3] = {0.6f, 0.6f, -0.2f};
  for (int e = 1; e <= 3; ++e) src.Atau(e) = truth[e - 1];
  ObserveModel(*c, 0.02);
  for (int e = 1; e <= 3; ++e) src.Atau(e) = 1.0f / 3;
  c->inversion.StfPositivity = true;
  c->inversion.SingleIterationErrors = true;
  return c;
}

// Positivity clips the amplitudes of the step that is applied. A last pass
// applies none: the model keeps its time function, and the synthetics it
// stores are those of the model shown, whose errors it gives.
TEST(Run, AClippedLastPassLeavesTheModelAndItsSynthetics) {
  auto c = ClippedOnEveryStep();
  const Array1<Source, kMaxSources> start = c->sources;
  Recorder recorder;
  ASSERT_EQ(Iterate(*c, 1, recorder).end, RunEnd::Completed);
  const Source& src = c->sources(1);
  for (int e = 1; e <= 3; ++e) EXPECT_EQ(src.Atau(e), start(1).Atau(e)) << e;
  EXPECT_EQ(src.Moment, start(1).Moment);
  EXPECT_TRUE(c->inversion.LastRunSolved);
  EXPECT_GT(src.AtauError(1), 0);
  const SyntheticsMatch match = StoredBelongToModel(*c);
  EXPECT_TRUE(match.same) << match.where;
}

// A grid of single solved iterations: each point starts from the model
// that the clipped one before it left, and solves.
TEST(Run, AGridPointAfterAClippedOneSolves) {
  auto c = ClippedOnEveryStep();
  Source& src = c->sources(1);
  src.VaryList = "H";
  src.VaryBegin(1) = 14;
  src.VaryEnd(1) = 16;
  src.VaryStep(1) = 1;
  src.AdjustmentMultipliers(4) = -1;
  Recorder recorder;
  const RunResult result = Iterate(*c, 1, recorder);
  EXPECT_EQ(result.end, RunEnd::Completed);
  EXPECT_EQ(c->protocol.RunCount, 3);
  ASSERT_EQ(recorder.log.size(), 3u);
  for (const std::string& block : recorder.log) {
    EXPECT_EQ(block.find(kVaryLogUnsolved), std::string::npos) << block;
  }
  for (int e = 1; e <= 3; ++e) EXPECT_FLOAT_EQ(src.Atau(e), 1.0f / 3) << e;
  EXPECT_TRUE(StoredBelongToModel(*c).same);

  // Without errors a point solves nothing: its block says so.
  auto unsolved = ClippedOnEveryStep();
  unsolved->sources(1) = src;
  unsolved->inversion.SingleIterationErrors = false;
  Recorder quiet;
  ASSERT_EQ(Iterate(*unsolved, 1, quiet).end, RunEnd::Completed);
  ASSERT_EQ(quiet.log.size(), 3u);
  for (const std::string& block : quiet.log) {
    EXPECT_NE(block.find(kVaryLogUnsolved), std::string::npos) << block;
  }
  EXPECT_EQ(quiet.messages.back(), "Minimum R/D%: no step was solved");
  EXPECT_FALSE(unsolved->inversion.LastRunSolved);
}

// With two categories in an iteration each starts its sums afresh: the data
// variance does not depend on which parameters are free, and the variances
// of the second category are those of the model it forms, after the first
// category has updated the STF.
TEST(Run, EachCategoryStartsItsSumsAfresh) {
  auto c = Recoverable();
  c->inversion.SingleIterationErrors = true;
  Recorder recorder;
  ASSERT_EQ(Iterate(*c, 1, recorder).end, RunEnd::Completed);
  const float doubleCouple = c->inversion.DataVariance;
  const float pdt1 = c->pdt(1).PdtDataVariance, pdt2 = c->pdt(2).PdtDataVariance;
  EXPECT_GT(doubleCouple, 0);

  auto t = Recoverable();
  t->inversion.SingleIterationErrors = true;
  t->inversion.MomentTensorMode = true;
  Source& src = t->sources(1);
  for (int k = 8; k <= 13; ++k) src.SourceParams(k) = k == 11 ? 1.0f : 0.1f;
  for (int k = 8; k <= 13; ++k) src.AdjustmentMultipliers(k) = 1;
  const std::vector<float> before(src.Atau.begin(), src.Atau.begin() + 3);
  ASSERT_EQ(Iterate(*t, 1, recorder).end, RunEnd::Completed);  // categories 2 and 3
  EXPECT_NE(std::vector<float>(src.Atau.begin(), src.Atau.begin() + 3), before);
  EXPECT_FLOAT_EQ(t->inversion.DataVariance, doubleCouple);
  EXPECT_FLOAT_EQ(t->pdt(1).PdtDataVariance, pdt1);
  EXPECT_FLOAT_EQ(t->pdt(2).PdtDataVariance, pdt2);

  auto fixedStf = std::make_unique<ChainCommon>(*t);  // the model that category 3 saw
  fixedStf->sources(1).StfMultiplier = 0;             // category 3 alone
  ASSERT_EQ(Iterate(*fixedStf, 1, recorder).end, RunEnd::Completed);
  EXPECT_FLOAT_EQ(fixedStf->inversion.DataVariance, doubleCouple);
  EXPECT_FLOAT_EQ(fixedStf->inversion.WeightedVariance, t->inversion.WeightedVariance);
  EXPECT_FLOAT_EQ(fixedStf->inversion.UnweightedVariance, t->inversion.UnweightedVariance);
}

// A negative moment is one source turned over, for every seismogram alike,
// and the stored mechanism says so.
TEST(Run, ANegativeMomentTurnsTheMechanismForEverySeismogram) {
  for (const bool tensor : {false, true}) {
    auto c = MakeProblem(RingOfStations());
    c->inversion.MomentTensorMode = tensor;
    for (int k = 8; k <= 13; ++k) c->sources(1).SourceParams(k) = k == 11 ? 0.9f : 0.2f;
    RunObserver quiet;
    (void)Iterate(*c, 1, quiet);
    std::vector<std::vector<float>> positive;
    for (int i = 1; i <= c->data.StationCount; ++i) positive.push_back(Samples(*c, i, 1));
    const Source before = c->sources(1);
    c->sources(1).Moment = -before.Moment;
    (void)Iterate(*c, 1, quiet);
    for (int i = 1; i <= c->data.StationCount; ++i) {
      const std::vector<float> turned = Samples(*c, i, 1);
      for (std::size_t k = 0; k < turned.size(); ++k) {
        ASSERT_NEAR(turned[k], -positive[static_cast<std::size_t>(i - 1)][k],
                    1e-6f * (1 + std::fabs(turned[k])))
            << (tensor ? "tensor" : "double couple") << " seismogram " << i;
      }
    }
    const Source& after = c->sources(1);
    EXPECT_EQ(after.Moment, before.Moment);
    if (tensor) {
      for (int k = 8; k <= 13; ++k) EXPECT_EQ(after.SourceParams(k), -before.SourceParams(k));
    } else {
      EXPECT_NEAR(Deg(after.SourceParams(3)), Deg(before.SourceParams(3)) + 180, 1e-4);
    }
  }
}

// Each grid point runs all its iterations with a fresh variance test, the
// log gets one block per point and the minimum after the last, and the
// model stays at the last point, whose synthetics are stored.
TEST(Run, AGridOfDepthsRunsEveryPointInFull) {
  auto c = MakeProblem(RingOfStations());
  ObserveModel(*c, 0.02);
  Source& src = c->sources(1);
  src.VaryList = "H";
  src.VaryBegin(1) = 14;
  src.VaryEnd(1) = 16;
  src.VaryStep(1) = 1;
  src.AdjustmentMultipliers(4) = -1;       // a varied parameter is fixed in the inversion
  c->inversion.MinVarianceDecrease = 200;  // every second iteration calls for a last pass
  Recorder recorder;
  const RunResult result = Iterate(*c, 3, recorder);
  EXPECT_EQ(result.end, RunEnd::Completed);
  EXPECT_EQ(result.stepCount, 3);
  EXPECT_EQ(recorder.iterations, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
  ASSERT_EQ(recorder.log.size(), 3u);
  EXPECT_EQ(recorder.log[0].find("* (3 steps of 3 iterations/step)    01-02-2026   12:00:00\n"),
            0u);
  EXPECT_EQ(recorder.log[1].find("Minimum"), std::string::npos);
  EXPECT_NE(recorder.log[2].find("Minimum R/D% of "), std::string::npos);
  EXPECT_NE(std::find(recorder.messages.begin(), recorder.messages.end(),
                      "On variable range step 3 of 3"),
            recorder.messages.end());
  EXPECT_EQ(recorder.messages.back().find("Minimum R/D% of "), 0u);
  EXPECT_FLOAT_EQ(src.SourceParams(4), 16);
  EXPECT_EQ(c->protocol.RunCount, 3);
  EXPECT_TRUE(StoredBelongToModel(*c).same);
}

}  // namespace
}  // namespace krv
