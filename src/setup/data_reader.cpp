/*
 * Loads the seismograms of a data file into the common block. LoadDataFile parses the file, checks
 * the memory budget, lets a DataReader turn each trace into a seismogram record with scaled
 * samples, writes the response blocks and the traces that do not fit in memory to disk, and calls
 * Commit last. Results gather in a Loaded until then, so a refused file leaves the seismograms in
 * the common block as they were. Traces must be taken in file order, because offsets, component
 * indices and the split between memory and disk are running totals.
 */
#include "setup/data_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/helpers.h"
#include "formats/inv_file.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "setup/response_flow.h"
#include "setup/response_store.h"
#include "setup/sample_files.h"
#include "setup/setup_rules.h"
#include "setup/station_tables.h"

namespace krv {
namespace {

constexpr double kBytesPerSample = 11.25;
constexpr int kRecordOverhead = 83;
constexpr double kCountScale = 0.0001;  // file numbers to ground motion, times the gain
constexpr int kShColumnReserved = 31;   // a plot position the SH column keeps free

// Brings a code to four upper-case characters padded with blanks, so that "abc" and "ABC " compare
// equal and anything past the fourth character is ignored. The cast to unsigned char is needed
// because toupper is undefined for negative char values.
std::string Code4(std::string_view code) {
  std::string c(code.substr(0, std::min<std::size_t>(4, code.size())));
  c.resize(4, ' ');
  for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return c;
}

std::string Plain(double x) { return (x < 0 ? "" : " ") + FnStr(x); }

std::string NotRecognized(std::string_view stationLine) {
  return "Station " + FnMid(stationLine, 1, 4) + " PHASE or PDT not recognized   ";
}

// The phase and instrument digits of the line name no kind of seismogram.
bool NamesNoKind(std::string_view stationLine) {
  const int phase = RoundHalfEven(FnValAt(stationLine, 5, 1));
  const int instrument = RoundHalfEven(FnValAt(stationLine, 7, 1));
  return !InvTracePdt(static_cast<Phase>(phase), instrument).has_value();
}

// Seismogram i of the parameter file's table is the one of the data file:
// the same code and, where the table gives an instrument, the same phase
// and instrument (either as the data file gives it or as it was corrected
// from the response block).
bool MatchesTable(const ChainCommon& c, int i, std::string_view code, int phase, int instrument,
                  int correctedInstrument) {
  if (i > c.data.StationCount || Code4(code) != Code4(c.seis(i).StationName)) return false;
  const Seismogram& s = c.seis(i);
  if (s.InstrumentCode <= 0) return true;
  return static_cast<int>(s.PhaseCode) == phase &&
         (s.InstrumentCode == instrument || s.InstrumentCode == correctedInstrument);
}

std::string Mismatch(int i) {
  return ".PRM and .INV files do not match on station entry #" + Plain(i);
}

// What a successful read puts into the common block.
struct Loaded {
  Array1<Seismogram, kMaxSeismograms> seis;
  // Both vectors are 0-based in file order while seis is 1-based: seismogram i belongs to index i
  // - 1. Trace pushes to both at its very end, an empty vector of samples for a trace without
  // data, so they stay in step.
  std::vector<std::vector<ResponseBlock>> blocks;
  std::vector<std::vector<float>> observed;  // DataPoints values, or none without data
  int count = 0;
  int totalSamples = 0;
  int maxPoints = 0;
  int tracesInMemory = 0;
  float currentDt = 0;
};

// Good for one Read, which moves loaded_ away at its end. It holds references and views, so the
// common block, lines, file name, hooks and result must outlive it.
class DataReader {
 public:
  DataReader(const ChainCommon& c, std::span<const std::string> lines, std::string_view fileName,
             const DataReadHooks& hooks, DataReadResult& result)
      : c_(c), lines_(lines), file_(fileName), hooks_(hooks), result_(result) {
    // Starting from the present records lets fields set by a parameter file, such as the polarity,
    // survive; without one, Trace blanks each record first.
    loaded_.seis = c.seis;
    if (!c.protocol.PrmRead) slots_(2)(kShColumnReserved) = true;
  }

  Status Read(const InvFile& inv, const InvReadNotes& notes, int storeSize, Loaded& out);

 private:
  Status Trace(int i, const InvTrace& t, int stationLine);
  Status MatchStation(int i, const InvTrace& t, int instrument, int stationLine);
  Status RefuseLine(int stationLine, std::string_view what);
  void Layout(int i, int n, Seismogram& s);
  void DefineStation(const InvTrace& t, Seismogram& s);
  void TakeSamples(const InvTrace& t, const ResponseBlock* block, Seismogram& s,
                   std::vector<float>& observed);

  const ChainCommon& c_;
  std::span<const std::string> lines_;
  std::string_view file_;
  const DataReadHooks& hooks_;
  DataReadResult& result_;
  Loaded loaded_;
  Array1<Array1<bool, 40>, 2> slots_;
  // Running 1-based index of the next component: a P, an SH and a P seismogram, with 2, 1 and 2
  // components, start at 1, 3 and 4.
  int components_ = 1;
  int elemOffset_ = 0;
  int storeSize_ = 0;
  bool allFit_ = true;
};

Status DataReader::Read(const InvFile& inv, const InvReadNotes& notes, int storeSize, Loaded& out) {
  storeSize_ = storeSize;
  for (std::size_t k = 0; k < inv.Traces.size(); ++k) {
    if (hooks_.Stop && hooks_.Stop()) {
      result_.Interrupted = true;
      return Status::Fail("Reading interrupted");
    }
    if (hooks_.Seismogram) hooks_.Seismogram(static_cast<int>(k) + 1);
    if (Status s = Trace(static_cast<int>(k) + 1, inv.Traces[k], notes.StationLines[k]); !s) {
      return s;
    }
  }
  loaded_.count = static_cast<int>(inv.Traces.size());
  if (allFit_) loaded_.tracesInMemory = loaded_.count;
  out = std::move(loaded_);
  return Status::Ok();
}

// The line is shown with the refusal, which names the file and the line.
Status DataReader::RefuseLine(int stationLine, std::string_view what) {
  result_.RefusedLine = lines_[static_cast<std::size_t>(stationLine - 1)];
  return FaultAt({file_, stationLine}, what);
}

Status DataReader::MatchStation(int i, const InvTrace& t, int instrument, int stationLine) {
  if (!c_.protocol.PrmRead ||
      MatchesTable(c_, i, t.Station, static_cast<int>(t.PhaseCode), t.Instrument, instrument)) {
    return Status::Ok();
  }
  return RefuseLine(stationLine, Mismatch(i));
}

Status DataReader::Trace(int i, const InvTrace& t, int stationLine) {
  TextCursor text(std::string(file_), t.ResponseLines, stationLine + 1);
  ParsedResponse parsed = ParseInstrumentResponse(text, t.Keyword, {}, 1.0f, hooks_.Loader);
  if (!parsed.Outcome) {
    return Status::Fail(std::string(file_) + " line " + std::to_string(stationLine) +
                        ", response block of " + t.Station + ": " + parsed.Outcome.message());
  }
  const int word = FnPackCode(parsed.TypeCode, t.Motion);
  const PdtCheck check = CheckPdtDesignation(t.Instrument, word);
  // The match comes before the note and before the test of the kind, so a trace that fails both is
  // refused as a mismatch; LoadDataFile keeps the same order for a line that ReadInvFile refuses.
  if (Status s = MatchStation(i, t, check.InstrumentCode, stationLine); !s) return s;
  if (check.Changed) {
    result_.Notes.push_back("STA " + t.Station + " PHASE" + Plain(static_cast<int>(t.PhaseCode)) +
                            " PDT designation incorrect; changing");
  }

  Seismogram& s = loaded_.seis(i);
  if (!c_.protocol.PrmRead) {
    s = Seismogram{};
    s.StationName = t.Station;
    s.Polarity = 1;
  }
  s.PhaseCode = t.PhaseCode;
  s.InstrumentCode = check.InstrumentCode;
  const std::optional<Pdt> pdt = InvTracePdt(t.PhaseCode, s.InstrumentCode);
  if (!pdt) {
    return RefuseLine(stationLine,
                      NotRecognized(lines_[static_cast<std::size_t>(stationLine - 1)]));
  }
  s.StationTypeCode = *pdt;
  const PhaseDataKind& kind = c_.pdt(Code(*pdt));
  const float dt = t.SampleInterval > 0 ? t.SampleInterval : kind.PdtDefaultDt;
  // The default interval of the kind is tested as well as the one read. Writing !(dt > 0) also
  // catches NaN, and an infinite value fails the second test.
  if (!(dt > 0) || !std::isfinite(dt)) {
    return Status::Fail(std::string(file_) + " line " + std::to_string(stationLine) +
                        ": sample interval " + FnStr(dt) + " cannot be used");
  }
  s.Distance = t.Distance;
  s.Azimuth = t.Azimuth;
  s.ArrivalOffset = t.StartTime;
  s.WindowTime = t.PredictedArrival;
  s.HighPass = t.HighPass;
  s.LowPass = t.LowPass;
  s.SampleInterval = dt;
  loaded_.currentDt = dt;
  s.DataTypeFlags = word;
  // TakeSamples may replace Gain and RespValue; the AsRead copies keep what the file gave.
  s.Gain = s.GainAsRead = t.Gain;
  s.RespValue = s.RespValueAsRead = parsed.ResponseGain;
  s.RespIntA = parsed.ZeroCount;
  s.RespIntB = parsed.PoleCount;
  if (!c_.protocol.PrmRead || s.Magnification == 0) s.Magnification = kind.PdtMagnification;

  // Order matters from here: Layout sets NoData and DataPoints, DefineStation bounds the window by
  // them, ClampStationWindow adjusts the record, and TakeSamples then scans the window for the
  // peak.
  Layout(i, static_cast<int>(t.Samples.size()), s);
  if (!c_.protocol.PrmRead) DefineStation(t, s);
  ClampStationWindow(s);
  if (s.WindowTime <= 0) s.WindowTime = static_cast<float>((s.Po1 - 1) * static_cast<double>(dt));
  std::vector<float> observed;
  TakeSamples(t, ResolvedBlock(parsed.Blocks), s, observed);
  loaded_.observed.push_back(std::move(observed));
  loaded_.blocks.push_back(std::move(parsed.Blocks));
  return Status::Ok();
}

void DataReader::Layout(int i, int n, Seismogram& s) {
  const PhaseDataKind& kind = c_.pdt(Code(s.StationTypeCode));
  s.ComponentIndex = components_;
  const int components = PdtIsP(Code(s.StationTypeCode)) ? 2 : 1;
  components_ += components;
  const int length = PointsOf(kind.PdtSeisLength, s.SampleInterval);
  s.NoData = n == 0;
  s.DataPoints = s.NoData ? std::max(length, 1) : std::min(n, kMaxTracePoints);
  loaded_.maxPoints = std::max(loaded_.maxPoints, s.DataPoints);
  s.SynthPoints = std::min(s.DataPoints, length);
  // Offsets count observed samples alone. The sample store holds a synthetic of equal length
  // behind each trace, hence the factor 2 wherever an offset addresses it.
  s.StoreOffset = loaded_.totalSamples;
  loaded_.totalSamples += s.DataPoints;
  s.DataPointsCopy = s.DataPoints;
  s.ElemStoreOffset = elemOffset_;
  elemOffset_ += s.DataPoints * components;
  // The first trace that does not fit closes the memory store, even if a later one would fit. With
  // 1000 values and traces of 200, 250 and 100 points, twice the running total is 400, 900 and
  // 1100, so two stay in memory.
  if (allFit_ && 2 * loaded_.totalSamples > storeSize_) {
    loaded_.tracesInMemory = i - 1;
    allFit_ = false;
  }
}

void DataReader::DefineStation(const InvTrace& t, Seismogram& s) {
  const PhaseDataKind& kind = c_.pdt(Code(s.StationTypeCode));
  if (!s.NoData) {
    s.SeismogramWeight = t.Weight;
    s.Po1 = t.PickSample;
    s.WindowLength = std::min(PointsOf(kind.PdtWindowLength, s.SampleInterval), s.DataPoints);
  }
  s.Po2 = t.PickSample;
  s.InUse = true;
  s.PlotIndex(1) = TakePlotPosition(s.Azimuth, slots_(static_cast<int>(t.PhaseCode)));
  s.TStar = kind.PdtDefaultTStar;
}

void DataReader::TakeSamples(const InvTrace& t, const ResponseBlock* block, Seismogram& s,
                             std::vector<float>& observed) {
  if (s.NoData) return;
  if (ResponseGainMayChange(s.DataTypeFlags, block)) {
    const InstrumentResponse r = ComputeInstrumentResponse(RequestOf(s), block);
    // A computed gain replaces the one read when they differ by more than 1 percent of the
    // computed one: 1000 against 1020 is replaced (0.0196), 1000 against 1005 stays (0.005). A
    // failed computation keeps the file's gain.
    if (r.Outcome && std::fabs(r.Gain - s.Gain) / std::fabs(r.Gain) > 0.01) {
      result_.Notes.push_back("Normalizing gain:" + Plain(s.Gain) + " ->" + Plain(r.Gain));
      s.Gain = r.Gain;
      s.RespValue = r.ResponseGain;
    }
  }
  observed.resize(static_cast<std::size_t>(s.DataPoints));
  // Formed after any change of the gain, since the samples are divided by it: at gain 2 a sample
  // of 5000 becomes 5000 x 0.00005 = 0.25.
  const double factor = kCountScale / s.Gain;
  double sum = 0;
  for (std::size_t k = 0; k < observed.size(); ++k) {
    observed[k] = static_cast<float>(t.Samples[k] * factor);
    sum += static_cast<double>(observed[k]) * observed[k];
  }
  double peak = 0;
  // Po2 is 1-based and the scan stops at the end of the trace: Po2 = 101 with a window of 60 in a
  // trace of 120 points covers 101 to 120. The sum above runs over the whole trace instead.
  for (int k = s.Po2; k <= std::min(s.Po2 + s.WindowLength - 1, s.DataPoints); ++k) {
    peak =
        std::max(peak, std::fabs(static_cast<double>(observed[static_cast<std::size_t>(k - 1)])));
  }
  s.PeakAmplitude = static_cast<float>(s.Magnification * std::max(peak, 0.00001));
  if (s.WindowLength > 0) {
    s.DataRms =
        static_cast<float>(std::max(std::sqrt(sum * s.SampleInterval) * s.Magnification, 0.00001));
  }
}

std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// instcons.tmp anew, the first record of each seismogram's block noted.
Status WriteBlockStore(const std::string& name, Loaded& l) {
  std::vector<std::uint8_t> bytes;
  // Record numbers start at 1 and run on across seismograms: if the first takes 3 records, the
  // next starts at 4. InstRecord has to be set before Commit copies seis.
  int next = 1;
  for (int i = 1; i <= l.count; ++i) {
    const std::vector<StoreRecord> records =
        EncodeResponseBlocks(l.blocks[static_cast<std::size_t>(i - 1)], next);
    l.seis(i).InstRecord = next;
    next += static_cast<int>(records.size());
    for (const StoreRecord& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  }
  return files::ReplaceFile(name, AsText(bytes), false);
}

// The observed traces of the seismograms beyond those in memory, each
// followed by its synthetic, zero until the inversion forms it.
Status WriteSpooledSamples(const std::string& name, const Loaded& l) {
  if (l.tracesInMemory >= l.count) return Status::Ok();
  // File positions count from the first spooled trace. With offsets 450 and 550 the second trace
  // starts at value 2 x (550 - 450) = 200, behind 100 observed and 100 synthetic values of the
  // first.
  const int first = l.seis(l.tracesInMemory + 1).StoreOffset;
  std::vector<float> values(static_cast<std::size_t>(2 * (l.totalSamples - first)), 0.0f);
  for (int i = l.tracesInMemory + 1; i <= l.count; ++i) {
    const std::vector<float>& x = l.observed[static_cast<std::size_t>(i - 1)];
    std::copy(x.begin(), x.end(), values.begin() + 2 * (l.seis(i).StoreOffset - first));
  }
  return WriteSingleFile(name, values);
}

void Commit(Loaded& l, int storeSize, std::string_view fileName, const std::string& header,
            ChainCommon& c) {
  SampleStores& st = c.stores;
  st.SampleStore.Resize(storeSize);
  // Zeroing leaves the synthetic half of each trace, and both halves of a trace without data, at
  // 0.
  st.SampleStore.Fill(0);
  for (int i = 1; i <= l.tracesInMemory; ++i) {
    const std::vector<float>& x = l.observed[static_cast<std::size_t>(i - 1)];
    std::copy(x.begin(), x.end(), st.SampleStore.begin() + 2 * l.seis(i).StoreOffset);
  }
  st.TracesInMemory = l.tracesInMemory;
  st.TotalSamples = l.totalSamples;
  st.ElemStore.Resize(1);
  st.InstResponses.Resize(1);
  c.seis = l.seis;
  c.data.StationCount = l.count;
  c.data.MaxPoints = l.maxPoints;
  c.data.CurrentDt = l.currentDt;
  c.data.InvHeader = header;
  c.data.InvFileName = std::string(fileName);
  c.data.IoPrefix = FnStripExt(fileName);
  c.protocol.NoDataRead = false;
  // Comes last because it works from the records and the count stored above.
  SetPdtFlags(c.seis, c.data.StationCount, c.pdt, c.data, c.plot);
}

}  // namespace

// Treats the file as records of full-length traces plus a remainder. A full record counts
// kMaxTracePoints samples, and the bytes left over are divided by 11.25, so 1125 of them add 100;
// no overhead is taken off that part.
int EstimatedSamples(std::int64_t fileLength) {
  const std::int64_t record = RoundHalfEven(kMaxTracePoints * kBytesPerSample + kRecordOverhead);
  const std::int64_t fullRecords = fileLength / record;
  const double estimate = static_cast<double>(fullRecords) * kMaxTracePoints +
                          static_cast<double>(fileLength % record) / kBytesPerSample;
  return RoundHalfEven(estimate);
}

DataBudget DataReadBudget(long freeMemory, int arrivalCapacity, int stationCount, int totalSamples,
                          int sampleStoreSize) {
  DataBudget b;
  b.ArrivalCapacity = arrivalCapacity;
  const double f = static_cast<double>(freeMemory);
  const double fixed = 10.0 * arrivalCapacity + 4.0 * stationCount + 4.0 * totalSamples;
  b.ParameterBudget = RoundHalfEven((f - fixed) / (kMaxTracePoints * 1.5) - 8);
  const int p = std::min(b.ParameterBudget, kMaxInversionParameters);
  const double needed = fixed + kMaxTracePoints * (1.5 * p + 8) + 8000;
  const double size = std::min((f - needed) / 4, static_cast<double>(sampleStoreSize));
  // The size can be negative when memory is short, hence the lower bound of 1. The upper bound is
  // two values per sample, observed and synthetic, and the inner max keeps it from falling below
  // the lower one, which clamp requires.
  b.StoreSize = std::clamp(RoundHalfEven(size), 1, std::max(1, 2 * totalSamples));
  return b;
}

int TakePlotPosition(float azimuth, Array1<bool, 40>& used) {
  double az = std::fmod(static_cast<double>(azimuth), 360.0);
  // fmod keeps the sign, so -30 becomes 330 here. A tiny negative azimuth can round to 360, where
  // the formula for b gives 41 and wrap turns it into 1.
  if (az < 0) az += 360;
  int a = static_cast<int>(std::floor(az / 24)) + 1;
  int b = static_cast<int>(std::floor(az / 15)) + 17;
  auto wrap = [](int x) { return (x - 1) % 40 + 1; };
  a = wrap(a);
  b = wrap(b);
  // Azimuth 100 gives a = 5 and b = 23. Both move on together until either is free, so with 5 and
  // 23 taken the next pair is 6 and 24, and a has precedence. 40 steps visit every position, so 0
  // means that all are used.
  for (int tries = 0; tries < 40 && used(a) && used(b); ++tries) {
    a = wrap(a + 1);
    b = wrap(b + 1);
  }
  const int chosen = !used(a) ? a : (!used(b) ? b : 0);
  if (chosen > 0) used(chosen) = true;
  return chosen;
}

DataReadResult LoadDataFile(std::span<const std::string> lines, std::string_view fileName,
                            std::int64_t fileLength, long freeMemory, const DataReadHooks& hooks,
                            ChainCommon& c) {
  DataReadResult result;
  InvFile inv;
  InvReadNotes notes;
  if (Status s = ReadInvFile(lines, fileName, inv, kMaxInvSeismograms, &notes); !s) {
    result.Outcome = s;
    // A station line whose digits name no kind gets a more specific message than the reader's; at
    // is tested first because 0 would index before the first line.
    if (const int at = notes.RefusedStationLine; at > 0 && NamesNoKind(lines[at - 1])) {
      // The match with the parameter file is tested before the digits are.
      const std::string& line = lines[static_cast<std::size_t>(at - 1)];
      const int i = static_cast<int>(notes.ReadBeforeFault.size()) + 1;
      const int instrument = RoundHalfEven(FnValAt(line, 7, 1));
      const bool matches = !c.protocol.PrmRead ||
                           MatchesTable(c, i, line.substr(0, std::min<std::size_t>(4, line.size())),
                                        RoundHalfEven(FnValAt(line, 5, 1)), instrument, instrument);
      result.RefusedLine = line;
      result.Outcome = FaultAt({fileName, at}, matches ? NotRecognized(line) : Mismatch(i));
    }
    return result;
  }
  // Counts are not 16-bit here, so the estimate is not cut to 32767: fifty
  // seismograms of the largest size fit.
  const int estimate = EstimatedSamples(fileLength);
  // Without a parameter file the estimate assumes the largest case, 200 arrivals and
  // kMaxSeismograms stations.
  int capacity = 200;
  if (c.protocol.PrmRead && c.crust.LayerCount < 2) capacity = c.crust.WaterDepth > 0 ? 25 : 2;
  const int stations = c.protocol.PrmRead ? c.data.StationCount : kMaxSeismograms;
  const DataBudget budget =
      DataReadBudget(freeMemory, capacity, stations, estimate, c.stores.SampleStoreSize);
  if (budget.ParameterBudget < 5) {
    result.Outcome = Status::Fail("Data file " + std::string(fileName) + " too big for memory.");
    return result;
  }
  if (budget.ParameterBudget < kMaxInversionParameters) {
    result.Notes.push_back("Suggested limit of inversion parameters is" +
                           Plain(budget.ParameterBudget) + ".");
  }
  Loaded loaded;
  DataReader reader(c, lines, fileName, hooks, result);
  if (Status s = reader.Read(inv, notes, budget.StoreSize, loaded); !s) {
    result.Outcome = s;
    return result;
  }
  if (loaded.count == 0) {
    result.Outcome = Status::Fail(std::string(fileName) + ": no seismogram in the file");
    return result;
  }
  // Both files are written before Commit, since either write can fail and Commit reports no
  // failure.
  if (Status s = WriteBlockStore(c.config.TempDir + "instcons.tmp", loaded); !s) {
    result.Outcome = s;
    return result;
  }
  if (Status s = WriteSpooledSamples(c.stores.SeisTmpName, loaded); !s) {
    // The block store no longer belongs to the data in memory.
    c.protocol.NoDataRead = true;
    result.Outcome = s;
    return result;
  }
  Commit(loaded, budget.StoreSize, fileName, inv.Header, c);
  result.Limited = notes.MoreTraces;
  const std::string screen = c.config.TempDir + "screen.tmp";
  // A failed removal is ignored, and the load still counts as done.
  if (files::Exists(screen)) (void)files::RemoveFile(screen);
  return result;
}

}  // namespace krv
