/*
 * Fills the shared store of instrument responses, either from inst.tmp or by computing every
 * seismogram's response and writing that file. ResponseBuilder first decodes and computes all
 * seismograms in parallel, each into its own Trial, then walks them in order to borrow, accept or
 * recompute a result. Only the ordered walk changes seismograms or the store and calls the user's
 * hooks, so messages come in seismogram order. Debug dumps are collected on the way and turned
 * into text in the background by ResponseDebug::Format, until Take gathers them.
 */
#include "setup/response_flow.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "common/helpers.h"
#include "common/workers.h"
#include "platform/files.h"
#include "setup/elementary_seismograms.h"
#include "setup/response_store.h"
#include "setup/sample_files.h"
#include "shared/sample_store.h"

namespace krv {
namespace {

constexpr int kResponsePoints = 255;

// The blank takes the place of the minus sign, so messages put no space of their own before the
// number.
std::string Plain(double x) { return (x < 0 ? "" : " ") + FnStr(x); }

InstrumentKey KeyOf(const Seismogram& s, const ResponseBlock* block) {
  InstrumentKey k;
  k.PhaseCode = static_cast<int>(s.PhaseCode);
  k.InstrumentCode = s.InstrumentCode;
  k.TStar = s.TStar;
  k.SampleInterval = s.SampleInterval;
  k.ApparentTau = s.ApparentTau;
  k.HighPass = s.HighPass;
  k.LowPass = s.LowPass;
  k.DataTypeFlags = s.DataTypeFlags;
  k.DataPoints = s.DataPoints;
  k.Gain = s.Gain;
  // The value as read, because One overwrites RespValue for seismograms already done and the keys
  // would then depend on the order of work.
  k.RespValue = s.RespValueAsRead;
  k.RespIntA = s.RespIntA;
  k.RespIntB = s.RespIntB;
  k.Block = block;
  return k;
}

// The observed samples divided by `gain` instead of the seismogram's Gain.
Status Renormalise(ChainCommon& c, int i, float gain) {
  Seismogram& s = c.seis(i);
  std::vector<float> x(static_cast<std::size_t>(s.DataPoints));
  if (Status st = GetSeismogramSamples(c.stores, c.seis, StoreMode::Fetch, 0, i, x); !st) return st;
  // The stored samples are already divided by the old Gain. A reading of 600 with Gain 200 is
  // stored as 3; for a gain of 300 the factor is 2/3 and gives 2, which is 600 / 300.
  const double factor = static_cast<double>(s.Gain) / gain;
  for (float& v : x) v = static_cast<float>(v * factor);
  if (Status st = GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 0, i, x); !st) return st;
  // Changed only once the samples are stored, so after a failure Gain still matches them.
  s.Gain = gain;
  return Status::Ok();
}

class ResponseBuilder {
 public:
  ResponseBuilder(ChainCommon& c, const FlowHooks& hooks, ResponseDebug& debug)
      : c_(c), hooks_(hooks), debug_(debug) {}

  FlowResult Run() {
    // The block store is small: read whole, once.
    const std::string name = c_.config.TempDir + "instcons.tmp";
    const std::int64_t length = files::FileLength(name).value_or(0);
    if (Status s = files::ReadBytes(name, 0, static_cast<std::size_t>(length), store_); !s) {
      return FlowResult::Failed(s);
    }
    // All per-seismogram vectors get their full size before the parallel part, so no element moves
    // while threads write to theirs.
    blocks_.assign(static_cast<std::size_t>(c_.data.StationCount), {});
    dumps_.assign(static_cast<std::size_t>(c_.data.StationCount), {});
    for (int i = 1; i <= c_.data.StationCount; ++i) {
      ResponseDebug::Seismogram& d = dumps_[static_cast<std::size_t>(i - 1)];
      d.Label = FnStationLabel(c_.seis(i));
      d.TypeName = FnTypeName(Code(c_.seis(i).StationTypeCode));
    }
    trials_.assign(static_cast<std::size_t>(c_.data.StationCount), {});
    // Each call writes only to its own Trial. Seismograms count from 1, the vectors from 0.
    ForEachInParallel(c_.data.StationCount, [this](int k) { Try(k + 1); });
    // The order matters: Lender offers earlier seismograms, whose responses must already be in the
    // store.
    for (int i = 1; i <= c_.data.StationCount; ++i) {
      if (hooks_.Stop && hooks_.Stop()) return {FlowEnd::kInterrupted, {}};
      const Seismogram& s = c_.seis(i);
      if (hooks_.Show)
        hooks_.Show(FnStationLabel(s) + " " + FnTypeName(Code(s.StationTypeCode)), 24, 40);
      if (FlowResult r = One(i); !r.ok()) return r;
    }
    if (debug_.Wanted) debug_.Format(std::move(dumps_));
    return {};
  }

 private:
  // Null until One has moved the blocks of seismogram i into blocks_.
  const ResponseBlock* BlockOf(int i) const {
    return ResolvedBlock(blocks_[static_cast<std::size_t>(i - 1)]);
  }
  // An earlier seismogram that has this one's response, or 0.
  int Lender(int i) const {
    // A seismogram with any of these flag bits set always gets its own computation.
    if (FnLow7(c_.seis(i).DataTypeFlags) != 0) return 0;
    for (int j = 1; j < i; ++j) {
      if (IsSameInstrument(KeyOf(c_.seis(i), BlockOf(i)), KeyOf(c_.seis(j), BlockOf(j)))) return j;
    }
    return 0;
  }
  // Seismogram i's blocks decoded and its response computed ahead, beside
  // the others, with hooks that only take note. One response that would
  // ask a question is computed again in its turn, with the user's hooks.
  struct Trial {
    ReloadedResponse reloaded;
    // Stays empty when decoding failed or the computation asked a question.
    std::optional<InstrumentResponse> response;
    std::vector<std::string> notices;
    std::vector<ResponseDump> dumps;
  };
  ReloadedResponse Decode(int i) const;
  void Try(int i);
  FlowResult One(int i);

  ChainCommon& c_;
  const FlowHooks& hooks_;
  ResponseDebug& debug_;
  std::vector<std::uint8_t> store_;  // instcons.tmp
  std::vector<std::vector<ResponseBlock>> blocks_;
  std::vector<ResponseDebug::Seismogram> dumps_;
  std::vector<Trial> trials_;
};

ReloadedResponse ResponseBuilder::Decode(int i) const {
  return DecodeResponseBlocks(
      [this](int record, StoreRecord& bytes) {
        // Records are 4 bytes long and numbered from 1, so record 3 starts at byte 8. A record
        // outside the store makes the reader return false.
        const std::size_t at = 4 * static_cast<std::size_t>(record - 1);
        if (record < 1 || at + 4 > store_.size()) return false;
        std::copy_n(store_.begin() + static_cast<std::ptrdiff_t>(at), 4, bytes.begin());
        return true;
      },
      c_.seis(i).InstRecord);
}

// Reads only the block store and seismogram i's request, which the turns
// of the seismograms before it do not change.
void ResponseBuilder::Try(int i) {
  Trial& t = trials_[static_cast<std::size_t>(i - 1)];
  t.reloaded = Decode(i);
  // The failure is kept, not reported; One returns it when its turn comes, so the first failing
  // seismogram in order is the one named.
  if (!t.reloaded.Outcome) return;
  bool asked = false;
  // The question is answered with yes only to let the computation finish. Its result is then
  // discarded, and One asks the user.
  const ResponseHooks noting{[&asked](const std::string&) {
                               asked = true;
                               return true;
                             },
                             [&t](const std::string& line) { t.notices.push_back(line); },
                             debug_.Wanted ? &t.dumps : nullptr};
  InstrumentResponse r =
      ComputeInstrumentResponse(RequestOf(c_.seis(i)), ResolvedBlock(t.reloaded.Blocks), noting);
  if (!asked) t.response = std::move(r);
}

FlowResult ResponseBuilder::One(int i) {
  Seismogram& s = c_.seis(i);
  Trial& trial = trials_[static_cast<std::size_t>(i - 1)];
  if (!trial.reloaded.Outcome) return FlowResult::Failed(trial.reloaded.Outcome);
  // Must come before Lender, which compares this seismogram's block through BlockOf.
  blocks_[static_cast<std::size_t>(i - 1)] = std::move(trial.reloaded.Blocks);
  Vector1<float>& store = c_.stores.InstResponses;
  if (const int j = Lender(i); j > 0) {
    // The borrower takes no more samples than the lender has placed or than it has itself. It
    // returns at once, so the notices and dumps of its own trial are not used.
    const int n = std::min(c_.seis(j).DataPointsCopy, s.DataPoints);
    std::copy_n(store.begin() + c_.seis(j).StoreOffset, n, store.begin() + s.StoreOffset);
    return {};
  }
  std::vector<ResponseDump>* dumps =
      debug_.Wanted ? &dumps_[static_cast<std::size_t>(i - 1)].Dumps : nullptr;
  if (trial.response) {
    // Notices held back by the parallel run are passed on here, in the seismogram's turn.
    for (const std::string& line : trial.notices) {
      if (hooks_.Notice) hooks_.Notice(line);
    }
    if (dumps) *dumps = std::move(trial.dumps);
  } else {
    const ResponseHooks core{hooks_.Confirm, hooks_.Notice, dumps};
    trial.response = ComputeInstrumentResponse(RequestOf(s), BlockOf(i), core);
  }
  const InstrumentResponse& r = *trial.response;
  // Tested before Outcome: a fatal end passes its message on unchanged, while an ordinary failure
  // gets the station name added.
  if (r.Fatal) return {FlowEnd::kFatal, r.Outcome};
  if (!r.Outcome) {
    return FlowResult::Failed(Status::Fail("No instrument response for station " +
                                           FnStationLabel(s) + ": " + r.Outcome.message()));
  }
  // The samples were divided by this magnification when they were read;
  // only data that were not are scaled here.
  if (std::fabs(r.Gain - s.Gain) / std::fabs(r.Gain) > 0.01) {
    // Saved for the message, since Renormalise replaces s.Gain.
    const float old = s.Gain;
    if (Status st = Renormalise(c_, i, r.Gain); !st) return FlowResult::Failed(st);
    if (hooks_.Message) hooks_.Message("Normalizing gain:" + Plain(old) + " ->" + Plain(r.Gain));
  }
  s.RespValue = r.ResponseGain;
  const Vector1<float> placed =
      PlaceResponse(r.Samples.Span(1, r.Samples.size()), r.Gain, s.DataPointsCopy);
  std::copy(placed.begin(), placed.end(), store.begin() + s.StoreOffset);
  return {};
}

}  // namespace

void ResponseDebug::Format(std::vector<Seismogram> seismograms) {
  // The task owns the moved seismograms, so the caller may go on or end its data at once. Keeping
  // the future matters: the destructor of a future from std::async waits for its task.
  parts_.push_back(std::async(std::launch::async, [all = std::move(seismograms)] {
    std::vector<std::string> texts(all.size());
    ForEachInParallel(static_cast<int>(all.size()), [&](int k) {
      const Seismogram& s = all[static_cast<std::size_t>(k)];
      texts[static_cast<std::size_t>(k)] = ResponseDebugText(s.Dumps, s.Label, s.TypeName);
    });
    return texts;
  }));
}

std::vector<std::string> ResponseDebug::Take() {
  std::vector<std::string> texts;
  for (std::future<std::vector<std::string>>& part : parts_) {
    // get waits for the task, and going through parts_ in order keeps the texts in the order of
    // the Format calls.
    for (std::string& text : part.get()) texts.push_back(std::move(text));
  }
  // A future can be read only once, so the used ones are removed; another Take gives nothing until
  // Format is called again.
  parts_.clear();
  return texts;
}

// Gain and ResponseGain come from the values as read. One changes the working copies, so a
// computation made ahead and one repeated later get the same request.
ResponseRequest RequestOf(const Seismogram& s) {
  ResponseRequest r;
  r.InstrumentCode = s.InstrumentCode;
  r.DataTypeWord = s.DataTypeFlags;
  r.TStar = s.TStar;
  r.SampleInterval = s.SampleInterval;
  r.Points = kResponsePoints;
  r.HighPass = s.HighPass;
  r.LowPass = s.LowPass;
  r.Gain = s.GainAsRead;
  r.ResponseGain = s.RespValueAsRead;
  return r;
}

std::string InstTmpName(const ChainCommon& common) { return common.config.TempDir + "inst.tmp"; }

FlowResult BuildInstrumentResponses(ChainCommon& c, const FlowHooks& hooks, ResponseDebug& debug) {
  Vector1<float>& store = c.stores.InstResponses;
  // Sized before the file is read, because the span passed to ReadSingleFile sets how many samples
  // are expected.
  store.Resize(c.stores.TotalSamples);
  const std::string name = InstTmpName(c);
  if (!c.protocol.RedoInstrument) {
    if (hooks.Show) hooks.Show("Reading instrument responses ", 24, 1);
    // A file that cannot be read into the store is no error; the responses are computed instead.
    if (ReadSingleFile(name, store.Span(1, store.size()))) return {};
    if (hooks.Show) hooks.Show("Stored responses do not fit the data: computing them ", 24, 1);
  } else if (hooks.Show) {
    hooks.Show("Calculating instrument responses", 24, 1);
  }
  if (FlowResult r = ResponseBuilder(c, hooks, debug).Run(); !r.ok()) return r;
  if (Status s = WriteSingleFile(name, store.Span(1, store.size())); !s) {
    return FlowResult::Failed(s);
  }
  // Cleared only after the new file is written, so a failed write leaves the request to recompute
  // standing.
  c.protocol.RedoInstrument = false;
  return {};
}

}  // namespace krv
