/*
 * Builds an inversion data file from the current model. For each seismogram kept, the synthetic is
 * fetched, placed or subtracted on the data's sample numbering, scaled and put into the data's
 * polarity, then joined to its header and response lines. The gain is settled last, since that
 * step rescales the finished samples and peak. Texts of the response blocks come through a
 * callback, which lets the caller choose their source. A failure on one seismogram ends the whole
 * build, and the caller's file is replaced only on success.
 */
#include "parameters/synthetic_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "common/helpers.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "setup/instrument_response.h"
#include "setup/response_block.h"
#include "setup/response_flow.h"
#include "setup/response_store.h"
#include "shared/sample_store.h"

namespace krv {
namespace {

// Floor for a synthetic's peak, so that an all-zero trace does not carry a peak of 0. It is a
// float to match measure.peak, because std::max deduces one type from both arguments.
constexpr float kSmallestPeak = 1e-5f;

// The cast to unsigned char matters: toupper is undefined for negative values, which a plain char
// above 127 can have.
std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

std::string Lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

std::string Context(int i, const Seismogram& s) {
  return "seismogram " + std::to_string(i) + " (" + s.StationName + ")";
}

// values[0] holds sample 1; the loops count samples from 1 and subtract 1 on access.
struct Series {
  std::vector<float> values;
  double peak = 0;  // largest |value|
};

// Fetches the scaled synthetic into a buffer sized here beforehand; a negative point count gives
// an empty one. The peak comes from the fetch's own measurement, not from a second pass.
Status Synthetic(ChainCommon& c, int i, Series& out) {
  const Seismogram& s = c.seis(i);
  out.values.assign(static_cast<std::size_t>(std::max(0, s.SynthPoints)), 0.0f);
  TraceMeasure measure;
  if (Status st = GetSeismogramSamples(c.stores, c.seis, StoreMode::FetchScaled, 1, i, out.values,
                                       0, &measure);
      !st) {
    return st;
  }
  out.peak = std::max(measure.peak, kSmallestPeak);
  return Status::Ok();
}

// Works in place: the observed samples are fetched into out.values and each is overwritten by its
// residual. The synthetic must already have been fetched, in the same scaled mode.
Status Residual(ChainCommon& c, int i, const Series& synthetic, Series& out) {
  const Seismogram& s = c.seis(i);
  out.values.assign(static_cast<std::size_t>(std::max(0, s.DataPoints)), 0.0f);
  if (Status st = GetSeismogramSamples(c.stores, c.seis, StoreMode::FetchScaled, 0, i, out.values);
      !st) {
    return st;
  }
  const long n = static_cast<long>(synthetic.values.size());
  out.peak = 0;
  for (long k = 1; k <= static_cast<long>(out.values.size()); ++k) {
    // With Po2 = 101, data sample 101 meets synthetic sample 1, while data sample 100 gives j = 0
    // and has nothing subtracted.
    const long j = k - (s.Po2 - 1);  // the synthetic sample under data sample k
    const double syn = j >= 1 && j <= n ? synthetic.values[static_cast<std::size_t>(j - 1)] : 0.0;
    float& r = out.values[static_cast<std::size_t>(k - 1)];
    r = static_cast<float>(s.AmplitudeFactor * static_cast<double>(r) - syn);
    out.peak = std::max(out.peak, std::fabs(static_cast<double>(r)));
  }
  return Status::Ok();
}

// Copies what comes straight from the seismogram. TraceOf adds samples, peak and response
// afterwards, and the gain set here is only provisional: WholeGainAsRead replaces it.
InvTrace TraceHead(const Seismogram& s) {
  InvTrace t;
  t.Station = Upper(s.StationName.substr(0, 4));
  while (!t.Station.empty() && t.Station.back() == ' ') t.Station.pop_back();
  t.PhaseCode = s.PhaseCode;
  t.ExternalResponse = s.DataTypeFlags < 0;
  t.Motion = FnMotionBits(s.DataTypeFlags);
  t.Instrument = s.InstrumentCode;
  t.Distance = s.Distance;
  t.Azimuth = s.Azimuth;
  t.Gain = s.Gain;
  t.StartTime = s.ArrivalOffset;
  t.Weight = s.SeismogramWeight;
  t.PickSample = s.Po2;
  t.SampleInterval = s.SampleInterval;
  t.PredictedArrival = s.WindowTime;
  t.HighPass = s.HighPass;
  t.LowPass = s.LowPass;
  return t;
}

// The gain with which the set-up program will read a trace written with the
// gain `written`: a response that can come out with another magnification
// (velocity, acceleration, blocks normalised at the reference frequency)
// renormalises it as it did when the data were read.
float GainOnReading(const Seismogram& s, const ResponseBlock* block, float written) {
  if (!ResponseGainMayChange(s.DataTypeFlags, block)) return written;
  // Works on a copy, so that the trial gain never reaches the common block.
  Seismogram read = s;
  read.GainAsRead = written;
  const InstrumentResponse r = ComputeInstrumentResponse(RequestOf(read), block);
  // A difference up to 1% counts as no change: for 1000 written, a computed 1005 still returns
  // 1000, but 1020 returns 1020. A computed gain of 0 makes the ratio infinite and is returned,
  // and the caller then refuses it.
  if (r.Outcome && std::fabs(r.Gain - written) / std::fabs(r.Gain) > 0.01) return r.Gain;
  return written;
}

// Gives the trace the gain of the record as it was read (whole, as the
// file's column holds it) and scales its samples to the gain the set-up
// program will make of it, so that reading gives back the samples the
// chain holds: sample x 0.0001 / that gain.
Status WholeGainAsRead(const Seismogram& s, const ResponseBlock* block, InvTrace& trace) {
  // Without a positive gain as read, the current gain stands in. A gain of 1234.4 is then written
  // as 1234, and if reading leaves that unchanged the samples are multiplied by 1234 / 1234.4,
  // about 0.99968.
  double written = s.GainAsRead > 0 ? s.GainAsRead : s.Gain;
  written = std::round(written);
  // A gain below 0.5 rounds to 0, which could not be divided by on reading.
  if (written < 1) written = 1;
  const float reading = GainOnReading(s, block, static_cast<float>(written));
  const double factor = static_cast<double>(reading) / s.Gain;
  if (!std::isfinite(factor) || factor <= 0) {
    return Status::Fail("gain " + ShortestText(s.Gain) + " cannot be written whole");
  }
  for (float& v : trace.Samples) v = static_cast<float>(v * factor);
  trace.Peak = static_cast<float>(trace.Peak * factor);
  trace.Gain = static_cast<float>(written);
  return Status::Ok();
}

Status TraceOf(ChainCommon& c, int i, InvOutputKind kind, const ResponseTextSource& responses,
               InvTrace& trace) {
  const Seismogram& s = c.seis(i);
  const std::string context = Context(i, s);
  // Gain 2000, amplitude factor 2 and magnification 5000 give q = 2E7 / 1E4 = 2000. A zero divisor
  // makes q infinite or NaN and a zero gain makes it 0, so the test below catches all three.
  const double q = 10000.0 * s.Gain / (static_cast<double>(s.AmplitudeFactor) * s.Magnification);
  if (!std::isfinite(q) || q == 0) {
    return Status::Fail(context + ": gain " + ShortestText(s.Gain) + ", amplitude factor " +
                        ShortestText(s.AmplitudeFactor) + " and magnification " +
                        ShortestText(s.Magnification) + " give no scale for its samples");
  }
  Series synthetic, written;
  if (Status st = Synthetic(c, i, synthetic); !st)
    return Status::Fail(context + ": " + st.message());
  if (kind == InvOutputKind::Residuals) {
    if (Status st = Residual(c, i, synthetic, written); !st) {
      return Status::Fail(context + ": " + st.message());
    }
    // This floor becomes 1.1 after the multiplication by |q| below. The absolute value is needed
    // because q can be negative.
    written.peak = std::max(written.peak, 1.1 / std::fabs(q));
  } else {
    // Po2 = 101 puts 100 zeros in front, so synthetic sample 1 becomes trace sample 101. A Po2 of
    // 1 or less adds none.
    written.values.assign(static_cast<std::size_t>(std::max(s.Po2 - 1, 0)), 0.0f);
    written.values.insert(written.values.end(), synthetic.values.begin(), synthetic.values.end());
    if (written.values.size() > kMaxTracePoints) written.values.resize(kMaxTracePoints);
    written.peak = synthetic.peak;
  }
  trace = TraceHead(s);
  const double sign = s.Polarity == -1 ? -1.0 : 1.0;  // back to the data's own polarity
  trace.Samples.resize(written.values.size());
  for (std::size_t k = 0; k < written.values.size(); ++k) {
    trace.Samples[k] = static_cast<float>(written.values[k] * q * sign);
  }
  // The peak is a magnitude, so it takes |q| and leaves out the polarity sign.
  trace.Peak = static_cast<float>(written.peak * std::fabs(q));
  ResponseText response;
  if (Status st = responses(s, response); !st) return Status::Fail(context + ": " + st.message());
  trace.Keyword = response.keyword;
  trace.ResponseLines = std::move(response.lines);
  // Must follow the filling of samples and peak, which it rescales, and the response callback,
  // whose blocks decide the gain on reading.
  if (Status st = WholeGainAsRead(s, ResolvedBlock(response.blocks), trace); !st) {
    return Status::Fail(context + ": " + st.message());
  }
  return Status::Ok();
}

}  // namespace

bool IsInputFileInUse(std::string_view name, const DataSet& data) {
  namespace fs = std::filesystem;
  const files::HostName target = files::ToHost(name);
  // A name that cannot be resolved, or that leads to a device, cannot overwrite an input file.
  if (target.error != 0 || target.device != files::Device::kNone) return false;
  for (const std::string& input :
       {data.InvFileName, FnAddExt(data.IoPrefix, "prm"), FnAddExt(data.IoPrefix, "inv")}) {
    if (input.empty()) continue;
    const files::HostName host = files::ToHost(input);
    if (host.error != 0 || host.device != files::Device::kNone) continue;
    std::error_code error;
    // When both files exist the file system decides, which also recognises links and different
    // paths to one file.
    if (fs::exists(target.path, error) && fs::exists(host.path, error) &&
        fs::equivalent(target.path, host.path, error)) {
      return true;
    }
    // Names are matched without regard to case, so two spellings of a file
    // not yet written are one file too.
    if (Lower(fs::weakly_canonical(target.path, error).string()) ==
        Lower(fs::weakly_canonical(host.path, error).string())) {
      return true;
    }
  }
  return false;
}

ResponseTextSource StoredResponseTexts(const std::string& storeName) {
  // The store name is captured by value, so the returned function stays valid after the caller's
  // string is gone. Each call opens and closes the store itself.
  return [storeName](const Seismogram& s, ResponseText& text) -> Status {
    text = {};
    if (s.InstRecord <= 0) return Status::Ok();  // a block of no type: nothing follows the line
    files::RecordFile store;
    if (Status st = store.OpenForReading(storeName, 4); !st) return st;
    ReloadedResponse reloaded = ReloadResponseBlocks(store, s.InstRecord);
    (void)store.Close();
    if (!reloaded.Outcome) return reloaded.Outcome;
    // The blocks are turned back into text: the first line becomes the keyword and the rest the
    // lines below the station line. They are moved out only after this has read them.
    const std::vector<std::string> lines = files::SplitLines(WriteResponseText(reloaded.Blocks));
    if (lines.empty()) return Status::Ok();
    text.keyword = lines.front();
    text.lines.assign(lines.begin() + 1, lines.end());
    text.blocks = std::move(reloaded.Blocks);
    return Status::Ok();
  };
}

Status BuildSyntheticInvFile(ChainCommon& c, InvOutputKind kind,
                             const ResponseTextSource& responses, InvFile& file) {
  InvFile built;
  built.Header = c.data.InvHeader;
  for (int i = 1; i <= std::clamp(c.data.StationCount, 0, kMaxSeismograms); ++i) {
    const Seismogram& s = c.seis(i);
    // Synthetics are written for seismograms without data too, since they need no observed
    // samples.
    if (!s.InUse || (kind == InvOutputKind::Residuals && s.NoData)) continue;
    InvTrace trace;
    if (Status st = TraceOf(c, i, kind, responses, trace); !st) return st;
    built.Traces.push_back(std::move(trace));
  }
  file = std::move(built);
  return Status::Ok();
}

Status FormatSyntheticInvFile(const InvFile& file, std::string& text) {
  return WriteInvFile(file, 8, text, true);
}

}  // namespace krv
