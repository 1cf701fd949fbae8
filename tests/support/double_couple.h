// The fault normal, the slip vector and the unit moment tensor of a double
// couple, written out from Aki and Richards, Quantitative Seismology (1980),
// box 4.4, apart from the code that the tests check. Strike, dip and rake in
// radians; vectors in north, east, down.
#pragma once

#include <cmath>

#include "common/array1.h"

namespace krv::testing {

struct FaultVectors {
  Array1<double, 3> normal, slip;
};

inline FaultVectors FaultOf(double strike, double dip, double rake) {
  const double f = strike, d = dip, r = rake;
  FaultVectors v;
  v.normal(1) = -std::sin(d) * std::sin(f);
  v.normal(2) = std::sin(d) * std::cos(f);
  v.normal(3) = -std::cos(d);
  v.slip(1) = std::cos(r) * std::cos(f) + std::cos(d) * std::sin(r) * std::sin(f);
  v.slip(2) = std::cos(r) * std::sin(f) - std::cos(d) * std::sin(r) * std::cos(f);
  v.slip(3) = -std::sin(r) * std::sin(d);
  return v;
}

// Mnn, Mee, Mdd, Mne, Mnd, Med of n u + u n.
inline Array1<double, 6> UnitTensorOf(const FaultVectors& v) {
  auto m = [&](int i, int j) { return v.normal(i) * v.slip(j) + v.slip(i) * v.normal(j); };
  Array1<double, 6> t;
  t(1) = m(1, 1);
  t(2) = m(2, 2);
  t(3) = m(3, 3);
  t(4) = m(1, 2);
  t(5) = m(1, 3);
  t(6) = m(2, 3);
  return t;
}

}  // namespace krv::testing
