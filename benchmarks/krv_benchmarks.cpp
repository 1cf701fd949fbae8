// The speed of the inversion chain on the case files. Each figure stands
// beside a floor measured in the same run: reading the two files of
// largest and forming its normal equations once, the least that any way of
// inverting those data must do. The counter "floors" is a benchmark's mean
// time over the floor's median.
//
// The times are wall-clock times of what the user waits for: screens and key
// polls of the script console included, files written as the programs write
// them.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

#include "benchmarks/bench_case.h"
#include "formats/inv_file.h"
#include "formats/prm_file.h"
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

double FloorSeconds() {
  static const double floor = [] {
    std::vector<double> times;
    for (int k = 0; k < 31; ++k) {
      const Clock::time_point start = Clock::now();
      Floor();
      times.push_back(SecondsSince(start));
    }
    std::nth_element(times.begin(), times.begin() + 15, times.end());
    return times[15];
  }();
  return floor;
}

// Times `run` after an untimed `prepare` in each iteration.
void Measure(benchmark::State& state, const std::function<void()>& prepare,
             const std::function<void()>& run) {
  const double floor = FloorSeconds();
  double total = 0;
  for (auto _ : state) {
    prepare();
    const Clock::time_point start = Clock::now();
    run();
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.counters["floors"] = total / static_cast<double>(state.iterations()) / floor;
}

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

// The same keys typed at the set-up program, from I to the hand-over.
void BM_SetUpByKeys(benchmark::State& state) {
  static const int notes = SetUpByCalls(*LaunchedCommon(), "largest");
  const std::string keys =
      "ilargest\rr\r\r" + std::string(static_cast<std::size_t>(notes), '\r') + "c";
  std::unique_ptr<ChainCommon> common;
  Measure(
      state, [&] { common = LaunchedCommon(); },
      [&] {
        Expect(RunChainSteps(*common, ChainProgram::KrvMain, ChainProgram::KrvMen1, keys),
               "the set-up");
      });
}

// Eight iterations typed at KRVIT, its screens and polls included, from
// the state the main menu hands over; `grid` depth points when above 0.
void Iterate(benchmark::State& state, const std::string& prefix, int grid) {
  const std::unique_ptr<ChainCommon> ready = ReadyToIterate(prefix);
  auto common = std::make_unique<ChainCommon>();
  Measure(
      state,
      [&] {
        *common = *ready;
        if (grid > 0) SetDepthGrid(*common, grid);
        (void)files::RemoveFile("KRVVARY.LOG");
      },
      [&] {
        Expect(RunChainSteps(*common, ChainProgram::KrvIt, ChainProgram::KrvMen1, "8\r"),
               "the inversion");
      });
}

void BM_Iterations(benchmark::State& state) { Iterate(state, "largest", 0); }

void BM_DepthGrid(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  Iterate(state, "krvtest", points);
  state.SetComplexityN(points);
}

// Banner to quit in this process: KRV, set-up, main menu, 8 iterations, quit.
void BM_WholeProcess(benchmark::State& state) {
  static const int notes = SetUpByCalls(*LaunchedCommon(), "largest");
  const std::string keys = WholeProcessKeys("largest", notes);
  Measure(
      state, [] {},
      [&] {
        ChainCommon common;
        Expect(RunChainSteps(common, ChainProgram::Krv, ChainProgram::End, keys),
               "the whole process");
      });
}

// The built krv with the same keys piped in; the counter MB is the largest
// resident set of any of its runs.
void BM_WholeProgram(benchmark::State& state) {
  static const int notes = SetUpByCalls(*LaunchedCommon(), "largest");
  const std::string keys = WholeProcessKeys("largest", notes);
  const std::string program = std::string(KRV_BIN_DIR) + "/krv";
  std::vector<std::string> env{"KRV_DISPLAY=pipe"};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  long largestKb = 0;
  Measure(
      state, [] {},
      [&] {
        int in[2];
        if (::pipe(in) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);  // O_WRONLY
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
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        largestKb = std::max(largestKb, usage.ru_maxrss);
        Expect(WIFEXITED(status) ? WEXITSTATUS(status) : -1, "krv");
      });
  state.counters["MB"] = static_cast<double>(largestKb) / 1024;
}

// Scaling: largest cut to fewer seismograms, or to fewer samples of each.
void SetUpScaled(benchmark::State& state, int seismograms, int samples, int n) {
  SetUp(state, WriteScaledLargest(seismograms, samples));
  state.SetComplexityN(n);
}
void IterateScaled(benchmark::State& state, int seismograms, int samples, int n) {
  Iterate(state, WriteScaledLargest(seismograms, samples), 0);
  state.SetComplexityN(n);
}
int Range(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BM_SetUpSeismograms(benchmark::State& state) {
  SetUpScaled(state, Range(state), 640, Range(state));
}
void BM_IterationsSeismograms(benchmark::State& state) {
  IterateScaled(state, Range(state), 640, Range(state));
}
void BM_SetUpSamples(benchmark::State& state) {
  SetUpScaled(state, 50, Range(state), Range(state));
}
void BM_IterationsSamples(benchmark::State& state) {
  IterateScaled(state, 50, Range(state), Range(state));
}

constexpr auto kMs = benchmark::kMillisecond;

BENCHMARK(BM_Floor)->UseManualTime()->Unit(kMs);
BENCHMARK(BM_SetUp)->UseManualTime()->Unit(kMs);
BENCHMARK(BM_SetUpByKeys)->UseManualTime()->Unit(kMs);
BENCHMARK(BM_Iterations)->UseManualTime()->Unit(kMs);
BENCHMARK(BM_DepthGrid)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->ArgName("points")
    ->Complexity(benchmark::oN)
    ->UseManualTime()
    ->Unit(kMs);
BENCHMARK(BM_WholeProcess)->UseManualTime()->Unit(kMs);
BENCHMARK(BM_WholeProgram)->UseManualTime()->Unit(kMs);
BENCHMARK(BM_SetUpSeismograms)
    ->DenseRange(10, 50, 10)
    ->ArgName("seismograms")
    ->Complexity(benchmark::oN)
    ->UseManualTime()
    ->Unit(kMs);
BENCHMARK(BM_IterationsSeismograms)
    ->DenseRange(10, 50, 10)
    ->ArgName("seismograms")
    ->Complexity(benchmark::oN)
    ->UseManualTime()
    ->Unit(kMs);
BENCHMARK(BM_SetUpSamples)
    ->Arg(320)
    ->Arg(640)
    ->Arg(1280)
    ->Arg(2560)
    ->ArgName("samples")
    ->Complexity(benchmark::oN)
    ->UseManualTime()
    ->Unit(kMs);
BENCHMARK(BM_IterationsSamples)
    ->Arg(320)
    ->Arg(640)
    ->Arg(1280)
    ->Arg(2560)
    ->ArgName("samples")
    ->Complexity(benchmark::oN)
    ->UseManualTime()
    ->Unit(kMs);

}  // namespace
}  // namespace krv::bench

BENCHMARK_MAIN();
