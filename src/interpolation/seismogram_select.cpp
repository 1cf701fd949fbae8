/*
 * Turns a chosen trace, or a north and east pair, into the samples, times and attributes that the
 * editor works on. Both loaders clear the EditedSeismogram first and then fix the edit interval,
 * the window and the gain, because the store is asked for samples at that window and interval. The
 * P loader puts its samples into the seismogram, while the SH loader leaves two gain-matched
 * vectors in ShComponents. After a failed Status the seismogram is already partly filled and must
 * not be taken as loaded.
 */
#include "interpolation/seismogram_select.h"

#include <algorithm>
#include <cmath>

#include "platform/numfmt.h"

namespace krv {
namespace {

void TakeAttributes(const TraceInfo& t, EditedSeismogram& s) {
  s.PdtCode = t.PdtCode;
  s.Predicted = t.Predicted;
  s.Distance = t.Distance;
  s.Azimuth = t.Azimuth;
  s.BackAzimuth = t.BackAzimuth;
}

// The selection starts afresh: no filter, cursor 1, left cuts, length kept.
void StartSelection(EditedSeismogram& s) { s = EditedSeismogram{}; }

Status TooShort(const TraceInfo& t, int n) {
  return Status::Fail("Station " + t.Station + " " + t.Component + " gives " + std::to_string(n) +
                      " sample" + (n == 1 ? "" : "s") + " at " + ShortestText(t.Dt) +
                      " s: too short to edit");
}

}  // namespace

void SetEditInterval(TraceInfo& trace, const PdtDefaults& defaults) {
  // The table is read by a code counted from 1, so a code outside 1 to kPdtCount leaves Dt as it
  // is. The change is made in the trace set itself and stays there.
  if (trace.Net == Network::Wwssn && trace.PdtCode >= 1 && trace.PdtCode <= kPdtCount) {
    trace.Dt = defaults(trace.PdtCode).Dt;
  }
}

Status LoadPSeismogram(const TraceStore& store, Vector1<TraceInfo>& traces, int k, EditPhase phase,
                       const PdtDefaults& defaults, EditedSeismogram& s) {
  TraceInfo& t = traces(k);
  StartSelection(s);
  s.Phase = phase;
  s.TraceIndex = k;
  SetEditInterval(t, defaults);
  s.Dt = t.Dt;
  s.Gain = t.Gain;
  // A trace from 12.3 to 80.7 s is asked for from 13 to 79 s.
  const float t0 = std::floor(t.StartTime) + 1;
  s.T1 = std::floor(t.EndTime) - 1;
  LoadedSpan span;
  if (Status loaded = store.LoadTrace(t, t0, s.T1, s.Dt, span); !loaded) return loaded;
  if (span.X.size() < 2) return TooShort(t, span.X.size());
  s.X = std::move(span.X);
  // The time comes from the loaded span, not from t0, since sample 1 may lie beside the requested
  // second.
  s.T0 = span.T0;
  TakeAttributes(t, s);
  return Status::Ok();
}

Status LoadShComponents(const TraceStore& store, Vector1<TraceInfo>& traces,
                        const PdtDefaults& defaults, ShComponents& c, EditedSeismogram& s,
                        bool& noOverlap) {
  noOverlap = false;
  StartSelection(s);
  s.Phase = EditPhase::LpSh;
  // `first` is the north component when there is one, and `other` is nonzero only when both were
  // found. With one component PairIndex becomes 0.
  const int first = c.North != 0 ? c.North : c.East;
  const int other = c.North != 0 ? c.East : 0;
  s.TraceIndex = std::max(c.North, c.East);
  s.PairIndex = std::min(c.North, c.East);
  float t0 = 0;
  if (other == 0) {
    t0 = traces(first).StartTime;
    s.T1 = traces(first).EndTime;
  } else {
    const TraceInfo &n = traces(c.North), &e = traces(c.East);
    // With north from 10.4 to 95.2 s and east from 12.1 to 90.9 s, the window is 13 to 89 s.
    t0 = std::max(std::floor(n.StartTime), std::floor(e.StartTime)) + 1;
    s.T1 = std::min(std::floor(n.EndTime), std::floor(e.EndTime)) - 1;
    if (s.T1 <= t0) {
      noOverlap = true;
      return Status::Fail("LPN, LPE do not overlap; skipped");
    }
  }
  // When both are present the east component comes last, so its attributes stay in s. The gain
  // becomes the larger of the two.
  for (const int k : {c.North, c.East}) {
    if (k == 0) continue;
    SetEditInterval(traces(k), defaults);
    TakeAttributes(traces(k), s);
    s.Gain = std::max(s.Gain, traces(k).Gain);
  }
  s.Dt = traces(s.TraceIndex).Dt;
  if (other != 0 && traces(other).Dt != traces(first).Dt) {
    return Status::Fail("Station " + traces(first).Station + ": LPN at " +
                        ShortestText(traces(c.North).Dt) + " s and LPE at " +
                        ShortestText(traces(c.East).Dt) + " s cannot be rotated together");
  }

  // The first component sets the time of sample 1; the other is taken from
  // its sample nearest that time.
  LoadedSpan a, b;
  if (Status loaded = store.LoadTrace(traces(first), t0, s.T1, s.Dt, a); !loaded) return loaded;
  s.T0 = a.T0;
  if (other != 0) {
    if (Status loaded = store.LoadTrace(traces(other), s.T0, s.T1, s.Dt, b); !loaded) return loaded;
  }
  // The two spans can differ in length, and rotation pairs samples by index, so both are cut to
  // the shorter.
  const int n = other != 0 ? std::min(a.X.size(), b.X.size()) : a.X.size();
  if (n < 2) return TooShort(traces(first), n);
  const auto atGain = [&](const LoadedSpan& span, int k) {
    Vector1<float> w(n);
    if (k == 0) return w;
    // With gains 1500 and 3000 the samples of the first are doubled and those of the second keep
    // their size.
    for (int j = 1; j <= n; ++j) w(j) = span.X(j) / traces(k).Gain * s.Gain;
    return w;
  };
  c.NorthSamples = atGain(c.North == first ? a : b, c.North);
  c.EastSamples = atGain(c.East == first ? a : b, c.East);
  return Status::Ok();
}

}  // namespace krv
