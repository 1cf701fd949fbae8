/*
 * Sorts the traces of an input set into processing order and finds them again by station,
 * component and network. The sort folds its criteria into one number per trace and picks the
 * smallest key repeatedly. OrderSeismograms returns trace indices and moves no trace, so FindTrace
 * can walk the same list while flags change.
 */
#include "interpolation/trace_set.h"

#include <cmath>

namespace krv {
namespace {

// A key above every real one, and the mark of a trace already placed.
constexpr double kNoKey = 1200;
constexpr double kPlaced = 9999;

double ComponentTerm(const std::string& component) {
  if (component == "lpz") return 0.002;
  if (component == "spz") return 0;
  if (component == "bbz") return 0.001;
  if (component == "lpn") return 360;
  // The excess over lpn is half of the smallest interval step, so east follows north within one
  // interval class.
  if (component == "lpe") return 360.000005;
  return 720;
}

// The terms act like digits of one number. At azimuth 40 a bbz trace with motion 1 and Dt = 1 gets
// 40 + 0.001 + 0.0001 + 0.00005, since floor(ln 101 + 0.4) = 5; Dt = 0 gives class 0.
double OrderKey(const TraceInfo& t) {
  return t.Azimuth + 0.0001 * t.Motion + ComponentTerm(t.Component) +
         0.00001 * std::floor(std::log(100.0 * t.Dt + 1) + 0.4);
}

}  // namespace

std::string NetworkName(Network n) { return n == Network::Wwssn ? "WWSSN" : "GDSN"; }

std::string FlagText(TraceFlag f) {
  switch (f) {
    case TraceFlag::Written: return "w ";
    case TraceFlag::Skipped: return "s ";
    default: return "  ";
  }
}

char MotionLetter(int motion) { return motion >= 0 && motion <= 2 ? "dva"[motion] : ' '; }

int MenuPhaseOfComponent(const std::string& component) {
  if (component == "lpz") return 1;
  if (component == "lpn" || component == "lpe") return 2;
  if (component == "spz") return 3;
  if (component == "bbz") return 4;
  return 0;
}

int PdtOfComponent(Network net, const std::string& component) {
  const bool gdsn = net == Network::Gdsn;
  if (component == "lpz") return gdsn ? 4 : 1;
  if (component == "lpn" || component == "lpe") return gdsn ? 5 : 2;
  if (component == "spz") return gdsn ? 6 : 3;
  if (component == "bbz") return gdsn ? 7 : 0;
  return 0;
}

Vector1<int> OrderSeismograms(const Vector1<TraceInfo>& traces) {
  const int count = traces.size();
  Vector1<double> keys(count);
  for (int k = 1; k <= count; ++k) keys(k) = OrderKey(traces(k));
  Vector1<int> order(count);
  for (int position = 1; position <= count; ++position) {
    double best = kNoKey;
    int chosen = 0;
    for (int k = 1; k <= count; ++k) {
      // The strict comparison leaves equal keys in file order.
      if (keys(k) < best) {
        best = keys(k);
        chosen = k;
      }
    }
    // Keys of 1200 or more (none in practice) keep their file order at the end.
    if (chosen == 0) {
      // A NaN key also ends up here, because it never compares below best.
      for (int k = 1; k <= count && chosen == 0; ++k)
        if (keys(k) != kPlaced) chosen = k;
    }
    order(position) = chosen;
    keys(chosen) = kPlaced;
  }
  return order;
}

int FindTrace(const Vector1<TraceInfo>& traces, const Vector1<int>& order, int position,
              const std::string& station, const std::string& component, Network net) {
  // A position below 1 starts at the front, and one past the end finds nothing.
  for (int p = std::max(position, 1); p <= order.size(); ++p) {
    const TraceInfo& t = traces(order(p));
    if (t.Station == station && t.Component == component && t.Net == net &&
        t.Flag == TraceFlag::New) {
      // The result is an index into traces, not a position in the order.
      return order(p);
    }
  }
  return 0;
}

}  // namespace krv
