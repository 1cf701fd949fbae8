#include "inversion/synthetics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "inversion/least_squares.h"
#include "inversion/problem.h"

namespace krv {
namespace {

using testing::MakeProblem;
using testing::RingOfStations;
using testing::TestRoutines;

constexpr double kDeg = kPi / 180;

struct Formed {
  std::vector<float> synthetic;
  SeismogramWork work;
  int nData = 0;
};

// One pass with partial derivatives over seismogram i, as an iteration
// forms it (the depth of source 1 is that of the model), in the first
// category of the mode or in the one given.
Formed Form(ChainCommon& c, int i, int category = 0) {
  InversionModel model = ModelOf(c);
  const ParameterNumbering numbering =
      NumberParameters(c.sources, c.inversion.SourceCount, c.inversion.MomentTensorMode);
  PassFlags flags;
  flags.Category = category > 0 ? category : numbering.FirstCategory;
  flags.FirstCategory = numbering.FirstCategory;
  flags.LastCategory = numbering.LastCategory;
  flags.WithPartials = true;
  flags.FirstSourceDepth = c.sources(1).SourceParams(4);
  SeismogramWork work;
  const FormOutcome out =
      FormSeismogram(model, TestRoutines(), numbering, flags, i, work, [] { return false; });
  EXPECT_EQ(out.end, FormEnd::Formed);
  return {work.Synthetic, work, work.NData};
}

std::unique_ptr<ChainCommon> ProblemWithAllFree() {
  auto c = MakeProblem(RingOfStations());
  Source& src = c->sources(1);
  for (int j = 1; j <= 7; ++j) src.AdjustmentMultipliers(j) = 1;
  src.SourceParams(5) = 6;   // late enough that no offset brings an arrival before the start
  src.SourceParams(6) = 30;  // a distance offset, so that its azimuth matters
  testing::ObserveModel(*c);
  return c;
}

// The root-mean-square difference of a column from the expected values
// over rows 1 .. n, relative to the root-mean-square of the expected values.
void ExpectColumnNear(const SeismogramWork& work, int column, const std::vector<double>& expected,
                      int n, double relative, const std::string& what) {
  const std::vector<float> partial = ColumnOf(work, column);
  double size = 0, miss = 0;
  for (int r = 1; r <= n; ++r) {
    const double e = expected[static_cast<std::size_t>(r - 1)];
    const double miss1 = partial[static_cast<std::size_t>(r - 1)] - e;
    size += e * e;
    miss += miss1 * miss1;
  }
  EXPECT_GT(size, 0) << what;
  EXPECT_LE(std::sqrt(miss / size), relative) << what;
}

// (synthetic(value + step) - synthetic(value - step)) / (2 step), rows 1 .. n.
template <class Set>
std::vector<double> Difference(ChainCommon& c, int i, double step, Set set) {
  set(+step);
  const Formed up = Form(c, i);
  set(-2 * step);
  const Formed down = Form(c, i);
  set(+step);
  std::vector<double> d(static_cast<std::size_t>(up.nData));
  for (int r = 0; r < up.nData; ++r) {
    d[static_cast<std::size_t>(r)] =
        (up.synthetic[static_cast<std::size_t>(r)] - down.synthetic[static_cast<std::size_t>(r)]) /
        (2 * step);
  }
  return d;
}

// Numbers of category 1 with every parameter free: strike 1, dip 2, rake 3,
// depth 4, time 5, distance 6, azimuth 7, then the three elements.
TEST(Partials, MechanismAndTimeFunctionMatchDifferences) {
  auto c = ProblemWithAllFree();
  Source& src = c->sources(1);
  for (int i = 1; i <= c->data.StationCount; ++i) {
    const Formed base = Form(*c, i);
    for (int k = 1; k <= 3; ++k) {
      float& angle = src.SourceParams(k);
      const std::vector<double> d =
          Difference(*c, i, 1e-3, [&](double h) { angle += static_cast<float>(h); });
      ExpectColumnNear(base.work, k, d, base.nData, 2e-3,
                       "seismogram " + std::to_string(i) + " angle " + std::to_string(k));
    }
    for (int e = 1; e <= 3; ++e) {
      float& a = src.Atau(e);
      const std::vector<double> d =
          Difference(*c, i, 0.05, [&](double h) { a += static_cast<float>(h); });
      ExpectColumnNear(base.work, 7 + e, d, base.nData, 1e-4, "element " + std::to_string(e));
    }
  }
}

// In moment-tensor mode the mechanism is solved in category 3, where the
// six elements are numbers 1 to 6.
TEST(Partials, TensorElementsMatchDifferences) {
  auto c = ProblemWithAllFree();
  c->inversion.MomentTensorMode = true;
  for (int k = 1; k <= 6; ++k)
    c->sources(1).SourceParams(7 + k) = k == 4 ? 1.0f : 0.3f - 0.1f * static_cast<float>(k);
  for (int i = 1; i <= c->data.StationCount; ++i) {
    const Formed base = Form(*c, i, kMechanismCategory);
    for (int k = 1; k <= 6; ++k) {
      float& m = c->sources(1).SourceParams(7 + k);
      const std::vector<double> d =
          Difference(*c, i, 0.1, [&](double h) { m += static_cast<float>(h); });
      if (k == 3 && !FnIsP(c->seis(i))) continue;  // Mdd radiates no SH
      ExpectColumnNear(base.work, k, d, base.nData, 1e-4,
                       "seismogram " + std::to_string(i) + " element " + std::to_string(k));
    }
  }
}

// The offsets move whole components; their derivatives are central
// differences over two samples, so a step that moves the arrivals by one
// sample each way matches them.
TEST(Partials, OffsetsMatchShiftsOfOneSample) {
  auto c = ProblemWithAllFree();
  Source& src = c->sources(1);
  const double dt = c->seis(1).SampleInterval;
  for (int i = 1; i <= c->data.StationCount; ++i) {
    const Seismogram& s = c->seis(i);
    const std::string at = "seismogram " + std::to_string(i);
    // Origin time.
    Formed base = Form(*c, i);
    ExpectColumnNear(
        base.work, 5,
        Difference(*c, i, dt, [&](double h) { src.SourceParams(5) += static_cast<float>(h); }),
        base.nData, 0.01, at + " time");
    // Distance, towards the station: one sample is dt / p km.
    src.SourceParams(7) = static_cast<float>(s.Azimuth * kDeg);
    base = Form(*c, i);
    ExpectColumnNear(base.work, 6,
                     Difference(*c, i, dt / s.Slowness,
                                [&](double h) { src.SourceParams(6) += static_cast<float>(h); }),
                     base.nData, 0.01, at + " distance");
    // Azimuth, across the line to the station, where turns of +-asin(dt / (p d))
    // move by one sample; the difference, per radian of turn, is then rescaled
    // to the rate at the station's line, p d.
    src.SourceParams(7) = static_cast<float>(s.Azimuth * kDeg + kPi / 2);
    base = Form(*c, i);
    const double turn = std::asin(dt / (s.Slowness * src.SourceParams(6)));
    std::vector<double> d =
        Difference(*c, i, turn, [&](double h) { src.SourceParams(7) += static_cast<float>(h); });
    for (double& v : d) v *= turn / std::sin(turn);
    ExpectColumnNear(base.work, 7, d, base.nData, 0.01, at + " azimuth");
  }
}

// The depth moves only the reflection, by one leg's vertical slowness: half
// of what sS really moves.
TEST(Partials, DepthDerivativeIsAboutHalfForSh) {
  auto c = ProblemWithAllFree();
  Source& src = c->sources(1);
  for (int i = 1; i <= c->data.StationCount; ++i) {
    if (FnIsP(c->seis(i))) continue;
    const Formed base = Form(*c, i);
    const std::vector<double> d =
        Difference(*c, i, 0.2, [&](double h) { src.SourceParams(4) += static_cast<float>(h); });
    double dot = 0, norm = 0;
    const std::vector<float> depth = ColumnOf(base.work, 4);
    for (int r = 1; r <= base.nData; ++r) {
      dot += depth[static_cast<std::size_t>(r - 1)] * d[static_cast<std::size_t>(r - 1)];
      norm += d[static_cast<std::size_t>(r - 1)] * d[static_cast<std::size_t>(r - 1)];
    }
    EXPECT_NEAR(dot / norm, 0.5, 0.06) << "seismogram " << i;
  }
}

// Only the first STF column of a source is stored when the others are it
// moved down by whole samples; the normal equations come out as from every
// column written out, for one source and for two.
TEST(Partials, ShiftedColumnsGiveTheNormalEquationsOfWrittenOnes) {
  for (const int sources : {1, 2}) {
    auto c = ProblemWithAllFree();
    if (sources == 2) {
      c->inversion.SourceCount = 2;
      c->sources(2) = c->sources(1);
      c->sources(2).SourceParams(5) = 9;
      c->sources(2).NTau = 4;
    }
    for (int i = 1; i <= c->data.StationCount; i += 5) {
      const Formed f = Form(*c, i);
      ASSERT_EQ(static_cast<int>(f.work.ShiftedRuns.size()), sources);
      const int n = f.work.Partial.columns();
      ColumnMatrix full;
      full.Reset(f.work.Partial.rows(), n);
      for (int j = 1; j <= n; ++j) {
        const std::vector<float> column = ColumnOf(f.work, j);
        for (int r = 1; r <= full.rows(); ++r) full(r, j) = column[static_cast<std::size_t>(r - 1)];
      }
      std::vector<float> residual(static_cast<std::size_t>(f.nData));
      for (int r = 0; r < f.nData; ++r)
        residual[static_cast<std::size_t>(r)] = static_cast<float>(std::sin(0.3 * r));
      NormalSystem shifted, written;
      shifted.Reset(n);
      written.Reset(n);
      AccumulateNormalEquations(shifted, f.work.Partial, f.nData, residual, 1.5,
                                f.work.ShiftedRuns);
      AccumulateNormalEquations(written, full, f.nData, residual, 1.5);
      double largest = 0;
      for (double v : written.matrix) largest = std::max(largest, std::fabs(v));
      for (int j = 1; j <= n; ++j) {
        EXPECT_NEAR(shifted.x(j), written.x(j), 1e-5 * std::fabs(written.x(j)) + 1e-12) << j;
        for (int k = 1; k <= j; ++k) {
          EXPECT_NEAR(shifted(j, k), written(j, k), 1e-5 * largest)
              << sources << " sources, seismogram " << i << " (" << j << ", " << k << ")";
        }
      }
    }
  }
}

TEST(Synthetics, DoubleCoupleAndItsTensorGiveTheSameSeismograms) {
  auto c = MakeProblem(RingOfStations());
  const double f = 40 * kDeg, g = 55 * kDeg, h = 70 * kDeg;
  const double n[3] = {-std::sin(g) * std::sin(f), std::sin(g) * std::cos(f), -std::cos(g)};
  const double d[3] = {std::cos(h) * std::cos(f) + std::cos(g) * std::sin(h) * std::sin(f),
                       std::cos(h) * std::sin(f) - std::cos(g) * std::sin(h) * std::cos(f),
                       -std::sin(h) * std::sin(g)};
  const int pairs[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};
  for (int k = 0; k < 6; ++k) {
    const int a = pairs[k][0], b = pairs[k][1];
    c->sources(1).SourceParams(8 + k) = static_cast<float>(n[a] * d[b] + d[a] * n[b]);
  }
  for (int i = 1; i <= c->data.StationCount; ++i) {
    c->inversion.MomentTensorMode = false;
    const Formed dc = Form(*c, i);
    c->inversion.MomentTensorMode = true;
    const Formed mt = Form(*c, i);
    const float largest =
        std::fabs(*std::max_element(dc.synthetic.begin(), dc.synthetic.end(),
                                    [](float x, float y) { return std::fabs(x) < std::fabs(y); }));
    EXPECT_GT(largest, 0);
    for (std::size_t r = 0; r < dc.synthetic.size(); ++r) {
      EXPECT_NEAR(dc.synthetic[r], mt.synthetic[r], 1e-5 * largest)
          << "seismogram " << i << " row " << r + 1;
    }
  }
}

// A line source shortens the element for the waves that leave ahead of the
// rupture and lengthens it behind: tau' = tau (1 - (Vr / v) cos psi). With a
// spike for the instrument, the direct wave is the source time function made
// of triangles of half-duration tau' spaced by tau'; its area stays.
TEST(Synthetics, LineSourceShortensThePulseAheadAndLengthensItBehindAtEqualArea) {
  testing::ProblemShape shape;
  shape.dt = 0.1f;
  shape.dataPoints = 300;
  shape.synthPoints = 280;
  shape.windowLength = 260;
  shape.po2 = 1;
  auto c = MakeProblem({{true, 60, 90}, {true, 60, 90}}, shape);
  const double tau = 1.0, speed = 0.4;  // rupture velocity over the P velocity
  // One station seen along the ray ahead of the rupture and behind it.
  const double cosPsi[2] = {1, -1};
  double width[2] = {}, area[2] = {};
  for (int i = 1; i <= 2; ++i) {
    Seismogram& s = c->seis(i);
    const double apparent = tau * (1 - speed * cosPsi[i - 1]);
    s.ApparentTau(1) = static_cast<float>(apparent);
    // The triangle of half-duration tau' on the sample grid, of unit sum,
    // delayed by one sample as the stored responses are.
    const int points = static_cast<int>(std::lround(2 * apparent / shape.dt + 1));
    for (int k = 1; k <= s.DataPoints; ++k) {
      const double x = (k - 2.0) * shape.dt / apparent;
      c->stores.InstResponses(s.StoreOffset + k) =
          k >= 2 && k - 1 <= points
              ? static_cast<float>(std::max(0.0, x <= 1 ? x : 2 - x) * shape.dt / apparent)
              : 0.0f;
    }
    std::vector<float> zero(static_cast<std::size_t>(s.DataPoints), 0.0f);
    for (int comp = 1; comp <= 2; ++comp)
      (void)GetSyntheticSamples(c->stores, c->seis, StoreMode::Store, i, comp, zero);
    const Formed f = Form(*c, i);
    int first = 0, last = 0;
    for (int r = 1; r <= static_cast<int>(f.synthetic.size()); ++r) {
      const float v = f.synthetic[static_cast<std::size_t>(r - 1)];
      area[i - 1] += v;
      if (std::fabs(v) > 0) {
        if (first == 0) first = r;
        last = r;
      }
    }
    width[i - 1] = (last - first) * static_cast<double>(shape.dt);
  }
  // Three elements spaced by tau', each 2 tau' long: 4 tau' from the first
  // to the last zero, and two samples less between the nonzero ones.
  EXPECT_NEAR(width[0], 4 * tau * (1 - speed) - 2 * shape.dt, 0.01);
  EXPECT_NEAR(width[1], 4 * tau * (1 + speed) - 2 * shape.dt, 0.01);
  EXPECT_NEAR(area[0] / area[1], 1.0, 1e-3);
}

}  // namespace
}  // namespace krv
