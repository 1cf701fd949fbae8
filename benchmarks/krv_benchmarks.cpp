// The speed of the inversion chain on the case files. Each figure stands
// beside a floor measured in the same run: reading the two files of
// largest and forming its normal equations once, which any inversion of
// those data does at the least. The counter "floors" is a benchmark's time
// over the floor's, the floor timed after each of its iterations.
//
// The times are wall-clock times of what the user waits for: screens and key
// polls of the script console included, files written as the programs write
// them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>

#include "benchmarks/bench_case.h"
#include "formats/inv_file.h"
#include "formats/prm_file.h"
#include "inversion/inversion_run.h"
#include "inversion/least_squares.h"
#include "inversion/misfit.h"
#include "inversion/standard_routines.h"
#include "inversion/synthetics.h"
#include "platform/files.h"

extern char** environ;

namespace krv::bench {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// What the normal equations of one seismogram are formed from.
struct NormalInput {
  ColumnMatrix partial;
  std::vector<ShiftedColumns> runs;
  int nData = 0;
  std::vector<float> residual;
  double scale = 0;
};

// The partials and weighted residuals of every seismogram at the starting
// model of the first iteration, as the run forms them before it sums.
std::vector<NormalInput> NormalInputs(ChainCommon& c, int& parameters) {
  InversionModel model = ModelOf(c);
  const InversionRoutines routines = StandardRoutines();
  const ParameterNumbering numbering =
      NumberParameters(c.sources, c.inversion.SourceCount, c.inversion.MomentTensorMode);
  const PassFlags flags{kJointCategory, numbering.FirstCategory,     numbering.LastCategory, false,
                        true,           c.sources(1).SourceParams(4)};
  parameters = numbering.FreeCount(kJointCategory);
  std::vector<NormalInput> inputs;
  MisfitSums sums;
  SeismogramWork work;
  for (int i = 1; i <= c.data.StationCount; ++i) {
    const Seismogram& s = c.seis(i);
    if (!s.InUse || !TakesPart(s, false)) continue;
    if (FormSeismogram(model, routines, numbering, flags, i, work, [] { return false; }).end !=
        FormEnd::Formed) {
      throw std::runtime_error("a seismogram was not formed");
    }
    if (!work.Compared) continue;
    NormalInput in{work.Partial, work.ShiftedRuns, work.NData,
                   std::vector<float>(static_cast<std::size_t>(work.NData)), 0};
    const SeismogramFit fit =
        SeismogramMisfit(work.Synthetic, s.Magnification, work.Observed, s.SeismogramWeight,
                         c.inversion.AmplitudeMatching, Code(s.StationTypeCode), in.residual, sums);
    in.scale = static_cast<double>(s.Magnification) * s.SeismogramWeight / fit.norm;
    inputs.push_back(std::move(in));
  }
  return inputs;
}

// The floor: both files of largest read and parsed, and the normal
// equations formed once from partials made beforehand.
void Floor() {
  static int parameters = 0;
  static const std::vector<NormalInput> inputs =
      NormalInputs(*ReadyToIterate("largest"), parameters);
  std::vector<std::string> lines;
  PrmFile prm;
  InvFile inv;
  if (!files::ReadLines("largest.prm", lines) || !ReadPrmFile(lines, "largest.prm", prm) ||
      !files::ReadLines("largest.inv", lines) || !ReadInvFile(lines, "largest.inv", inv)) {
    throw std::runtime_error("largest does not read");
  }
  NormalSystem system;
  system.Reset(parameters);
  for (const NormalInput& in : inputs) {
    AccumulateNormalEquations(system, in.partial, in.nData, in.residual, in.scale, in.runs);
  }
  benchmark::DoNotOptimize(system.matrix.data());
}

// Times `run` after an untimed `prepare` in each iteration, and the floor
// after it, so that a load on the machine that comes and goes weighs on
// both alike; returns the mean time of `run`.
double Measure(benchmark::State& state, const std::function<void()>& prepare,
               const std::function<void()>& run) {
  Floor();  // makes its partials
  double total = 0, floor = 0;
  for (auto _ : state) {
    prepare();
    Clock::time_point start = Clock::now();
    run();
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    total += seconds;
    start = Clock::now();
    Floor();
    floor += SecondsSince(start);
  }
  state.counters["floors"] = total / floor;
  return total / static_cast<double>(state.iterations());
}

// The size of a scaling run.
int N(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void Expect(int status, const char* what) {
  if (status != 0) throw std::runtime_error(std::string(what) + " ended otherwise");
}

void BM_Floor(benchmark::State& state) {
  Measure(
      state, [] {}, Floor);
}

// Keys I, R and C of the set-up menu without its screens.
void SetUp(benchmark::State& state, const std::string& prefix) {
  std::unique_ptr<ChainCommon> common;
  Measure(
      state, [&] { common = LaunchedCommon(); }, [&] { SetUpByCalls(*common, prefix); });
}

void BM_SetUp(benchmark::State& state) { SetUp(state, "largest"); }

// The notes that reading largest shows, each waiting for a key.
int LargestNotes() {
  static const int notes = SetUpByCalls(*LaunchedCommon(), "largest");
  return notes;
}

// The same keys typed at the set-up program, from I to the hand-over.
void BM_SetUpByKeys(benchmark::State& state) {
  const std::string keys =
      "ilargest\rr\r\r" + std::string(static_cast<std::size_t>(LargestNotes()), '\r') + "c";
  std::unique_ptr<ChainCommon> common;
  Measure(
      state, [&] { common = LaunchedCommon(); },
      [&] {
        Expect(RunChainSteps(*common, ChainProgram::KrvMain, ChainProgram::KrvMen1, keys),
               "the set-up");
      });
}

// The iterations that a run of eight goes through, summed over the grid
// points: fewer than eight when the variance stops falling early.
int IterationsOf(const ChainCommon& ready) {
  struct Counter final : RunObserver {
    int count = 0;
    void IterationEnded(int /*iteration*/) override { ++count; }
  } counter;
  auto common = std::make_unique<ChainCommon>(ready);
  InversionModel model = ModelOf(*common);
  (void)RunInversion(model, common->protocol, 8, StandardRoutines(), counter);
  return counter.count;
}

// Eight iterations typed at KRVIT, its screens and polls included, from
// the state the main menu hands over; `grid` depth points when above 0.
// The counter ms/it is the time per iteration run.
void Iterate(benchmark::State& state, const std::string& prefix, int grid) {
  auto ready = ReadyToIterate(prefix);
  if (grid > 0) SetDepthGrid(*ready, grid);
  auto common = std::make_unique<ChainCommon>();
  const double mean = Measure(
      state,
      [&] {
        *common = *ready;
        (void)files::RemoveFile("KRVVARY.LOG");
      },
      [&] {
        Expect(RunChainSteps(*common, ChainProgram::KrvIt, ChainProgram::KrvMen1, "8\r"),
               "the inversion");
      });
  const int iterations = IterationsOf(*ready);
  state.counters["iterations"] = iterations;
  state.counters["ms/it"] = 1000 * mean / iterations;
}

void BM_Iterations(benchmark::State& state) { Iterate(state, "largest", 0); }

void BM_DepthGrid(benchmark::State& state) {
  Iterate(state, "krvtest", N(state));
  state.SetComplexityN(N(state));
}

// Banner to quit in this process: KRV, set-up, main menu, 8 iterations, quit.
void BM_WholeProcess(benchmark::State& state) {
  const std::string keys = WholeProcessKeys("largest", LargestNotes());
  Measure(
      state, [] {},
      [&] {
        auto common = std::make_unique<ChainCommon>();
        Expect(RunChainSteps(*common, ChainProgram::Krv, ChainProgram::End, keys),
               "the whole process");
      });
}

// The built krv with the same keys piped in. Its peak memory is measured
// with /usr/bin/time (README.md).
void BM_WholeProgram(benchmark::State& state) {
  const std::string keys = WholeProcessKeys("largest", LargestNotes());
  const std::string program = std::string(KRV_BIN_DIR) + "/krv";
  std::vector<std::string> env{"KRV_DISPLAY=pipe"};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  Measure(
      state, [] {},
      [&] {
        int in[2];
        if (::pipe(in) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        if (spawned != 0) throw std::runtime_error("cannot start " + program);
        if (::write(in[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
          throw std::runtime_error("keys not written");
        }
        ::close(in[1]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        Expect(WIFEXITED(status) ? WEXITSTATUS(status) : -1, "krv");
      });
}

// Scaling: the first N seismograms of largest, or all 50 resampled to N
// samples each.
void BM_SetUpSeismograms(benchmark::State& state) {
  SetUp(state, WriteScaledLargest(N(state), 640));
  state.SetComplexityN(N(state));
}
void BM_IterationsSeismograms(benchmark::State& state) {
  Iterate(state, WriteScaledLargest(N(state), 640), 0);
  state.SetComplexityN(N(state));
}
void BM_SetUpSamples(benchmark::State& state) {
  SetUp(state, WriteScaledLargest(50, N(state)));
  state.SetComplexityN(N(state));
}
void BM_IterationsSamples(benchmark::State& state) {
  Iterate(state, WriteScaledLargest(50, N(state)), 0);
  state.SetComplexityN(N(state));
}

// With repetitions, "min" is the figure least disturbed by other work on
// the machine.
benchmark::internal::Benchmark* Timed(const char* name, void (*run)(benchmark::State&)) {
  return benchmark::RegisterBenchmark(name, run)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
      });
}

// A scaling run: one benchmark per size, and the fit time = c N, whose RMS
// says how far from proportional the growth is.
void Scaling(const char* name, void (*run)(benchmark::State&),
             std::initializer_list<std::int64_t> sizes) {
  benchmark::internal::Benchmark* b = Timed(name, run)->Complexity(benchmark::oN);
  for (const std::int64_t n : sizes) b->Arg(n);
}

void Register() {
  Timed("Floor", BM_Floor);
  Timed("SetUp", BM_SetUp);
  Timed("SetUpByKeys", BM_SetUpByKeys);
  Timed("Iterations", BM_Iterations);
  Timed("WholeProcess", BM_WholeProcess);
  Timed("WholeProgram", BM_WholeProgram);
  Scaling("DepthGrid/points", BM_DepthGrid, {25, 50, 100});
  Scaling("SetUp/seismograms", BM_SetUpSeismograms, {10, 20, 30, 40, 50});
  Scaling("Iterations/seismograms", BM_IterationsSeismograms, {10, 20, 30, 40, 50});
  Scaling("SetUp/samples", BM_SetUpSamples, {320, 640, 1280});
  Scaling("Iterations/samples", BM_IterationsSamples, {320, 640, 1280});
}

}  // namespace
}  // namespace krv::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  krv::bench::Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
