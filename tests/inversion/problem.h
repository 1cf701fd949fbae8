// A small inversion problem made in memory: seismograms around a source,
// with a smooth pulse as the instrument response and scaled copies of it as
// the elementary seismograms of the reflections, so that the inversion can
// be run without the set-up program.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/chain_common.h"
#include "inversion/inversion_model.h"
#include "inversion/inversion_run.h"
#include "inversion/standard_routines.h"
#include "shared/sample_store.h"

namespace krv::testing {

// The routines the inversion shares with the set-up and the main menu.
inline InversionRoutines TestRoutines() { return StandardRoutines(); }

struct StationSpec {
  bool isP = true;
  float distance = 60;  // degrees
  float azimuth = 0;    // degrees
};

// Twelve P and six SH around the source at 35 to 85 degrees.
inline std::vector<StationSpec> RingOfStations() {
  std::vector<StationSpec> list;
  for (int k = 0; k < 12; ++k)
    list.push_back(
        {true, 35.0f + 4.0f * static_cast<float>(k), 15.0f + 30.0f * static_cast<float>(k)});
  for (int k = 0; k < 6; ++k)
    list.push_back(
        {false, 40.0f + 8.0f * static_cast<float>(k), 40.0f + 60.0f * static_cast<float>(k)});
  return list;
}

struct ProblemShape {
  int dataPoints = 120;
  int synthPoints = 100;
  int windowLength = 80;
  int po2 = 6;
  float dt = 0.5f;
  int pulseLength = 24;  // samples of the instrument response
};

// The pulse that stands for an instrument response convolved with one
// element: zero at the first sample, smooth, one and a half swings.
inline double Pulse(int k, int length) {
  if (k < 1 || k > length) return 0;
  const double x = (k - 1.0) / (length - 1.0);
  return std::pow(std::sin(kPi * x), 3) * std::cos(1.5 * kPi * x);
}

// The source 40/55/70 at 15 km with an STF 1:2:1, moment 3E18, and the
// seismograms of the stations with nothing observed yet.
inline std::unique_ptr<ChainCommon> MakeProblem(const std::vector<StationSpec>& stations,
                                                const ProblemShape& shape = {}) {
  auto c = std::make_unique<ChainCommon>();
  ApplyCommonDefaults(*c);
  c->crust.SourceVp = 6.5f;
  c->crust.SourceVs = 3.7f;
  c->crust.SourceRho = 2.8f;
  c->crust.SourceVpVs = c->crust.SourceVp / c->crust.SourceVs;
  c->inversion.SourceCount = 1;
  Source& src = c->sources(1);
  src.SourceParams(1) = static_cast<float>(FnRad(40));
  src.SourceParams(2) = static_cast<float>(FnRad(55));
  src.SourceParams(3) = static_cast<float>(FnRad(70));
  src.SourceParams(4) = 15;
  src.Moment = 3.0E18f;
  src.NTau = 3;
  src.Atau(1) = 0.25f;
  src.Atau(2) = 0.5f;
  src.Atau(3) = 0.25f;

  const int n = static_cast<int>(stations.size());
  c->data.StationCount = n;
  c->data.MaxPoints = shape.dataPoints;
  int offset = 0, elemOffset = 0;
  for (int i = 1; i <= n; ++i) {
    const StationSpec& spec = stations[static_cast<std::size_t>(i - 1)];
    Seismogram& s = c->seis(i);
    s.StationName = "S" + std::to_string(i);
    s.StationTypeCode = spec.isP ? Pdt::WWLP : Pdt::WWLS;
    s.PhaseCode = spec.isP ? Phase::P : Phase::SH;
    s.Distance = spec.distance;
    s.Azimuth = spec.azimuth;
    s.DataPoints = shape.dataPoints;
    s.DataPointsCopy = shape.dataPoints;
    s.SynthPoints = shape.synthPoints;
    s.WindowLength = shape.windowLength;
    s.Po1 = shape.po2;
    s.Po2 = shape.po2;
    s.SampleInterval = shape.dt;
    s.Magnification = 3000;
    s.Polarity = 1;
    s.InUse = true;
    s.SeismogramWeight = 1;
    s.StoreOffset = offset;
    s.ElemStoreOffset = elemOffset;
    for (int u = 1; u <= 3; ++u) s.ApparentTau(u) = c->inversion.Tau;
    offset += shape.dataPoints;
    elemOffset += (spec.isP ? 2 : 1) * shape.dataPoints;
  }
  c->stores.TracesInMemory = n;
  c->stores.TotalSamples = offset;
  c->stores.SampleStore.Resize(2 * offset);
  c->stores.ElemStore.Resize(elemOffset);
  c->stores.InstResponses.Resize(offset);
  for (int i = 1; i <= n; ++i) {
    const Seismogram& s = c->seis(i);
    std::vector<float> response(static_cast<std::size_t>(s.DataPoints));
    for (int k = 1; k <= s.DataPoints; ++k) {
      const float v = static_cast<float>(Pulse(k, shape.pulseLength));
      c->stores.InstResponses(s.StoreOffset + k) = v;
      response[static_cast<std::size_t>(k - 1)] = v;
    }
    // The reflections: the pulse times a reflection coefficient.
    const bool isP = FnIsP(s);
    const float factors[2] = {isP ? -0.8f : 1.0f, 0.6f};
    for (int comp = 1; comp <= (isP ? 2 : 1); ++comp) {
      std::vector<float> trace = response;
      for (float& v : trace) v *= factors[comp - 1];
      (void)GetSyntheticSamples(c->stores, c->seis, StoreMode::Store, i, comp, trace);
    }
  }
  return c;
}

inline std::vector<float> Samples(ChainCommon& c, int i, int component) {
  std::vector<float> x(static_cast<std::size_t>(c.seis(i).DataPoints));
  (void)GetSeismogramSamples(c.stores, c.seis, StoreMode::Fetch, component, i, x);
  return x;
}

// Forms and stores the synthetics of the model in the common block (one
// iteration without errors) and makes them the observed data: synthetic
// sample k is data sample Po2 + k - 1, before magnification and the
// correction to the reference distance. Noise of the given fraction of each
// trace's rms, uniform and the same on every run, is added.
inline void ObserveModel(ChainCommon& c, double noise = 0) {
  const bool errors = c.inversion.SingleIterationErrors;
  const int runs = c.protocol.RunCount;
  c.inversion.SingleIterationErrors = false;
  InversionModel model = ModelOf(c);
  RunObserver quiet;
  (void)RunInversion(model, c.protocol, 1, TestRoutines(), quiet);
  unsigned long long state = 12345;
  for (int i = 1; i <= c.data.StationCount; ++i) {
    Seismogram& s = c.seis(i);
    const std::vector<float> synthetic = Samples(c, i, 1);
    std::vector<float> observed(static_cast<std::size_t>(s.DataPoints), 0.0f);
    for (int k = 1; s.Po2 - 1 + k <= s.DataPoints; ++k) {
      observed[static_cast<std::size_t>(s.Po2 - 2 + k)] =
          synthetic[static_cast<std::size_t>(k - 1)] / s.AmplitudeFactor;
    }
    double sum = 0;
    for (float v : observed) sum += static_cast<double>(v) * v;
    const double amplitude = noise * std::sqrt(3 * sum / static_cast<double>(observed.size()));
    for (float& v : observed) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      const double uniform = static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
      v += static_cast<float>(amplitude * (2 * uniform - 1));
    }
    (void)GetSeismogramSamples(c.stores, c.seis, StoreMode::Store, 0, i, observed);
  }
  c.inversion.SingleIterationErrors = errors;
  c.protocol.RunCount = runs;
}

}  // namespace krv::testing
