#include "inversion/least_squares.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace krv {
namespace {

constexpr double kSingular = 1e-12;

constexpr int kLanes = 16;  // partial sums of Dot

// A sum of products over one seismogram's rows in kLanes independent partial
// sums of singles, so that the compiler can keep them in vector registers
// without reordering one long sum. Across seismograms the sums are kept in
// double.
double Dot(const float* a, const float* b, int count) {
  float partial[kLanes] = {};
  int i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    for (int l = 0; l < kLanes; ++l) partial[l] += a[i + l] * b[i + l];
  }
  double sum = 0;
  for (int l = 0; l < kLanes; ++l) sum += partial[l];
  for (; i < count; ++i) sum += static_cast<double>(a[i]) * b[i];
  return sum;
}

// Four singles that the compiler keeps in one vector register (a generic
// vector of GCC and Clang, whatever the instruction set).
using Float4 = float __attribute__((vector_size(16)));

Float4 Load4(const float* p) {
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

double Sum4(Float4 a, Float4 b) {
  double sum = 0;
  for (int l = 0; l < 4; ++l) sum += static_cast<double>(a[l]) + static_cast<double>(b[l]);
  return sum;
}

// The four sums of products of columns a0, a1 with columns b0, b1 over
// `count` rows: out = {a0 b0, a0 b1, a1 b0, a1 b1}. Each column is read once
// for two products, in eight partial sums per product.
void Dot2x2(const float* a0, const float* a1, const float* b0, const float* b1, int count,
            double* out) {
  Float4 s00[2] = {}, s01[2] = {}, s10[2] = {}, s11[2] = {};
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    for (int h = 0; h < 2; ++h) {
      const Float4 x0 = Load4(a0 + i + 4 * h), x1 = Load4(a1 + i + 4 * h);
      const Float4 y0 = Load4(b0 + i + 4 * h), y1 = Load4(b1 + i + 4 * h);
      s00[h] += x0 * y0;
      s01[h] += x0 * y1;
      s10[h] += x1 * y0;
      s11[h] += x1 * y1;
    }
  }
  out[0] = Sum4(s00[0], s00[1]);
  out[1] = Sum4(s01[0], s01[1]);
  out[2] = Sum4(s10[0], s10[1]);
  out[3] = Sum4(s11[0], s11[1]);
  for (; i < count; ++i) {
    out[0] += static_cast<double>(a0[i]) * b0[i];
    out[1] += static_cast<double>(a0[i]) * b1[i];
    out[2] += static_cast<double>(a1[i]) * b0[i];
    out[3] += static_cast<double>(a1[i]) * b1[i];
  }
}

// The rows of a column from its first to its last nonzero value: a
// derivative is zero before its component arrives.
struct RowRange {
  int first = 0, end = 0;  // [first, end), from 0
};
RowRange NonzeroRows(const float* column, int rows) {
  RowRange r{0, rows};
  while (r.first < rows && column[r.first] == 0) ++r.first;
  while (r.end > r.first && column[r.end - 1] == 0) --r.end;
  return r;
}

}  // namespace

void NormalSystem::Reset(int size) {
  n = std::max(size, 0);
  matrix.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
  rhs.assign(static_cast<std::size_t>(n), 0.0);
}

namespace {

// The products among the columns of a run: with c the first column and a, b
// the shifts of two of them (a <= b), the sum over rows R < N of
// c[R - a] c[R - b] is the sum over t < N - b of c[t] c[t + d], d = b - a.
// For each lag d the shortest of these sums is taken whole, and the longer
// ones follow by adding `step` more rows at a time.
void AddShiftedProducts(NormalSystem& system, const float* c, int rows, const ShiftedColumns& run,
                        double square) {
  for (int lag = 0; lag < run.count; ++lag) {
    const int d = lag * run.step;
    int e = run.count - 1 - lag;  // the pair (e, e + lag) of the latest b
    while (e >= 0 && (e + lag) * run.step >= rows) --e;
    if (e < 0) break;
    int length = rows - (e + lag) * run.step;
    double sum = Dot(c, c + d, length);
    for (;; --e) {
      system(run.first + e + lag, run.first + e) += square * sum;
      if (e == 0) break;
      const int longer = rows - (e - 1 + lag) * run.step;
      for (int t = length; t < longer; ++t) sum += static_cast<double>(c[t]) * c[t + d];
      length = longer;
    }
  }
}

}  // namespace

namespace {

// The derivative columns of one seismogram as the products see them: column
// j (from 0) is base[j] moved down by shift[j] rows, with its nonzero rows
// in range[j]. Of a run of shifted columns only the first is stored.
struct Columns {
  int n = 0;
  int rows = 0;
  const float* base[kMaxFreeParameters + 1] = {};
  int shift[kMaxFreeParameters + 1] = {};
  int run[kMaxFreeParameters + 1] = {};    // 1 + the run of a column, 0 for none
  int first[kMaxFreeParameters + 1] = {};  // the stored column of its run
  bool stored[kMaxFreeParameters + 1] = {};
  RowRange range[kMaxFreeParameters + 1];
};

Columns DescribeColumns(const ColumnMatrix& partial, int n, int rows,
                        std::span<const ShiftedColumns> runs) {
  Columns c;
  c.n = n;
  c.rows = rows;
  for (int j = 0; j < n; ++j) {
    c.base[j] = partial.Column(j + 1).data();
    c.stored[j] = true;
    c.first[j] = j;
  }
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const ShiftedColumns& s = runs[r];
    if (s.first < 1 || s.count < 1 || s.first - 1 + s.count > n) continue;
    for (int e = 0; e < s.count; ++e) {
      const int j = s.first - 1 + e;
      c.run[j] = static_cast<int>(r) + 1;
      c.base[j] = c.base[s.first - 1];
      c.shift[j] = e * s.step;
      c.stored[j] = e == 0;
      c.first[j] = s.first - 1;
    }
  }
  for (int j = 0; j < n; ++j) {
    if (c.stored[j]) c.range[j] = NonzeroRows(c.base[j], rows);
  }
  for (int j = 0; j < n; ++j) {
    if (c.stored[j]) continue;
    const RowRange r = c.range[c.first[j]];
    c.range[j] = {std::min(rows, r.first + c.shift[j]), std::min(rows, r.end + c.shift[j])};
  }
  return c;
}

void AddProduct(NormalSystem& system, int j, int k, double value) {
  system(std::max(j, k) + 1, std::min(j, k) + 1) += value;
}

// Products of the stored columns, in blocks of two by two, except those
// within a run. An odd last column pairs with itself and is left out.
void AddStoredProducts(NormalSystem& system, const Columns& c, double square) {
  int list[kMaxFreeParameters + 1];
  int count = 0;
  for (int j = 0; j < c.n; ++j) {
    if (c.stored[j]) list[count++] = j;
  }
  list[count] = list[count - 1];
  for (int p = 0; p < count; p += 2) {
    for (int q = 0; q <= p; q += 2) {
      const int kk[4] = {list[q], list[q], list[q + 1], list[q + 1]};
      const int jj[4] = {list[p], list[p + 1], list[p], list[p + 1]};
      const int qq[4] = {q, q, q + 1, q + 1}, pp[4] = {p, p + 1, p, p + 1};
      bool wanted[4];
      bool any = false;
      for (int w = 0; w < 4; ++w) {
        const bool sameRun = c.run[kk[w]] != 0 && c.run[kk[w]] == c.run[jj[w]];
        wanted[w] = pp[w] < count && qq[w] <= pp[w] && !sameRun;
        any = any || wanted[w];
      }
      const int k = list[q], k1 = list[q + 1], j = list[p], j1 = list[p + 1];
      const int from = std::max(std::min(c.range[k].first, c.range[k1].first),
                                std::min(c.range[j].first, c.range[j1].first));
      const int to = std::min(std::max(c.range[k].end, c.range[k1].end),
                              std::max(c.range[j].end, c.range[j1].end));
      if (!any || to <= from) continue;
      double sums[4];
      Dot2x2(c.base[k] + from, c.base[k1] + from, c.base[j] + from, c.base[j1] + from, to - from,
             sums);
      for (int w = 0; w < 4; ++w) {
        if (wanted[w]) AddProduct(system, jj[w], kk[w], square * sums[w]);
      }
    }
  }
}

// Products of each shifted column with the columns outside its run.
void AddShiftedCrossProducts(NormalSystem& system, const Columns& c, double square) {
  for (int v = 0; v < c.n; ++v) {
    if (c.stored[v]) continue;
    for (int k = 0; k < c.n; ++k) {
      if (c.run[k] == c.run[v] || (!c.stored[k] && k > v)) continue;
      const int from = std::max(c.range[v].first, c.range[k].first);
      const int to = std::min(c.range[v].end, c.range[k].end);
      if (to <= from) continue;
      const double sum =
          Dot(c.base[v] + from - c.shift[v], c.base[k] + from - c.shift[k], to - from);
      AddProduct(system, v, k, square * sum);
    }
  }
}

}  // namespace

void AccumulateNormalEquations(NormalSystem& system, const ColumnMatrix& partial, int nData,
                               std::span<const float> weightedResidual, double scale,
                               std::span<const ShiftedColumns> shiftedRuns) {
  const int rows = std::min({nData, partial.rows(), static_cast<int>(weightedResidual.size())});
  const int n = system.n;
  if (rows < 1 || n < 1) return;
  const Columns c = DescribeColumns(partial, n, rows, shiftedRuns);
  const double square = scale * scale;
  AddStoredProducts(system, c, square);
  AddShiftedCrossProducts(system, c, square);
  for (const ShiftedColumns& s : shiftedRuns) {
    if (s.first >= 1 && s.count >= 1 && s.first - 1 + s.count <= n) {
      AddShiftedProducts(system, c.base[s.first - 1], rows, s, square);
    }
  }
  for (int j = 0; j < n; ++j) {
    const RowRange r = c.range[j];
    if (r.end <= r.first) continue;
    system.rhs[static_cast<std::size_t>(j)] +=
        scale *
        Dot(weightedResidual.data() + r.first, c.base[j] + r.first - c.shift[j], r.end - r.first);
  }
}

void AddNormalSystem(NormalSystem& total, const NormalSystem& one) {
  const std::size_t cells = std::min(total.matrix.size(), one.matrix.size());
  for (std::size_t k = 0; k < cells; ++k) total.matrix[k] += one.matrix[k];
  const std::size_t rows = std::min(total.rhs.size(), one.rhs.size());
  for (std::size_t k = 0; k < rows; ++k) total.rhs[k] += one.rhs[k];
}

void DampNormalEquations(NormalSystem& system, double damping) {
  system.savedMatrix = system.matrix;
  system.savedRhs = system.rhs;
  if (damping > 0) {
    for (int k = 1; k <= system.n; ++k) system(k, k) += damping;
  }
}

void RestoreNormalEquations(NormalSystem& system, double damping) {
  system.matrix = system.savedMatrix;
  system.rhs = system.savedRhs;
  if (damping > 0) {
    for (int k = 1; k <= system.n; ++k) system(k, k) += damping;
  }
}

bool SolveNormalEquations(int n, std::vector<double>& a, std::vector<double>& b) {
  auto at = [n](std::vector<double>& m, int r, int c) -> double& {
    return m[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(n) +
             static_cast<std::size_t>(r - 1)];
  };
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) at(a, i, j) = at(a, j, i);
  }
  std::vector<double> scale(static_cast<std::size_t>(n) + 1, 0.0);
  int firstRow = 1, firstColumn = 1;
  double largest = 0;
  for (int i = 1; i <= n; ++i) {
    double s = 0;
    for (int j = 1; j <= n; ++j) {
      const double v = std::fabs(at(a, i, j));
      s = std::max(s, v);
      if (v > largest) {
        largest = v;
        firstRow = i;
        firstColumn = j;
      }
    }
    if (!(s >= kSingular)) return false;
    scale[static_cast<std::size_t>(i)] = s;
  }

  std::vector<double> m = a, w = b;
  std::vector<int> used(static_cast<std::size_t>(n) + 1, 0);
  std::vector<std::pair<int, int>> pivots(static_cast<std::size_t>(n) + 1);
  auto uses = [&used](int k) -> int& { return used[static_cast<std::size_t>(k)]; };
  auto wv = [&w](int k) -> double& { return w[static_cast<std::size_t>(k - 1)]; };
  for (int step = 1; step <= n; ++step) {
    int row = firstRow, column = firstColumn;
    if (step > 1) {
      double best = 0;
      for (int i = 1; i <= n; ++i) {
        if (uses(i) == 1) continue;
        for (int j = 1; j <= n; ++j) {
          if (uses(j) > 1) return false;
          if (uses(j) != 0) continue;
          const double v = std::fabs(at(m, i, j));
          if (v >= scale[static_cast<std::size_t>(i)] * best) {
            best = v / scale[static_cast<std::size_t>(i)];
            row = i;
            column = j;
          }
        }
      }
    }
    ++uses(column);
    pivots[static_cast<std::size_t>(step)] = {row, column};
    if (row != column) {
      for (int j = 1; j <= n; ++j) std::swap(at(m, row, j), at(m, column, j));
      std::swap(wv(row), wv(column));
      std::swap(scale[static_cast<std::size_t>(row)], scale[static_cast<std::size_t>(column)]);
    }
    const int q = column;
    if (!(std::fabs(at(m, q, q)) >= kSingular)) return false;
    const double inverse = 1 / at(m, q, q);
    at(m, q, q) = 1;
    for (int j = 1; j <= n; ++j) at(m, q, j) *= inverse;
    wv(q) *= inverse;
    for (int l = 1; l <= n; ++l) {
      if (l == q) continue;
      const double d = at(m, l, q);
      at(m, l, q) = 0;
      for (int j = 1; j <= n; ++j) at(m, l, j) -= d * at(m, q, j);
      wv(l) -= d * wv(q);
    }
  }
  for (int step = n; step >= 1; --step) {
    const auto [row, column] = pivots[static_cast<std::size_t>(step)];
    if (row == column) continue;
    for (int i = 1; i <= n; ++i) std::swap(at(m, i, row), at(m, i, column));
  }
  for (int k = 1; k <= n; ++k) {
    if (uses(k) != 1) return false;
  }
  a = std::move(m);
  b = std::move(w);
  return true;
}

StfBase StfBaseOf(const Array1<Source, kMaxSources>& sources, int sourceCount) {
  StfBase base;
  for (int s = 1; s <= std::min(sourceCount, kMaxSources); ++s) {
    const Source& src = sources(s);
    for (int e = 1; e <= std::min(src.NTau, kMaxStfElements); ++e) base(e, s) = src.Atau(e);
  }
  return base;
}

PositivityEnd EnforcePositiveStf(NormalSystem& system, const CategoryNumbers& numbers,
                                 const Array1<Source, kMaxSources>& sources, int sourceCount,
                                 const PositivityRule& rule, float& stfWork, StfBase& base) {
  base = StfBaseOf(sources, sourceCount);
  stfWork = 1.0E37f;
  Array2<float, kMaxStfElements, kMaxSources> elementDamping;
  Array2<float, kMaxStfElements, kMaxSources> trial;
  elementDamping.Fill(1.0f);
  bool limit = false;
  for (;;) {
    bool negative = false;
    for (int s = 1; s <= sourceCount; ++s) {
      const Source& src = sources(s);
      for (int e = 1; e <= std::min(src.NTau, kMaxStfElements); ++e) {
        const int m = numbers.StfIndex(e, s);
        trial(e, s) =
            m > 0 ? static_cast<float>(base(e, s) + src.StfMultiplier * system.x(m)) : base(e, s);
        if (trial(e, s) < rule.tolerance) {
          base(e, s) = 0;
          negative = true;
        }
      }
    }
    if (!negative) return PositivityEnd::Positive;
    RestoreNormalEquations(system, rule.damping);
    for (int s = 1; s <= sourceCount; ++s) {
      const Source& src = sources(s);
      if (!(src.StfMultiplier > 0)) continue;
      for (int e = 1; e <= std::min(src.NTau, kMaxStfElements); ++e) {
        const int m = numbers.StfIndex(e, s);
        if (m == 0) continue;
        float& damping = elementDamping(e, s);
        if (trial(e, s) < rule.tolerance) {
          if (stfWork / damping <= rule.increment) {
            limit = true;
          } else {
            damping *= rule.increment;
          }
        }
        if (damping > 1) system(m, m) += damping;
      }
    }
    if (!SolveNormalEquations(system.n, system.matrix, system.rhs)) return PositivityEnd::Singular;
    if (limit) return PositivityEnd::DampingLimit;
  }
}

}  // namespace krv
