/*
 * Turns the responses in InstResponses into unconvolved components, convolves both with the source
 * element, and decides whether the elementary store fits in memory. SetRays fills in Slowness,
 * which the arrival computation and the rupture test read, so PrepareElementarySeismograms has to
 * run before ConvolveWithStfElement. The Elementary vector carries the components from one to the
 * other, while gfxi.tmp keeps a copy to read back later. Workers write to the stores without
 * locks, since a seismogram has its own range of offsets.
 */
#include "setup/elementary_flow.h"

#include <algorithm>
#include <atomic>

#include "common/helpers.h"
#include "common/workers.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "setup/data_reader.h"
#include "setup/elementary_seismograms.h"
#include "setup/ray_parameter.h"
#include "setup/sample_files.h"

namespace krv {
namespace {

// A number that is not negative gets a blank in place of the sign, so SpoolNote joins words to it
// without a space of its own.
std::string Plain(double x) { return (x < 0 ? "" : " ") + FnStr(x); }

int ComponentsOf(const Seismogram& s) { return FnIsP(s) ? 2 : 1; }

// Values of gfxi.tmp: every component of every seismogram.
int ElementaryValues(const ChainCommon& c) {
  // The total is where the last seismogram ends, so offsets must rise in seismogram order: a last
  // P seismogram at offset 1000 with 200 points gives 1000 + 2 * 200 = 1400.
  const int n = c.data.StationCount;
  if (n < 1) return 0;
  const Seismogram& last = c.seis(n);
  return last.ElemStoreOffset + last.DataPoints * ComponentsOf(last);
}

Medium MediumOf(float vp, float vs, float rho) { return {vp, vs, rho}; }

void SetRays(ChainCommon& c) {
  for (int i = 1; i <= c.data.StationCount; ++i) {
    Seismogram& s = c.seis(i);
    const Ray ray = RayParameter(c.crust.RayDepth, s.Distance, FnIsP(s) ? RayPhase::P : RayPhase::S,
                                 c.crust.SourceVp, c.crust.SourceVs);
    s.Slowness = ray.Slowness;
    s.TakeOffAngle = ray.TakeOffAngle;
  }
}

bool ReadBack(const ChainCommon& c, Elementary& out) {
  std::vector<float> all(static_cast<std::size_t>(ElementaryValues(c)));
  if (!ReadSingleFile(c.stores.GfxiTmpName, all)) return false;
  out.assign(static_cast<std::size_t>(c.data.StationCount), {});
  for (int i = 1; i <= c.data.StationCount; ++i) {
    const Seismogram& s = c.seis(i);
    for (int comp = 1; comp <= ComponentsOf(s); ++comp) {
      Vector1<float> x(s.DataPoints);
      const auto from = all.begin() + s.ElemStoreOffset + (comp - 1) * s.DataPoints;
      std::copy(from, from + s.DataPoints, x.begin());
      out[static_cast<std::size_t>(i - 1)].push_back(std::move(x));
    }
  }
  return true;
}

// The progress line of seismogram i.
void ShowStation(const ChainCommon& c, const FlowHooks& hooks, int i) {
  if (!hooks.Show || i < 1 || i > c.data.StationCount) return;
  const Seismogram& s = c.seis(i);
  hooks.Show("Station " + FnStationLabel(s) + " phase " + Plain(static_cast<int>(s.PhaseCode)) +
                 " inst " + Plain(s.InstrumentCode),
             24, 40);
}

// The label and phase-data type of seismogram i, as the convolution shows them.
void ShowConvolved(const ChainCommon& c, const FlowHooks& hooks, int i) {
  if (!hooks.Show || i < 1 || i > c.data.StationCount) return;
  const Seismogram& s = c.seis(i);
  hooks.Show(FnStationLabel(s) + " " + FnTypeName(Code(s.StationTypeCode)), 24, 55);
}

// The seismograms are computed side by side, each into its own part of
// gfxi.tmp and its own line of amps.tmp; the key polls and the progress line
// stay on this thread.
FlowResult ComputeElementarySeismograms(const ChainCommon& c, const FlowHooks& hooks,
                                        Elementary& out) {
  const CrustModel crust = CrustModelOf(c.crust);
  const int n = c.data.StationCount;
  std::vector<float> gfxi(static_cast<std::size_t>(ElementaryValues(c)), 0.0f);
  // One text per seismogram keeps amps.tmp in seismogram order, whatever order the workers finish
  // in.
  std::vector<std::string> records(static_cast<std::size_t>(std::max(n, 0)));
  out.assign(static_cast<std::size_t>(std::max(n, 0)), {});
  std::atomic<bool> stopped = false;
  std::atomic<int> begun = 0;
  const auto poll = [&] {
    // After the first yes, Stop is not asked again; seismograms already begun run to their end and
    // the rest return at once.
    if (stopped.load()) return;
    if (hooks.Stop && hooks.Stop()) stopped.store(true);
    ShowStation(c, hooks, begun.load());
  };
  ForEachInParallel(
      n,
      [&](int k) {
        if (stopped.load(std::memory_order_relaxed)) return;
        begun.store(std::max(begun.load(), k + 1));
        const int i = k + 1;
        const Seismogram& s = c.seis(i);
        // StoreOffset counts from 0 and Span from 1, hence the + 1. The response has a length of
        // its own, DataPointsCopy.
        const std::span<const float> response =
            c.stores.InstResponses.Span(s.StoreOffset + 1, s.DataPointsCopy);
        ElementarySeismogram e = ComputeElementarySeismogram(
            crust, FnIsP(s), s.Slowness, s.DataPoints, s.SampleInterval, response);
        for (int comp = 1; comp <= ComponentsOf(s); ++comp) {
          const Vector1<float>& x = e.Components[static_cast<std::size_t>(comp - 1)];
          std::copy(x.begin(), x.end(),
                    gfxi.begin() + s.ElemStoreOffset + (comp - 1) * s.DataPoints);
        }
        records[static_cast<std::size_t>(k)] = CrustalArrivalRecordText(
            FnStationLabel(s), static_cast<int>(s.PhaseCode), s.InstrumentCode, e.Arrivals);
        out[static_cast<std::size_t>(k)] = std::move(e.Components);
      },
      poll);
  // Leaving here keeps both files as they were, but out may be filled in part and must not be
  // used.
  if (stopped.load()) return {FlowEnd::kInterrupted, {}};
  ShowStation(c, hooks, n);
  std::string amps;
  for (const std::string& record : records) amps += record;
  // A failed write of gfxi.tmp fails the flow, as ReadBack depends on that file; a failed write of
  // amps.tmp gives a message and the result still stands.
  if (Status st = WriteSingleFile(c.stores.GfxiTmpName, gfxi); !st) return FlowResult::Failed(st);
  if (Status st = files::ReplaceFile(AmpsTmpName(c), amps, false); !st && hooks.Message) {
    hooks.Message(st.message());
  }
  return {};
}

std::vector<SeismogramRay> RaysOf(const ChainCommon& c) {
  std::vector<SeismogramRay> rays;
  for (int i = 1; i <= c.data.StationCount; ++i) {
    const Seismogram& s = c.seis(i);
    rays.push_back({FnIsP(s), s.Slowness, s.Azimuth});
  }
  return rays;
}

Rupture RuptureOfCommon(const InversionSettings& inv) {
  return {inv.RuptureVelocity, inv.RuptureAzimuth, inv.RupturePlunge};
}

// Until no element vanishes: false when the user leaves the dialogue.
bool SettleRupture(ChainCommon& c, const FlowHooks& hooks) {
  // An answer is written into the common settings and tested again from the first seismogram, so
  // typed values remain there even when the user then leaves. A missing AskRupture hook counts as
  // leaving.
  const std::vector<SeismogramRay> rays = RaysOf(c);
  for (;;) {
    InversionSettings& inv = c.inversion;
    const int first = FirstRuptureTooFast(rays, c.crust.SourceVp, c.crust.SourceVs, inv.Tau,
                                          RuptureOfCommon(inv));
    if (first == 0) return true;
    const std::optional<Rupture> typed =
        hooks.AskRupture ? hooks.AskRupture(first, RuptureOfCommon(inv)) : std::nullopt;
    if (!typed) return false;
    inv.RuptureVelocity = typed->Velocity;
    inv.RuptureAzimuth = typed->Azimuth;
    inv.RupturePlunge = typed->Plunge;
  }
}

}  // namespace

std::string GfxiTmpName(const ChainCommon& common) { return common.stores.GfxiTmpName; }
std::string AmpsTmpName(const ChainCommon& common) { return common.config.TempDir + "amps.tmp"; }

bool StoresSized(const ChainCommon& c) {
  const SampleStores& st = c.stores;
  const int inMemory = std::min(st.TracesInMemory, c.data.StationCount);
  // The offset of the first spooled seismogram is the number of values before it, which ElemStore
  // must hold: with 3 in memory and the fourth at offset 1500, that is 1500.
  const int needed =
      inMemory < c.data.StationCount ? c.seis(inMemory + 1).ElemStoreOffset : ElementaryValues(c);
  return st.InstResponses.size() == st.TotalSamples && st.ElemStore.size() >= needed;
}

CrustModel CrustModelOf(const Crust& crust) {
  CrustModel m;
  m.LayerCount = std::clamp(crust.LayerCount, 1, 2);
  m.Source = MediumOf(crust.SourceVp, crust.SourceVs, crust.SourceRho);
  m.Layer1 = MediumOf(crust.LayerVp(1), crust.LayerVs(1), crust.LayerRho(1));
  m.Layer1Thickness = m.LayerCount > 1 ? crust.LayerTop(2) - crust.LayerTop(1) : 0;
  m.WaterDepth = crust.WaterDepth;
  m.Water = MediumOf(crust.WaterVp, crust.WaterVs, crust.WaterRho);
  m.Air = MediumOf(crust.AirVp, crust.AirVs, crust.AirRho);
  m.Reverberations = std::max(crust.Reverberations, 1);
  return m;
}

MemoryCheck CheckElementaryMemory(ChainCommon& c, long freeMemory) {
  MemoryCheck m;
  SampleStores& st = c.stores;
  const int capacity = ArrivalCapacity(CrustModelOf(c.crust));
  m.Free = freeMemory;
  // StoreOffset of the first spooled seismogram is the count of samples in memory; doubling it
  // leaves room for the two components of a P seismogram. 2500 samples give 5000.
  m.Samples = st.TracesInMemory < c.data.StationCount
                  ? 2L * c.seis(st.TracesInMemory + 1).StoreOffset
                  : 2L * st.TotalSamples;
  m.Samples = std::max(m.Samples, 1L);
  // When 5000 values are needed, the cut takes more than 2 * 5000 + 2000 = 12000 free bytes. It
  // does not raise m.Free, so the verdict rests on the figure passed in.
  if (st.SampleStore.size() > m.Samples && m.Free > 2 * m.Samples + 2000) {
    st.SampleStore.Resize(static_cast<int>(m.Samples));
  }
  const DataBudget budget = DataReadBudget(freeMemory, capacity, c.data.StationCount,
                                           st.TotalSamples, st.SampleStoreSize);
  const int p = std::clamp(budget.ParameterBudget, 0, kMaxInversionParameters);
  // Of the budget, the parameter count alone enters here; at 40 parameters a trace point costs 1.5
  // * 40 + 8 = 68. The samples are subtracted, so a larger store lowers the requirement.
  m.Required =
      RoundHalfEven(10.0 * capacity + kMaxTracePoints * (1.5 * p + 8) + 4.0 * c.data.StationCount -
                    2.0 * static_cast<double>(m.Samples) + 8000);
  // Testing for no memory first keeps Free - Required from being negative below. With 100000 free,
  // 60000 required and 15000 samples, 4 * 15000 + 60000 = 120000 is too much, and the next read
  // gets 40000 / 8 = 5000 values; with 10000 samples the sum is exactly 100000, which fits.
  if (m.Free < m.Required) {
    m.Result = MemoryCheck::Verdict::kNoMemory;
  } else if (4 * m.Samples + m.Required > m.Free) {
    m.Result = MemoryCheck::Verdict::kTooMuch;
    m.SpoolStoreSize = RoundHalfEven(std::max(static_cast<double>(m.Free - m.Required) / 8.0, 1.0));
  } else {
    st.ElemStore.Resize(static_cast<int>(m.Samples));
  }
  return m;
}

std::string SpoolNote(const ChainCommon& c) {
  const int spooled = c.data.StationCount - c.stores.TracesInMemory;
  if (spooled <= 0) return {};
  return "Data from" + Plain(spooled) + " of" + Plain(c.data.StationCount) +
         " stations being stored in .TMP files";
}

FlowResult PrepareElementarySeismograms(ChainCommon& c, bool compute, const FlowHooks& hooks,
                                        Elementary& out) {
  Crust& crust = c.crust;
  crust.SourceVpVs = crust.SourceVs > 0 ? crust.SourceVp / crust.SourceVs : 0;
  // Rays are set on both paths, since the later convolution takes Slowness from the seismograms
  // even when the components come from the file.
  SetRays(c);
  if (!compute) {
    if (hooks.Show) hooks.Show("Reading elementary seismograms ", 24, 1);
    // A failed read is not an error: control falls through to the computation, which writes
    // gfxi.tmp anew.
    if (ReadBack(c, out)) return {};
  }
  if (hooks.Show) hooks.Show("Computing elementary seismograms ", 24, 1);
  return ComputeElementarySeismograms(c, hooks, out);
}

FlowResult ConvolveWithStfElement(ChainCommon& c, const Elementary& elementary,
                                  const FlowHooks& hooks) {
  // The dialogue comes before the stores are touched, so leaving it alters at most the rupture
  // settings.
  if (!SettleRupture(c, hooks)) return {FlowEnd::kInterrupted, {}};
  if (hooks.Show) hooks.Show("Convolving elementary seismogram with STF element", 24, 1);
  SampleStores& st = c.stores;
  const int inMemory = st.TracesInMemory;
  // gfxixt.tmp starts with the first spooled seismogram, so offsets are reduced by spoolFrom:
  // offset 1700 with spoolFrom 1500 lands at 200.
  const int spoolFrom =
      inMemory < c.data.StationCount ? c.seis(inMemory + 1).ElemStoreOffset : ElementaryValues(c);
  std::vector<float> spooled(static_cast<std::size_t>(ElementaryValues(c) - spoolFrom), 0.0f);
  const Rupture rupture = RuptureOfCommon(c.inversion);
  std::atomic<int> begun = 0;
  // Each seismogram writes its own part of the stores.
  ForEachInParallel(
      c.data.StationCount,
      [&](int index) {
        const int i = index + 1;
        begun.store(std::max(begun.load(), i));
        Seismogram& s = c.seis(i);
        const std::span<float> place = st.InstResponses.Span(s.StoreOffset + 1, s.DataPointsCopy);
        // The convolved response overwrites its source in the store. InstResponses must therefore
        // hold unconvolved responses on entry, or the element is applied twice; elementary is left
        // as it was.
        Vector1<float> response(s.DataPointsCopy);
        std::copy(place.begin(), place.end(), response.begin());
        const ConvolvedSeismogram out = ConvolveSeismogram(
            {FnIsP(s), s.Slowness, s.Azimuth}, c.crust.SourceVp, c.crust.SourceVs, c.inversion.Tau,
            rupture, s.SampleInterval, elementary[static_cast<std::size_t>(i - 1)], &response);
        s.ApparentTau = out.ApparentTau;
        std::copy(out.Response.begin(), out.Response.end(), place.begin());
        for (std::size_t k = 0; k < out.Components.size(); ++k) {
          const Vector1<float>& x = out.Components[k];
          const int at = s.ElemStoreOffset + static_cast<int>(k) * s.DataPoints;
          if (i <= inMemory) {
            std::copy(x.begin(), x.end(), st.ElemStore.begin() + at);
          } else {
            std::copy(x.begin(), x.end(), spooled.begin() + (at - spoolFrom));
          }
        }
      },
      [&] { ShowConvolved(c, hooks, begun.load()); });
  ShowConvolved(c, hooks, c.data.StationCount);
  if (inMemory < c.data.StationCount) {
    if (Status s = WriteSingleFile(st.GfxixtTmpName, spooled); !s) return FlowResult::Failed(s);
  }
  return {};
}

}  // namespace krv
