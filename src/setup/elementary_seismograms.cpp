/*
 * Builds the traces of one seismogram: delayed, scaled copies of the placed response are summed
 * over the arrivals, then traces and response are convolved with a triangle whose length follows
 * the rupture directivity. ApparentTau supplies the durations, slot 1 for the response and slots 2
 * and 3 for components 1 and 2; FirstRuptureTooFast tests the same durations beforehand. Sums over
 * samples run in double and are stored in single. The functions keep no state between calls.
 */
#include "setup/elementary_seismograms.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "platform/numfmt.h"

namespace krv {

namespace {

constexpr double kPiSingle = 3.14159265;

bool SameBlock(const ResponseBlock* a, const ResponseBlock* b) {
  // Blocks are compared by content, so separate copies match; two absent blocks match too, while
  // one absent block does not.
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;
}

}  // namespace

Vector1<float> PlaceResponse(std::span<const float> computed, float gain, int points) {
  Vector1<float> placed(points);
  // Position 1 stays 0, and SumArrivals relies on that: it starts an arrival at the sample after
  // j0 and would otherwise lose a share of r(1). Two computed values a and b with 4 points give 0,
  // a/g, b/g, 0.
  for (int k = 2; k <= points; ++k) {
    const std::size_t from = static_cast<std::size_t>(k - 2);
    placed(k) = from < computed.size() ? computed[from] / gain : 0.0f;
  }
  return placed;
}

Vector1<float> SumArrivals(const ArrivalTable& table, int column, std::span<const float> response,
                           int dataPoints, float dt) {
  std::vector<double> e(static_cast<std::size_t>(std::max(dataPoints, 0)) + 1, 0.0);
  double strongest = 0;
  for (int a = 1; a <= table.Count(); ++a) {
    strongest = std::max(strongest, std::fabs(static_cast<double>(table.Amplitude(a, column))));
  }
  const double threshold = 0.01 * strongest;
  const long rn = static_cast<long>(response.size());
  auto r = [&](long k) {
    return k >= 1 && k <= rn ? response[static_cast<std::size_t>(k - 1)] : 0.0f;
  };
  for (int a = 1; a <= table.Count(); ++a) {
    const double amplitude = table.Amplitude(a, column);
    // With a strongest amplitude of 0.8, arrivals under 0.008 are skipped. The test for 0 matters
    // when the whole column is 0, as the threshold is then 0 too.
    if (std::fabs(amplitude) < threshold || amplitude == 0) continue;
    const double x = table.Delay(a) / static_cast<double>(dt) + 1;
    const double j0d = std::floor(x);
    // The negated comparison also skips a value that is not a number, before the cast to long.
    if (!(j0d < dataPoints)) continue;
    const long j0 = static_cast<long>(j0d);
    // f is the part of a sample by which the arrival falls late. A delay of 1.25 samples gives x =
    // 2.25, j0 = 2 and f = 0.25, so output sample 4 receives 0.25 r(2) + 0.75 r(3), the response
    // at position 2.75.
    const double f = x - j0d;
    const long m = std::min<long>(dataPoints - j0 - 1, rn);
    for (long k = 1; k <= m; ++k) {
      e[static_cast<std::size_t>(k + j0)] += amplitude * (r(k) * f + r(k + 1) * (1 - f));
    }
  }
  Vector1<float> out(dataPoints);
  for (int k = 1; k <= dataPoints; ++k) out(k) = static_cast<float>(e[static_cast<std::size_t>(k)]);
  return out;
}

bool IsSameInstrument(const InstrumentKey& i, const InstrumentKey& j) {
  if (i.PhaseCode != j.PhaseCode || i.InstrumentCode != j.InstrumentCode || i.TStar != j.TStar ||
      i.SampleInterval != j.SampleInterval || !(i.ApparentTau == j.ApparentTau) ||
      i.HighPass != j.HighPass || i.LowPass != j.LowPass || i.DataTypeFlags != j.DataTypeFlags) {
    return false;
  }
  if (j.DataPoints < i.DataPoints) return false;
  if (i.InstrumentCode <= 2 && i.Gain != j.Gain) return false;
  if (i.RespIntA != j.RespIntA || i.RespIntB != j.RespIntB || i.RespValue != j.RespValue)
    return false;
  return SameBlock(i.Block, j.Block);
}

float DirectivityDuration(float tau, float azimuthDeg, float v, float rayAngle,
                          const Rupture& rupture) {
  if (rupture.Velocity == 0) return tau;
  const double ar = FnRad(rupture.Azimuth);
  const double pl = FnRad(rupture.Plunge);
  const double az = FnRad(azimuthDeg);
  const double a = rayAngle;
  // The dot product of two unit vectors with east, north and down parts. For plunge 90, rupture
  // velocity 3, v 6 and tau 2, a wave straight down gets (1 - 0.5) * 2 = 1 and one straight up (1
  // + 0.5) * 2 = 3.
  const double cosPsi = std::cos(pl) * std::sin(ar) * std::sin(a) * std::sin(az) +
                        std::cos(pl) * std::cos(ar) * std::sin(a) * std::cos(az) +
                        std::sin(pl) * std::cos(a);
  return static_cast<float>((1 - rupture.Velocity / static_cast<double>(v) * cosPsi) * tau);
}

Vector1<float> StfTriangle(float tauPrime, float dt) {
  int n = 3;
  double step = 1;
  if (tauPrime > dt) {
    // A tau' of 1 at dt 0.5 gives n = 5, step 0.5 and the values 0, 0.25, 0.5, 0.25, 0.
    n = static_cast<int>(std::nearbyint(2.0 * tauPrime / dt + 1));
    step = static_cast<double>(dt) / tauPrime;
  }
  Vector1<float> triangle(n);
  for (int m = 1; m <= n; ++m) {
    const double x = (m - 1) * step;
    const double y = x <= 1 ? x : 2 - x;
    // Rounding n can carry the last x past 2, where y is negative: tau' 0.9 at dt 0.5 gives n = 5
    // and a last x of 2.22.
    triangle(m) = static_cast<float>(std::max(y, 0.0) * step);
  }
  return triangle;
}

Vector1<float> ConvolveWithTriangle(std::span<const float> trace, std::span<const float> triangle,
                                    int keep) {
  std::vector<double> out(static_cast<std::size_t>(std::max(keep, 0)), 0.0);
  for (std::size_t k = 0; k < trace.size(); ++k) {
    // The output index is k + m, so the short triangle 0, 1, 0 shifts a trace by one sample; what
    // falls beyond keep is dropped.
    for (std::size_t m = 0; m < triangle.size() && k + m < out.size(); ++m) {
      out[k + m] += static_cast<double>(trace[k]) * triangle[m];
    }
  }
  Vector1<float> result(keep);
  for (int k = 1; k <= keep; ++k)
    result(k) = static_cast<float>(out[static_cast<std::size_t>(k - 1)]);
  return result;
}

Array1<float, 3> ApparentTau(const SeismogramRay& ray, float sourceVp, float sourceVs, float tau,
                             const Rupture& rupture) {
  Array1<float, 3> out;
  const float vDirect = ray.IsP ? sourceVp : sourceVs;
  const double p = ray.Slowness;
  out(1) = DirectivityDuration(tau, ray.Azimuth, vDirect, static_cast<float>(FnAsin(p * vDirect)),
                               rupture);
  out(2) = DirectivityDuration(tau, ray.Azimuth, vDirect,
                               static_cast<float>(kPiSingle - FnAsin(p * vDirect)), rupture);
  if (ray.IsP) {
    out(3) = DirectivityDuration(tau, ray.Azimuth, sourceVs,
                                 static_cast<float>(kPiSingle - FnAsin(p * sourceVs)), rupture);
  }
  return out;
}

int FirstRuptureTooFast(std::span<const SeismogramRay> rays, float sourceVp, float sourceVs,
                        float tau, const Rupture& rupture) {
  for (std::size_t i = 0; i < rays.size(); ++i) {
    const Array1<float, 3> t = ApparentTau(rays[i], sourceVp, sourceVs, tau, rupture);
    // Slot 3 is not computed for SH, and testing its 0 would report an SH seismogram as too fast.
    // The negated comparison below also catches a duration that is not a number.
    const int used = rays[i].IsP ? 3 : 2;
    for (int k = 1; k <= used; ++k) {
      if (!(t(k) > 0)) return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

ElementarySeismogram ComputeElementarySeismogram(const CrustModel& crust, bool isP, float slowness,
                                                 int dataPoints, float dt,
                                                 std::span<const float> response) {
  // The time of the last sample, counting the first as 0: 201 points at 0.5 s give 100 s.
  const float timeLimit = static_cast<float>((dataPoints - 1) * static_cast<double>(dt));
  ElementarySeismogram out{isP ? PArrivalTable(crust, slowness, timeLimit)
                               : ShArrivalTable(crust, slowness, timeLimit, dataPoints),
                           {}};
  for (int c = 1; c <= (isP ? 2 : 1); ++c) {
    out.Components.push_back(SumArrivals(out.Arrivals, c, response, dataPoints, dt));
  }
  return out;
}

std::string CrustalArrivalRecordText(const std::string& label, int phaseCode, int instrumentCode,
                                     const ArrivalTable& table) {
  auto plain = [](int v) {
    std::string text = v < 0 ? "" : " ";
    text += FnStr(v);
    return text;
  };
  std::string text = "Station ";
  text += label;
  text += "  Phase ";
  text += plain(phaseCode);
  text += " Inst ";
  text += plain(instrumentCode);
  text += '\n';
  text += plain(table.Count());
  text += '\n';
  for (int a = 1; a <= table.Count(); ++a) {
    text += FormatTemplate(
                "########.###  ##.#####^^^^ ##.#####^^^^ ",
                {static_cast<double>(table.Delay(a)), static_cast<double>(table.Amplitude(a, 1)),
                 static_cast<double>(table.Amplitude(a, 2))})
                .text;
    text += '\n';
  }
  return text;
}

ConvolvedSeismogram ConvolveSeismogram(const SeismogramRay& ray, float sourceVp, float sourceVs,
                                       float tau, const Rupture& rupture, float dt,
                                       const std::vector<Vector1<float>>& components,
                                       const Vector1<float>* response) {
  ConvolvedSeismogram out;
  out.ApparentTau = ApparentTau(ray, sourceVp, sourceVs, tau, rupture);
  for (std::size_t c = 0; c < components.size(); ++c) {
    // Component index 0 takes slot 2 and index 1 slot 3, as slot 1 belongs to the direct wave and
    // is used for the response below.
    const Vector1<float> triangle = StfTriangle(out.ApparentTau(static_cast<int>(c) + 2), dt);
    const Vector1<float>& trace = components[c];
    out.Components.push_back(ConvolveWithTriangle(trace.Span(1, trace.size()),
                                                  triangle.Span(1, triangle.size()), trace.size()));
  }
  if (response != nullptr) {
    const Vector1<float> triangle = StfTriangle(out.ApparentTau(1), dt);
    out.Response = ConvolveWithTriangle(response->Span(1, response->size()),
                                        triangle.Span(1, triangle.size()), response->size());
  }
  return out;
}

}  // namespace krv
