/*
 * Gives the benchmarks a folder of their own, and a common block brought to the state in which a
 * timed step starts. A block passes through the launcher, then the set-up made by direct calls,
 * then the main menu; ReadyToIterate strings these together on a fresh block. The chain programs
 * share nothing here but that block and the current folder, since each run of them gets a new
 * scripted console. Case files are opened by bare name, so Workplace must have moved the process
 * into the working folder first. A refusal becomes a runtime_error.
 */
#include "benchmarks/bench_case.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "inversion/standard_routines.h"
#include "launcher/krv.h"
#include "mainmenu/main_menu.h"
#include "platform/console.h"
#include "platform/files.h"
#include "setup/data_reader.h"
#include "setup/krvmain.h"
#include "setup/parameter_reader.h"
#include "setup/setup_flow.h"
#include "setup/setup_rules.h"

namespace krv::bench {
namespace fs = std::filesystem;

namespace {

// Turns a refused Status into an exception, so that a sequence of calls stops at the first failure
// with its message.
void Check(const Status& s) {
  if (!s) throw std::runtime_error(s.message());
}

std::vector<std::string> Lines(const std::string& name) {
  std::vector<std::string> lines;
  Check(files::ReadLines(name, lines));
  return lines;
}

// Stands in for the user during the computation: it never stops, confirms every question and drops
// what would be shown. A message throws instead, so a refusal cannot pass unnoticed in a timed
// run.
FlowHooks SilentHooks() {
  FlowHooks h;
  h.Stop = [] { return false; };
  h.Show = [](std::string_view, int, int) {};
  h.Confirm = [](const std::string&) { return true; };
  h.Notice = [](const std::string&) {};
  h.Message = [](const std::string& m) { throw std::runtime_error(m); };
  h.AskRupture = [](int, const Rupture&) { return std::optional<Rupture>(); };
  return h;
}

// Free memory as the programs see it on this machine.
long HostFreeMemory() {
  // Taken once and kept, so that every set-up in the process works with the same figure.
  static const long free =
      Console(MakeScriptFrontEnd(""), std::make_unique<SystemClock>()).FreeMemory();
  return free;
}

using ChainStep = ChainProgram (*)(Console&, ChainCommon&);

ChainStep StepOf(ChainProgram program) {
  switch (program) {
    case ChainProgram::Krv: return KrvStartUp;
    case ChainProgram::KrvMain: return RunKrvMain;
    case ChainProgram::KrvMen1: return RunKrvMen1;
    case ChainProgram::KrvIt: return RunKrvIt;
    default: throw std::runtime_error("no such chain program here");
  }
}

// A sample position (from 1) on an interval `ratio` times finer.
int Finer(int position, double ratio) {
  // Position 1 stays 1 at every ratio, because only the distance from it is scaled: position 11
  // becomes 21 at ratio 2 and 6 at ratio 0.5.
  return static_cast<int>(std::lround((position - 1) * ratio)) + 1;
}

// The trace on an interval `ratio` times finer, by linear interpolation,
// with its pick and the station's window on the new interval.
void Resample(InvTrace& trace, PrmStation& station, double ratio) {
  // The old samples are moved out first, because the loop below reads them while it fills the
  // resized trace. It interpolates between neighbours, so the trace needs at least two samples.
  const std::vector<float> old = std::move(trace.Samples);
  const auto last = static_cast<double>(old.size() - 1);
  trace.Samples.resize(
      static_cast<std::size_t>(std::lround(static_cast<double>(old.size()) * ratio)));
  float peak = 0;
  for (std::size_t j = 0; j < trace.Samples.size(); ++j) {
    // The cap holds the last value where the new trace runs past the old one. From 640 to 1280
    // samples, j = 1279 gives 639.5, capped to 639; k is then 638 and the weight 1, so old[639] is
    // taken and nothing beyond it is read.
    const double x = std::min(static_cast<double>(j) / ratio, last);
    const auto k = static_cast<std::size_t>(std::min(std::floor(x), last - 1));
    const double w = x - static_cast<double>(k);
    trace.Samples[j] = static_cast<float>((1 - w) * old[k] + w * old[k + 1]);
    peak = std::max(peak, std::fabs(trace.Samples[j]));
  }
  trace.Peak = std::round(peak);
  // The interval shrinks as the sample count grows, which keeps the stretch of time the same.
  trace.SampleInterval = static_cast<float>(trace.SampleInterval / ratio);
  trace.PickSample = Finer(trace.PickSample, ratio);
  station.Po1 = Finer(station.Po1, ratio);
  station.Po2 = Finer(station.Po2, ratio);
  // A length is a count, not a position from 1, so it is scaled directly: 100 becomes 200 at ratio
  // 2.
  station.WindowLength = static_cast<int>(std::lround(station.WindowLength * ratio));
}

// The folder of this run, removed when the run ends.
const fs::path& Top() {
  // The process id in the name keeps runs that go on at the same time apart.
  static const fs::path top =
      fs::temp_directory_path() / ("krv-benchmarks-" + std::to_string(::getpid()));
  return top;
}

}  // namespace

const std::string& Workplace() {
  static const std::string work = [] {
    // Top must be called before atexit below: its static path is then destroyed only after the
    // exit handler has used it.
    const fs::path& top = Top();
    fs::remove_all(top);
    // The process leaves the folder before deleting it, and the error codes keep a failed removal
    // from throwing during exit.
    std::atexit([] {
      std::error_code ignored;
      fs::current_path(fs::temp_directory_path(), ignored);
      fs::remove_all(Top(), ignored);
    });
    fs::create_directories(top / "root" / "tmp");
    fs::create_directories(top / "work");
    Check(files::ReplaceFile((top / "root" / "krv.set").string(),
                             std::string(KRV_BIN_DIR) + "/\n" + (top / "root" / "tmp").string() +
                                 "/\n 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3\n1\n"));
    for (const char* name : {"largest", "krvtest"}) {
      for (const char* ext : {".prm", ".inv"}) {
        // copy_file throws when its target exists; the remove_all above has cleared what an
        // earlier run with the same process id may have left.
        fs::copy_file(fs::path(KRV_CASES) / (std::string(name) + ext),
                      top / "work" / (std::string(name) + ext));
      }
    }
    ::setenv("KRV_ROOT", (top / "root").c_str(), 1);
    // This holds for the whole process: relative names used from here on resolve in the working
    // folder.
    fs::current_path(top / "work");
    return (top / "work").string();
  }();
  return work;
}

std::unique_ptr<ChainCommon> LaunchedCommon() {
  // Called for its effects: KRV_ROOT must point at the new folder before the launcher runs.
  Workplace();
  auto common = std::make_unique<ChainCommon>();
  if (RunChainSteps(*common, ChainProgram::Krv, ChainProgram::KrvMain, " ") != 0) {
    throw std::runtime_error("the launcher did not hand over");
  }
  return common;
}

// The order matters: the prefix is marked as new, the parameter file is read into the block, then
// the data file, and only then are the responses computed from both.
int SetUpByCalls(ChainCommon& c, const std::string& prefix) {
  // Key I.
  c.data.IoPrefix = prefix;
  c.protocol.NewPrefix = true;
  c.protocol.PrmRead = false;
  c.stores.SampleStoreSize = kDefaultSampleStoreSize;
  SetSourceTop(c.crust);
  // Key R.
  const std::string prm = prefix + ".prm", inv = prefix + ".inv";
  Check(ReadParameterLines(Lines(prm), prm, c));
  AfterParameterRead(c);
  // The reading hook takes a name as it stands and hands it back as resolved, without asking for
  // another.
  const DataReadHooks hooks{
      [] { return false; },
      [](std::string_view name, std::string& resolved, std::vector<std::string>& lines) {
        resolved = std::string(name);
        return files::ReadLines(name, lines);
      },
      {}};
  const DataReadResult read =
      LoadDataFile(Lines(inv), inv, files::FileLength(inv).value_or(0), HostFreeMemory(), hooks, c);
  Check(read.Outcome);
  SetSourceTop(c.crust);
  // Key C.
  TakeSourceLayer(c.crust);
  ResponseDebug debug;
  const ContinueResult r = ComputeForHandOver(c, HostFreeMemory(), SilentHooks(), debug);
  if (r.Memory.Result != MemoryCheck::Verdict::kFits) throw std::runtime_error("memory");
  Check(r.Flow.Outcome);
  // Catches a flow that carries no refusal in its Outcome and still did not end well.
  if (!r.Flow.ok()) throw std::runtime_error("set-up did not end well");
  const std::vector<std::string> texts = debug.Take();
  // These are views into texts, which must therefore live until the file is written.
  const std::vector<std::string_view> pieces(texts.begin(), texts.end());
  Check(files::ReplaceFile("kriresp.dbg", pieces, false));
  return static_cast<int>(read.Notes.size());
}

int RunChainSteps(ChainCommon& common, ChainProgram first, ChainProgram last,
                  const std::string& keys) {
  Console console(MakeScriptFrontEnd(keys), std::make_unique<SystemClock>());
  try {
    // The test comes before the step, so `last` itself is not run, and nothing runs when `first`
    // equals it. Reaching End also returns 0.
    for (ChainProgram p = first; p != last && p != ChainProgram::End;) {
      p = StepOf(p)(console, common);
    }
  } catch (const ProgramExit& exit) {
    // A program that ends by ProgramExit ends the chain with its own status, so an exit with
    // status 0 counts as success.
    return exit.status;
  }
  return 0;
}

std::unique_ptr<ChainCommon> ReadyToIterate(const std::string& prefix) {
  std::unique_ptr<ChainCommon> common = LaunchedCommon();
  SetUpByCalls(*common, prefix);
  if (RunChainSteps(*common, ChainProgram::KrvMen1, ChainProgram::KrvIt, "i") != 0) {
    throw std::runtime_error("the main menu did not hand over");
  }
  return common;
}

void SetDepthGrid(ChainCommon& common, int points) {
  Source& s = common.sources(1);
  s.VaryList = "H";
  s.VaryBegin(1) = 5.0f;
  // Both ends count as points: 25 points need 24 steps and end at 7.4.
  s.VaryEnd(1) = 5.0f + 0.1f * static_cast<float>(points - 1);
  s.VaryStep(1) = 0.1f;
  // The sign is forced rather than flipped, so a second call on the same block leaves it negative.
  s.AdjustmentMultipliers(4) = -std::fabs(s.AdjustmentMultipliers(4));
}

std::string WriteScaledLargest(int seismograms, int samples) {
  Workplace();
  InvFile inv;
  PrmFile prm;
  Check(ReadInvFile(Lines("largest.inv"), "largest.inv", inv));
  Check(ReadPrmFile(Lines("largest.prm"), "largest.prm", prm));
  // Traces and stations are paired by index and must be cut to the same number. That number may
  // not exceed what largest holds, since an added trace would have no samples to resample.
  inv.Traces.resize(static_cast<std::size_t>(seismograms));
  prm.Stations.resize(static_cast<std::size_t>(seismograms));
  for (std::size_t i = 0; i < inv.Traces.size(); ++i) {
    InvTrace& t = inv.Traces[i];
    Resample(t, prm.Stations[i],
             static_cast<double>(samples) / static_cast<double>(t.Samples.size()));
  }
  // The name carries both sizes, such as s10n640, so cases of different sizes do not overwrite
  // each other.
  std::string prefix = "s" + std::to_string(seismograms) + "n" + std::to_string(samples);
  std::string text;
  Check(WriteInvFile(inv, 6, text));
  Check(files::ReplaceFile(prefix + ".inv", text, false));
  text.clear();
  Check(WritePrmFile(prm, text));
  Check(files::ReplaceFile(prefix + ".prm", text, false));
  return prefix;
}

// The blank passes the launcher; i, the prefix, r, the returns and c drive the set-up; i leaves
// the main menu; 8 and a return start the iterations; q and y quit. readNotes must be the number
// SetUpByCalls returned for this case, or the keys after the notes reach the wrong prompt.
std::string WholeProcessKeys(const std::string& prefix, int readNotes) {
  return " i" + prefix + "\rr\r\r" + std::string(static_cast<std::size_t>(readNotes), '\r') +
         "ci8\rqy";
}

}  // namespace krv::bench
