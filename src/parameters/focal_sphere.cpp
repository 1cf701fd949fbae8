#include "parameters/focal_sphere.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

#include "mainmenu/source_geometry.h"

namespace krv {
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kDegree = kPiD / 180;
constexpr double kSqrt2 = 1.41421356237309504880;
// Halvings of a grid edge when a zero is sought on it: far below rounding.
constexpr int kBisections = 60;
// Points closer than this are one point of a polyline.
constexpr double kSamePoint = 1e-9;
// The azimuths of the grid start this fraction of a step east of north, so
// that no grid line lies on a round azimuth, where the nodal lines of
// textbook mechanisms and the double zeros of symmetric tensors lie.
constexpr double kGridTwist = 0.5 + 0.0731;
// Where the radiation vanishes all round the centre or the rim (a vertical
// or horizontal nodal direction) the sign is taken this far inside, radians.
constexpr double kNudge = 1e-4;

double Sq(double x) { return x * x; }

bool AllFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The projection of a unit vector (north, east, down) of the lower
// hemisphere: r = sqrt(1 - down) along the horizontal direction, which is
// (east, north) / sqrt(1 + down) and needs no angle.
UnitPoint ProjectVector(double north, double east, double down) {
  const double s = 1 / std::sqrt(1 + down);
  return {east * s, north * s};
}

// Strike and dip of the plane whose normal is (n, e, d), either sign.
DoubleCoupleAngles PlaneOfNormal(double n, double e, double d) {
  if (d > 0) {  // take the normal that points up, as the strike-dip formulas do
    n = -n;
    e = -e;
    d = -d;
  }
  DoubleCoupleAngles plane;
  plane.Strike = std::atan2(-n, e);
  plane.Dip = std::acos(std::clamp(-d, -1.0, 1.0));
  return plane;
}

// Where a radiation changes sign, traced over a grid of take-off angles
// (rows j, from the centre) and azimuths (columns k, round the circle) as a
// contour: every grid edge whose ends lie on either side of zero holds one
// point of a curve, found on that edge by halving; the points of one cell
// are joined, and the joins chained into polylines. The grid is one of
// angles, not of the picture, so that at the centre, where the SH and SV
// directions turn with the azimuth, each azimuth keeps its own value.
class ContourTracer {
 public:
  ContourTracer(const Radiation& f, double floor, const NodalGrid& grid)
      : f_(f),
        floor_(floor),
        rows_(std::clamp(grid.TakeOffSteps, 2, 1000)),
        cols_(std::clamp(grid.AzimuthSteps, 4, 4000)),
        dI_(kPiD / 2 / rows_),
        dPhi_(2 * kPiD / cols_) {}

  std::vector<UnitPolyline> Run() {
    SampleCorners();
    for (int j = 0; j < rows_; ++j) {
      for (int k = 0; k < cols_; ++k) JoinCell(j, k);
    }
    return Chain();
  }

 private:
  struct Crossing {
    UnitPoint point;
    bool onRim = false;
  };
  using Segment = std::pair<int, int>;  // two edge ids

  double TakeOff(int j) const { return j * dI_; }
  double Azimuth(int k) const { return (k + kGridTwist) * dPhi_; }
  bool Positive(double v) const { return v > floor_; }
  // The radiation at a point of the grid; `row` 0 or rows_ at the centre or
  // on the rim, else -1.
  double Value(double i, double phi, int row) const {
    const double v = f_(i, phi);
    if (std::fabs(v) > floor_ || (row != 0 && row != rows_)) return v;
    // Divided by the step in, the radiation there keeps its scale where it
    // grows with the distance from the centre or the rim.
    return f_(row == 0 ? kNudge : kPiD / 2 - kNudge, phi) / kNudge;
  }
  bool PositiveAt(int j, int k) const {
    return positive_[static_cast<std::size_t>(j * cols_ + (k % cols_))];
  }
  // Edge ids: the radial edge from (j, k) to (j + 1, k) and the arc edge
  // from (j, k) to (j, k + 1).
  int RadialEdge(int j, int k) const { return 2 * (j * cols_ + (k % cols_)); }
  int ArcEdge(int j, int k) const { return 2 * (j * cols_ + (k % cols_)) + 1; }

  void SampleCorners() {
    positive_.resize(static_cast<std::size_t>((rows_ + 1) * cols_));
    for (int j = 0; j <= rows_; ++j) {
      for (int k = 0; k < cols_; ++k) {
        positive_[static_cast<std::size_t>(j * cols_ + k)] =
            Positive(Value(TakeOff(j), Azimuth(k), j));
      }
    }
  }

  // The zero on an edge, found by halving between its two ends.
  int Cross(int edge) {
    if (crossings_.count(edge) == 0) {
      const int corner = edge / 2;
      const int j = corner / cols_, k = corner % cols_;
      double i0 = TakeOff(j), phi0 = Azimuth(k), i1 = i0, phi1 = phi0;
      int row = -1;
      if (edge % 2 == 0) {
        i1 = TakeOff(j + 1);
      } else {
        phi1 = Azimuth(k + 1);
        row = j;
      }
      const bool startSign = PositiveAt(j, k);
      for (int n = 0; n < kBisections; ++n) {
        const double iM = (i0 + i1) / 2, phiM = (phi0 + phi1) / 2;
        if (Positive(Value(iM, phiM, row)) == startSign) {
          i0 = iM;
          phi0 = phiM;
        } else {
          i1 = iM;
          phi1 = phiM;
        }
      }
      const double i = (i0 + i1) / 2;
      crossings_[edge] = {ProjectEqualArea(i, (phi0 + phi1) / 2), i > kPiD / 2 - 1e-9};
    }
    return edge;
  }

  void Join(int a, int b) {
    const int index = static_cast<int>(segments_.size());
    segments_.push_back({Cross(a), Cross(b)});
    atEdge_[a].push_back(index);
    atEdge_[b].push_back(index);
  }

  // Corners c0 (j, k), c1 (j, k+1), c2 (j+1, k+1), c3 (j+1, k); edges
  // e0 c0-c1, e1 c1-c2, e2 c3-c2, e3 c0-c3.
  void JoinCell(int j, int k) {
    const std::array<bool, 4> c = {PositiveAt(j, k), PositiveAt(j, k + 1), PositiveAt(j + 1, k + 1),
                                   PositiveAt(j + 1, k)};
    const std::array<int, 4> e = {ArcEdge(j, k), RadialEdge(j, k + 1), ArcEdge(j + 1, k),
                                  RadialEdge(j, k)};
    const std::array<bool, 4> crossed = {c[0] != c[1], c[1] != c[2], c[3] != c[2], c[0] != c[3]};
    std::vector<int> edges;
    for (int n = 0; n < 4; ++n) {
      if (crossed[static_cast<std::size_t>(n)]) edges.push_back(e[static_cast<std::size_t>(n)]);
    }
    if (edges.size() == 2) {
      Join(edges[0], edges[1]);
    } else if (edges.size() == 4) {
      // A saddle: the value at the middle of the cell tells which corners
      // the positive or the negative side joins.
      const bool middle = Positive(Value(TakeOff(j) + dI_ / 2, Azimuth(k) + dPhi_ / 2, -1));
      if (middle == c[0]) {
        Join(e[0], e[1]);  // cuts off c1
        Join(e[2], e[3]);  // and c3
      } else {
        Join(e[3], e[0]);  // cuts off c0
        Join(e[1], e[2]);  // and c2
      }
    }
  }

  int NextSegment(int edge, const std::vector<bool>& used) const {
    const auto it = atEdge_.find(edge);
    if (it == atEdge_.end()) return -1;
    for (int s : it->second) {
      if (!used[static_cast<std::size_t>(s)]) return s;
    }
    return -1;
  }

  std::vector<int> Walk(int edge, int segment, std::vector<bool>& used) const {
    std::vector<int> chain = {edge};
    while (segment >= 0) {
      used[static_cast<std::size_t>(segment)] = true;
      const Segment& s = segments_[static_cast<std::size_t>(segment)];
      edge = s.first == edge ? s.second : s.first;
      chain.push_back(edge);
      segment = NextSegment(edge, used);
    }
    return chain;
  }

  // Chains of edges into polylines: open chains from their ends first,
  // then the closed ones. A piece that runs along the rim is left out.
  std::vector<UnitPolyline> Chain() {
    std::vector<bool> used(segments_.size(), false);
    std::vector<std::vector<int>> chains;
    for (const auto& [edge, list] : atEdge_) {
      if (list.size() == 1 && !used[static_cast<std::size_t>(list[0])]) {
        chains.push_back(Walk(edge, list[0], used));
      }
    }
    for (std::size_t s = 0; s < segments_.size(); ++s) {
      if (!used[s]) chains.push_back(Walk(segments_[s].first, static_cast<int>(s), used));
    }
    std::vector<UnitPolyline> lines;
    for (const std::vector<int>& chain : chains) AddChain(chain, lines);
    JoinAtCentre(lines);
    return lines;
  }

  // Curves through the centre end there, because the SH and SV directions
  // turn with the azimuth; the pieces that leave it most nearly opposite
  // are joined again, so that a line through the centre is one line.
  static void JoinAtCentre(std::vector<UnitPolyline>& lines) {
    auto atCentre = [](const UnitPoint& p) { return std::hypot(p.x, p.y) <= kSamePoint; };
    for (UnitPolyline& line : lines) {
      if (atCentre(line.back()) && !atCentre(line.front())) std::reverse(line.begin(), line.end());
    }
    auto leaving = [](const UnitPolyline& line) {
      const UnitPoint& p = line[1];
      const double r = std::hypot(p.x, p.y);
      return UnitPoint{p.x / r, p.y / r};
    };
    for (;;) {
      std::size_t best1 = 0, best2 = 0;
      double straightest = 2;
      for (std::size_t a = 0; a < lines.size(); ++a) {
        for (std::size_t b = a + 1; b < lines.size(); ++b) {
          const UnitPolyline &la = lines[a], &lb = lines[b];
          if (!atCentre(la.front()) || !atCentre(lb.front())) continue;
          if (atCentre(la.back()) || atCentre(lb.back())) continue;
          const UnitPoint da = leaving(la), db = leaving(lb);
          const double cosine = da.x * db.x + da.y * db.y;
          if (cosine < straightest) {
            straightest = cosine;
            best1 = a;
            best2 = b;
          }
        }
      }
      if (straightest > 1) return;
      UnitPolyline joined(lines[best1].rbegin(), lines[best1].rend());
      joined.insert(joined.end(), lines[best2].begin() + 1, lines[best2].end());
      lines[best1] = std::move(joined);
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(best2));
    }
  }

  void AddChain(const std::vector<int>& chain, std::vector<UnitPolyline>& lines) {
    UnitPolyline line;
    auto finish = [&] {
      if (line.size() >= 2) lines.push_back(std::move(line));
      line.clear();
    };
    for (std::size_t n = 0; n < chain.size(); ++n) {
      const Crossing& here = crossings_.at(chain[n]);
      if (n > 0 && here.onRim && crossings_.at(chain[n - 1]).onRim) {
        finish();  // along the rim: the circle of the picture already
      }
      if (line.empty() ||
          std::hypot(here.point.x - line.back().x, here.point.y - line.back().y) > kSamePoint) {
        line.push_back(here.point);
      }
    }
    finish();
  }

  const Radiation& f_;
  double floor_;
  int rows_, cols_;
  double dI_, dPhi_;
  std::vector<bool> positive_;
  std::unordered_map<int, Crossing> crossings_;
  std::vector<Segment> segments_;
  std::map<int, std::vector<int>> atEdge_;
};

}  // namespace

double DoubleCoupleRadiation(SphereWave wave, const DoubleCoupleAngles& dc, double takeOff,
                             double azimuth) {
  const double sd = std::sin(dc.Dip), cd = std::cos(dc.Dip);
  const double s2d = std::sin(2 * dc.Dip), c2d = std::cos(2 * dc.Dip);
  const double sl = std::sin(dc.Rake), cl = std::cos(dc.Rake);
  const double ph = azimuth - dc.Strike;
  const double p = std::sin(takeOff), q = std::cos(takeOff);
  if (wave == SphereWave::SH) {
    const double a = sd * cl * std::cos(2 * ph) - 0.5 * s2d * sl * std::sin(2 * ph);
    const double b = cd * cl * std::sin(ph) + c2d * sl * std::cos(ph);
    return a * p + b * q;
  }
  const double a = sd * cl * std::sin(2 * ph) - s2d * sl * Sq(std::sin(ph));
  const double b = s2d * sl;
  const double c = -cd * cl * std::cos(ph) + c2d * sl * std::sin(ph);
  if (wave == SphereWave::P) return a * p * p + b * q * q + 2 * c * p * q;
  return -((q * q - p * p) * c + (b - a) * p * q);
}

double TensorRadiation(SphereWave wave, const TensorElements& m, double takeOff, double azimuth) {
  const double si = std::sin(takeOff), ci = std::cos(takeOff);
  const double sf = std::sin(azimuth), cf = std::cos(azimuth);
  switch (wave) {
    case SphereWave::P:
      return si * si * (m.Mnn * cf * cf + m.Mee * sf * sf + m.Mne * 2 * sf * cf) + m.Mdd * ci * ci +
             2 * si * ci * (m.Mnd * cf + m.Med * sf);
    case SphereWave::SH:
      return 0.5 * (m.Mee - m.Mnn) * si * 2 * sf * cf + m.Mne * si * (cf * cf - sf * sf) -
             m.Mnd * ci * sf + m.Med * ci * cf;
    case SphereWave::SV:
      return si * ci * (m.Mnn * cf * cf + m.Mee * sf * sf - m.Mdd + m.Mne * 2 * sf * cf) -
             (ci * ci - si * si) * (m.Mnd * cf + m.Med * sf);
  }
  return 0;
}

TensorElements DoubleCoupleTensor(const DoubleCoupleAngles& dc) {
  const Array1<double, 6> e = DoubleCoupleTensor(dc.Strike, dc.Dip, dc.Rake, 0.0);
  return {e(1), e(2), e(3), e(4), e(5), e(6)};
}

double TensorScale(const TensorElements& m) {
  double scale = 0;
  for (double v : {m.Mnn, m.Mee, m.Mdd, m.Mne, m.Mnd, m.Med}) scale = std::max(scale, std::fabs(v));
  return scale;
}

UnitPoint ProjectEqualArea(double takeOff, double azimuth) {
  const double r = kSqrt2 * std::sin(takeOff / 2);
  return {r * std::sin(azimuth), r * std::cos(azimuth)};
}

UnitPoint AxisPoint(double azimuth, double plunge) {
  return ProjectEqualArea(kPiD / 2 - plunge, azimuth);
}

UnitPolyline NodalPlaneLine(double strike, double dip, int pieces) {
  if (!AllFinite({strike, dip})) return {};
  pieces = std::clamp(pieces, 1, 10000);
  const double sf = std::sin(strike), cf = std::cos(strike);
  const double sd = std::fabs(std::sin(dip)), cd = std::cos(dip);
  UnitPolyline line;
  line.reserve(static_cast<std::size_t>(pieces + 1));
  for (int n = 0; n <= pieces; ++n) {
    // Along the strike (cos t) and down the dip (sin t): a unit vector of the plane.
    const double t = kPiD * n / pieces;
    const double st = n == pieces ? 0.0 : std::sin(t), ct = std::cos(t);
    line.push_back(ProjectVector(ct * cf - st * cd * sf, ct * sf + st * cd * cf, st * sd));
  }
  return line;
}

std::vector<UnitPolyline> NodalCurves(const Radiation& radiation, double scale,
                                      const NodalGrid& grid) {
  if (!(scale > 0) || !std::isfinite(scale)) return {};
  return ContourTracer(radiation, kRadiationFloor * scale, grid).Run();
}

std::vector<UnitPolyline> DoubleCoupleNodalLines(SphereWave wave, const DoubleCoupleAngles& dc,
                                                 int planePieces, const NodalGrid& grid) {
  if (!AllFinite({dc.Strike, dc.Dip, dc.Rake})) return {};
  if (wave != SphereWave::P) {
    return NodalCurves(
        [&](double i, double phi) { return DoubleCoupleRadiation(wave, dc, i, phi); }, 1, grid);
  }
  // The slip vector (Aki and Richards, box 4.4) is the normal of the second plane.
  const double f = dc.Strike, d = dc.Dip, l = dc.Rake;
  const double un = std::cos(l) * std::cos(f) + std::cos(d) * std::sin(l) * std::sin(f);
  const double ue = std::cos(l) * std::sin(f) - std::cos(d) * std::sin(l) * std::cos(f);
  const double ud = -std::sin(l) * std::sin(d);
  const DoubleCoupleAngles second = PlaneOfNormal(un, ue, ud);
  return {NodalPlaneLine(f, d, planePieces),
          NodalPlaneLine(second.Strike, second.Dip, planePieces)};
}

std::vector<UnitPolyline> TensorNodalCurves(SphereWave wave, const TensorElements& m,
                                            const NodalGrid& grid) {
  return NodalCurves([&](double i, double phi) { return TensorRadiation(wave, m, i, phi); },
                     TensorScale(m), grid);
}

std::vector<UnitPoint> RadiationDots(const Radiation& radiation, double scale,
                                     const DotGrid& grid) {
  std::vector<UnitPoint> dots;
  if (!(scale > 0) || !std::isfinite(scale)) return dots;
  if (!(grid.SpacingDeg >= 0.1) || !std::isfinite(grid.FirstTakeOffDeg)) return dots;
  const double floor = kRadiationFloor * scale;
  const int rings = static_cast<int>(std::floor((89 - grid.FirstTakeOffDeg) / grid.SpacingDeg)) + 1;
  for (int ring = 0; ring < rings; ++ring) {
    const double iDeg = grid.FirstTakeOffDeg + ring * grid.SpacingDeg;
    if (iDeg <= 0) continue;
    const double step = grid.SpacingDeg / (kSqrt2 * std::sin(iDeg * kDegree / 2));
    const int count = static_cast<int>(std::ceil(360 / step - 1e-9));
    for (int n = 0; n < count; ++n) {
      const double i = iDeg * kDegree, phi = n * step * kDegree;
      if (radiation(i, phi) > floor) dots.push_back(ProjectEqualArea(i, phi));
    }
  }
  return dots;
}

DotGrid DoubleCoupleDotGrid(SphereWave wave) { return {wave == SphereWave::SV ? 3.0 : 10.0, 1.0}; }

DotGrid TensorDotGrid() { return {10.0, 6.0}; }

}  // namespace krv
