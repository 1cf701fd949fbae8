/*
 * Moves runs of samples between a caller's span and the stores, choosing memory or file by the
 * seismogram's number. The public functions turn seismogram and component into a record number
 * from 1, and the mode sets the direction. Offsets in the two spool files count from the first
 * seismogram not held in memory, so TracesInMemory and the store offsets must stay the same
 * between a store and its fetch. The length of the span is the sample count.
 */
#include "shared/sample_store.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace krv {
namespace {

// The spooled files stay open for the run (files::ReadHeld): the
// iterations fetch from them some hundred times each.
Status FetchFromFile(std::string_view name, int first, std::span<float> x) {
  std::vector<std::uint8_t> bytes(x.size() * 4);
  std::size_t got = 0;
  if (Status read = files::ReadHeld(name, static_cast<std::int64_t>(first - 1) * 4, bytes, got);
      !read) {
    if (files::Exists(name)) return read;
    got = 0;  // records never written read as zero
  }
  // Where fewer bytes arrive than asked for, the rest reads as zero: 24 bytes for 10 samples leave
  // samples 7 to 10 at zero.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), std::uint8_t{0});
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = files::GetSingle(std::span<const std::uint8_t>(bytes).subspan(i * 4, 4));
    // On failure `x` has already been overwritten up to and including this sample.
    if (!std::isfinite(x[i])) {
      return Status::Fail(std::string(name) + " record " + std::to_string(first + i) +
                          " holds no finite number");
    }
  }
  return Status::Ok();
}

Status TransferFile(StoreMode mode, std::string_view name, int first, std::span<float> x) {
  if (x.empty()) return Status::Ok();
  // FetchScaled is a plain fetch here; GetSeismogramSamples does the scaling afterwards.
  if (mode != StoreMode::Store) return FetchFromFile(name, first, x);
  std::vector<std::uint8_t> bytes(x.size() * 4);
  for (std::size_t i = 0; i < x.size(); ++i) {
    files::PutSingle(std::span<std::uint8_t>(bytes).subspan(i * 4, 4), x[i]);
  }
  // Record 1 lies at byte 0 and record 101 at byte 400. The cast comes before the product so that
  // large offsets don't overflow int.
  return files::WriteHeld(name, static_cast<std::int64_t>(first - 1) * 4, bytes);
}

void TransferMemory(StoreMode mode, Vector1<float>& store, int first, std::span<float> x) {
  if (x.empty()) return;
  std::span<float> run = store.Span(first, static_cast<int>(x.size()));
  if (mode == StoreMode::Store) {
    std::copy(x.begin(), x.end(), run.begin());
  } else {
    std::copy(run.begin(), run.end(), x.begin());
  }
}

}  // namespace

Status GetSeismogramSamples(SampleStores& stores, const Array1<Seismogram, kMaxSeismograms>& seis,
                            StoreMode mode, int component, int i, std::span<float> x, int skipped,
                            TraceMeasure* measure) {
  const Seismogram& s = seis(i);
  // With 1000 data points, component 1 and 10 skipped samples, the run starts at 1011.
  const int within = component * s.DataPoints + skipped + 1;
  if (i <= stores.TracesInMemory) {
    TransferMemory(mode, stores.SampleStore, 2 * s.StoreOffset + within, x);
  } else {
    // StoreOffset counts one trace per seismogram while the store holds two, hence the factor 2.
    // The first spooled seismogram gets 0 and so starts at record 1.
    const int spooled = 2 * (s.StoreOffset - seis(stores.TracesInMemory + 1).StoreOffset);
    if (Status moved = TransferFile(mode, stores.SeisTmpName, spooled + within, x); !moved)
      return moved;
  }
  if (mode != StoreMode::FetchScaled) return Status::Ok();

  float gain = s.Magnification;
  if (component == 0 && s.Polarity == -1) gain = -gain;
  double peak = 0, sum = 0;
  for (float& v : x) {
    v *= gain;
    peak = std::max(peak, static_cast<double>(std::fabs(v)));
    sum += static_cast<double>(v) * v;
  }
  if (measure) {
    measure->peak = static_cast<float>(std::max(peak, 0.00001));
    measure->norm = static_cast<float>(std::max(std::sqrt(sum), 0.00001));
  }
  return Status::Ok();
}

// Takes the seismogram before the component, the reverse of GetSeismogramSamples, and its
// components count from 1.
Status GetSyntheticSamples(SampleStores& stores, const Array1<Seismogram, kMaxSeismograms>& seis,
                           StoreMode mode, int i, int component, std::span<float> x) {
  const Seismogram& s = seis(i);
  const int within = (component - 1) * s.DataPoints + 1;
  if (i <= stores.TracesInMemory) {
    TransferMemory(mode, stores.ElemStore, s.ElemStoreOffset + within, x);
    return Status::Ok();
  }
  const int spooled = s.ElemStoreOffset - seis(stores.TracesInMemory + 1).ElemStoreOffset;
  return TransferFile(mode, stores.GfxixtTmpName, spooled + within, x);
}

// Uses the full offset with nothing taken off, as the file holds the seismograms in memory too.
// Mode Store writes to it.
Status ReadTraceFromFile(StoreMode mode, const Array1<Seismogram, kMaxSeismograms>& seis, int i,
                         int component, std::span<float> x, std::string_view fileName) {
  const Seismogram& s = seis(i);
  return TransferFile(mode, fileName, s.ElemStoreOffset + (component - 1) * s.DataPoints + 1, x);
}

}  // namespace krv
