/*
 * Keeps trace data and response blocks in two record files, so that a TraceInfo carries just the
 * record numbers needed to read them back. Begin names the files and resets the counters, and has
 * to come before any store. StoreTrace and AppendResponse write and note the start record in the
 * TraceInfo; Points, Response and LoadTrace later read from there. The files are opened and closed
 * within each call, so the names and counters are the state that lasts.
 */
#include "interpolation/trace_store.h"

#include <cmath>
#include <string>

#include "platform/files.h"
#include "setup/response_store.h"

namespace krv {

void TraceStore::Begin(std::string_view tempDir) {
  dataName_ = std::string(tempDir) + "data.tmp";
  responseName_ = std::string(tempDir) + "instcons.tmp";
  nextRecord_ = 1;
  lastResponseRecord_ = 0;
}

Status TraceStore::StoreTrace(const InputTrace& trace, TraceInfo& info) {
  std::vector<float> records;
  // A WWSSN trace needs Times at least as long as Values, as both are read with the same index.
  if (info.Net == Network::Wwssn) {
    for (std::size_t k = 0; k < trace.Values.size(); ++k) {
      records.push_back(trace.Times[k]);
      records.push_back(trace.Values[k]);
    }
  } else {
    records = trace.Values;
  }
  files::RecordFile file;
  if (Status s = file.Open(dataName_, 4); !s) return s;
  Status written = file.WriteSingles(nextRecord_, records);
  Status closed = file.Close();
  // The file is closed before either status is looked at, and a write error takes precedence over
  // a close error.
  if (!written) return written;
  if (!closed) return closed;
  info.RecordStart = nextRecord_;
  // The counter moves on after a successful write and close, so a failed trace's records are
  // reused by the next one. A WWSSN trace of 500 points stored at record 1 puts the next trace at
  // 1001.
  nextRecord_ += static_cast<int>(records.size());
  return Status::Ok();
}

Status TraceStore::Points(const TraceInfo& info, std::vector<float>& times,
                          std::vector<float>& values) const {
  const bool pairs = info.Net == Network::Wwssn;
  // PointCount counts pairs for WWSSN, hence two records a point. StoreTrace does not set it, so
  // it must already match what was stored.
  std::vector<float> records(static_cast<std::size_t>(info.PointCount) * (pairs ? 2 : 1));
  files::RecordFile file;
  if (Status s = file.OpenForReading(dataName_, 4); !s) return s;
  Status read = file.ReadSingles(info.RecordStart, records);
  (void)file.Close();
  if (!read) return read;
  // A damaged store must not reach the resampling, which needs finite
  // values and times that rise.
  for (std::size_t k = 0; k < records.size(); ++k) {
    const bool time = pairs && k % 2 == 0;
    // Times sit at even k, so k - 2 is the previous time; the first one has nothing to be compared
    // with.
    if (!std::isfinite(records[k]) || (time && k >= 2 && records[k] <= records[k - 2])) {
      return Status::Fail(
          dataName_ + " record " + std::to_string(info.RecordStart + k) +
          (time ? " holds no time after the one before" : " holds no finite number"));
    }
  }
  // The outputs change from here on, after the whole read has been checked; GDSN leaves times
  // empty.
  times.clear();
  values.clear();
  if (!pairs) {
    values = std::move(records);
    return Status::Ok();
  }
  for (std::size_t k = 0; k + 1 < records.size(); k += 2) {
    times.push_back(records[k]);
    values.push_back(records[k + 1]);
  }
  return Status::Ok();
}

Status TraceStore::AppendResponse(const std::vector<ResponseBlock>& blocks, TraceInfo& info) {
  files::RecordFile store;
  if (Status s = store.Open(responseName_, 4); !s) return s;
  int start = 0;
  Status appended = AppendResponseBlocks(store, blocks, lastResponseRecord_, start);
  Status closed = store.Close();
  if (!appended) return appended;
  if (!closed) return closed;
  // On failure the record number keeps its former value, and Response takes 0 to mean that nothing
  // was stored.
  info.ResponseRecord = start;
  return Status::Ok();
}

Status TraceStore::Response(const TraceInfo& info, std::vector<ResponseBlock>& blocks) const {
  if (info.ResponseRecord == 0) {
    return Status::Fail("the response block of " + info.Station + " was not stored");
  }
  files::RecordFile store;
  if (Status s = store.OpenForReading(responseName_, 4); !s) return s;
  ReloadedResponse reloaded = ReloadResponseBlocks(store, info.ResponseRecord);
  (void)store.Close();
  if (!reloaded.Outcome) return reloaded.Outcome;
  blocks = std::move(reloaded.Blocks);
  return Status::Ok();
}

Status TraceStore::LoadTrace(const TraceInfo& info, float t0, float t1, float dt,
                             LoadedSpan& span) const {
  std::vector<float> times, values;
  if (Status s = Points(info, times, values); !s) return s;
  // The requested dt goes to the WWSSN call alone, since irregular points have no interval of
  // their own; the GDSN call gets the header's Dt.
  span = info.Net == Network::Wwssn ? LoadWwssnSpan(times, values, t0, t1, dt, kMaxTraceSamples)
                                    : LoadGdsnSpan(values, info.StartTime, info.Dt, t0, t1);
  return Status::Ok();
}

}  // namespace krv
