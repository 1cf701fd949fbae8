/*
 * Steps the sources' location parameters through a grid and formats the text that reports a grid
 * point. SetUp turns the letter lists into axes, writes the first point into the sources and
 * counts the points; Next then advances the axis indices and writes the new values back. The
 * indices live in the grid but the values in the sources, so Apply must run before Distinct, which
 * reads the distance offset there. VaryLogBlock reads its values from the model and carries the
 * running minimum from call to call in VaryLogState, so one state has to serve a whole run.
 */
#include "inversion/vary_grid.h"

#include <cctype>
#include <cmath>
#include <string_view>

#include "inversion/misfit.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

// The order matters: a letter's position plus 1 is its k, and k + 3 its SourceParams column, so H
// goes to column 4 and Y to column 7.
constexpr std::string_view kLetters = "HOXY";
constexpr int kDistanceAxis = 3, kAzimuthAxis = 4;
// An azimuth of the offset counts only beyond this distance offset (km).
constexpr double kMeaningfulOffset = 0.1;
// A range of more points than this is cut there.
constexpr long long kMostPointsPerRange = 10'000'000;

bool AzimuthMeaningful(double distanceOffset) {
  return std::fabs(distanceOffset) > kMeaningfulOffset;
}

}  // namespace

// Multiplying the step keeps rounding from building up, and the last index returns the end itself,
// even when the step does not divide the range.
double VaryGrid::Axis::Value() const {
  if (count == 1) return begin;
  return index < count - 1 ? begin + static_cast<double>(index) * step : end;
}

// The step must not be zero. The 0.01 absorbs rounding, so a ratio of 3.0000001 gives 4 points,
// not 5. From 10 to 20 by 4 the ratio is 2.5, which gives 4 points: 10, 14, 18 and 20.
long long VaryGrid::CountOf(double begin, double end, double step) {
  const double r = (end - begin) / step;
  if (std::fabs(r) <= 0.01) return 1;
  if (r < 0) return 2;  // an increment away from the end goes straight to it
  const double n = std::ceil(r - 0.01) + 1;
  return n > kMostPointsPerRange ? kMostPointsPerRange : static_cast<long long>(n);
}

VaryGrid VaryGrid::SetUp(Array1<Source, kMaxSources>& sources, int sourceCount) {
  VaryGrid grid;
  for (int s = 1; s <= sourceCount; ++s) {
    Source& src = sources(s);
    bool seen[4] = {};
    for (char letter : src.VaryList) {
      const std::size_t at = kLetters.find(static_cast<char>(std::toupper(letter)));
      // Upper and lower case are the same letter, and a repeat is dropped, so "HhX" makes two
      // axes, H and X.
      if (at == std::string_view::npos || seen[at]) continue;
      seen[at] = true;
      const int k = static_cast<int>(at) + 1;
      // A zero step leaves the parameter unvaried and keeps CountOf from dividing by zero.
      if (src.VaryStep(k) == 0) continue;
      Axis axis;
      axis.source = s;
      axis.k = k;
      axis.begin = src.VaryBegin(k);
      axis.end = src.VaryEnd(k);
      axis.step = src.VaryStep(k);
      axis.count = CountOf(axis.begin, axis.end, axis.step);
      grid.axes_.push_back(axis);
    }
  }
  grid.Apply(sources);
  grid.count_ = grid.CountPoints(sources, sourceCount);
  return grid;
}

// Sources multiply, but distance and azimuth of one source have to be counted together. With X at
// 0, 1 and 2 km and five azimuths, the pairs are 1 + 5 + 5 = 11, not 15. The starting point is
// included, so Next succeeds 10 times on that grid. The product is kept in double because it could
// overflow an integer before the cap is applied.
long long VaryGrid::CountPoints(const Array1<Source, kMaxSources>& sources, int sourceCount) const {
  if (axes_.empty()) return 0;
  double total = 1;
  for (int s = 1; s <= sourceCount; ++s) {
    double others = 1;
    const Axis* x = nullptr;
    const Axis* y = nullptr;
    for (const Axis& axis : axes_) {
      if (axis.source != s) continue;
      if (axis.k == kDistanceAxis) {
        x = &axis;
      } else if (axis.k == kAzimuthAxis) {
        y = &axis;
      } else {
        others *= static_cast<double>(axis.count);
      }
    }
    double pairs = x ? static_cast<double>(x->count) : 1;
    if (y) {
      const double azimuths = static_cast<double>(y->count);
      if (x) {
        pairs = 0;
        Axis walk = *x;
        for (walk.index = 0; walk.index < walk.count; ++walk.index) {
          pairs += AzimuthMeaningful(walk.Value()) ? azimuths : 1;
        }
      } else {
        // With no X axis the source's own distance offset holds for the whole grid and decides for
        // all azimuths at once.
        pairs = AzimuthMeaningful(sources(s).SourceParams(6)) ? azimuths : 1;
      }
    }
    total *= others * pairs;
  }
  return total > 1e15 ? 1'000'000'000'000'000LL : static_cast<long long>(total);
}

void VaryGrid::Apply(Array1<Source, kMaxSources>& sources) const {
  for (const Axis& axis : axes_) {
    sources(axis.source).SourceParams(axis.k + 3) = static_cast<float>(axis.Value());
  }
}

// Must skip the same points that CountPoints leaves out, or the step number would not end at the
// step count.
bool VaryGrid::Distinct(const Array1<Source, kMaxSources>& sources) const {
  for (const Axis& axis : axes_) {
    if (axis.k == kAzimuthAxis && axis.index != 0 &&
        !AzimuthMeaningful(sources(axis.source).SourceParams(6))) {
      return false;
    }
  }
  return true;
}

// Adds one to the first axis that has room and resets those before it, as in a carry. Points that
// are not distinct are applied too, then passed over by going round again. With no axes it returns
// false at once.
bool VaryGrid::Next(Array1<Source, kMaxSources>& sources) {
  std::vector<Axis> walk = axes_;
  for (;;) {
    std::size_t a = 0;
    for (; a < walk.size(); ++a) {
      if (walk[a].index + 1 < walk[a].count) {
        ++walk[a].index;
        break;
      }
      walk[a].index = 0;
    }
    if (a == walk.size()) return false;  // exhausted: the model stays at the last point
    std::swap(axes_, walk);
    Apply(sources);
    if (Distinct(sources)) return true;
    walk = axes_;
  }
}

namespace {

struct Field {
  const char* name;
  std::string tmpl;
  double value;
};

Status AppendFields(const std::vector<Field>& fields, std::string& line) {
  for (const Field& f : fields) {
    const Formatted text = FormatTemplate(f.tmpl, {f.value});
    if (!text.ok()) {
      return Status::Fail(std::string("Cannot write ") + kVaryLogName + ": " + FnStr(f.value) +
                          " does not fit the " + f.name + " field (" + f.tmpl + ")");
    }
    line += text.text;
  }
  return Status::Ok();
}

// Angles are held in radians and logged in degrees, while moment tensor elements go out without
// conversion. The depth parameter is relative, so SourceTopDepth is added to log the full depth.
std::vector<Field> SourceFields(const InversionModel& model, int s) {
  const Source& src = model.sources(s);
  const Array1<float, kSourceValues>& sp = src.SourceParams;
  const bool mt = model.inv.MomentTensorMode;
  static const char* const kDcNames[] = {"strike", "dip", "rake"};
  static const char* const kMtNames[] = {"Mnn", "Mee", "Mdd", "Mne", "Mnd", "Med"};
  std::vector<Field> fields{{"source", FnFmtI(2), static_cast<double>(s)}};
  for (int k = 1; k <= MechanismCount(mt); ++k) {
    const double v = sp(MechanismColumn(mt, k));
    fields.push_back(mt ? Field{kMtNames[k - 1], FnFmtF(5, 2), FnRound(v, 2)}
                        : Field{kDcNames[k - 1], FnFmtF(6, 1), FnRound(FnDeg(v), 2)});
  }
  const std::string f61 = FnFmtF(6, 1);
  fields.push_back({"depth", f61, FnRound(sp(4) + model.crust.SourceTopDepth, 2)});
  fields.push_back({"dTo", f61, FnRound(sp(5), 2)});
  fields.push_back({"distance", f61, FnRound(sp(6), 2)});
  fields.push_back({"azimuth", f61, FnRound(FnDeg(sp(7)), 2)});
  fields.push_back({"moment", FnFmtE(6, 3), src.Moment});
  return fields;
}

}  // namespace

// Call it after the point's iterations. On a field that does not fit it returns early, with block
// partly filled and firstBlock unchanged, so a failed first block gets its header again next time.
Status VaryLogBlock(const InversionModel& model, long long stepNumber, long long stepCount,
                    int iterationCount, const ClockReading& now, VaryLogState& state,
                    std::string& block, std::string& minimumLine) {
  const InversionSettings& inv = model.inv;
  block.clear();
  minimumLine.clear();
  if (state.firstBlock) {
    block += model.data.IoPrefix + " (" + FnStr(static_cast<double>(stepCount)) + " steps of " +
             FnStr(iterationCount) + " iterations/step)    " + now.date + "   " + now.time + "\n";
    block += inv.MomentTensorMode
                 ? "Src Mnn  Mee  Mdd  Mne  Mnd  Med Depth   dTo  Dist    Az    Moment  UnwtdVAR"
                   "    WtdVAR  R/D%\n"
                 : "Src Strike Dip  Rake Depth  dTo   Dist    Az    Moment  UnwtdVAR    WtdVAR  "
                   "R/D%\n";
    state.smallest = 1.0E30;
    state.smallestStep = 0;
  }
  // A point that no solve measured has no variances of its own.
  const bool solved = inv.LastRunSolved;
  const double ratio = VarianceRatioPercent(inv.WeightedVariance, inv.DataVariance);
  for (int s = 1; s <= inv.SourceCount; ++s) {
    std::vector<Field> fields = SourceFields(model, s);
    const bool last = s == inv.SourceCount;
    if (last && solved) {
      fields.push_back({"UnwtdVAR", FnFmtE(6, 3), inv.UnweightedVariance * inv.VarianceScale});
      fields.push_back({"WtdVAR", FnFmtE(6, 3), inv.WeightedVariance * inv.VarianceScale});
      // A ratio of 999 or more is not formatted as a number; the row ends in " >999" instead.
      if (ratio < 999) fields.push_back({"R/D%", FnFmtF(6, 1), ratio});
    }
    std::string line;
    if (Status written = AppendFields(fields, line); !written) return written;
    if (last && !solved) line += kVaryLogUnsolved;
    if (last && solved && ratio >= 999) line += " >999";
    block += line + "\n";
  }
  state.firstBlock = false;
  // The strict comparison keeps the earliest step when ratios tie.
  if (solved && ratio < state.smallest) {
    state.smallest = ratio;
    state.smallestStep = stepNumber;
  }
  if (stepNumber == stepCount) {
    // Step numbers must start from 1, since 0 stands for no solved step so far.
    minimumLine = state.smallestStep > 0
                      ? "Minimum R/D% of " + FnStr(state.smallest) + " on step " +
                            FnStr(static_cast<double>(state.smallestStep))
                      : std::string("Minimum R/D%: no step was solved");
    block += minimumLine + "\n";
  }
  return Status::Ok();
}

}  // namespace krv
