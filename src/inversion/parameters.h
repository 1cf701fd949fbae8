// The free parameters of an inversion run and their numbering.
//
// Each source has its mechanism (strike, dip and rake in double-couple mode,
// the six tensor elements in moment-tensor mode), four location parameters
// (1 depth, 2 origin-time offset, 3 distance offset, 4 azimuth of the
// offset) and the amplitudes of its source-time-function elements. A
// mechanism or location parameter is free when its adjustment multiplier is
// above 0; the elements of a source are free when its STF multiplier is.
//
// The free parameters fall into categories, each its own least-squares
// system: 1 all of them jointly, 2 the STF amplitudes of the sources with
// more than one element, 3 the mechanism and location parameters. No I/O.
#pragma once

#include "common/array1.h"
#include "common/chain_common.h"

namespace krv {

inline constexpr int kMaxFreeParameters = 40;
inline constexpr int kMaxMechanism = 6;  // 3 angles or 6 tensor elements
inline constexpr int kLocationParameters = 4;
inline constexpr int kCategories = 3;
inline constexpr int kJointCategory = 1;
inline constexpr int kStfCategory = 2;
inline constexpr int kMechanismCategory = 3;

// Mechanism parameters of the mode, and the SourceParams column of k.
inline int MechanismCount(bool momentTensor) { return momentTensor ? 6 : 3; }
inline int MechanismColumn(bool momentTensor, int k) { return momentTensor ? 7 + k : k; }
inline int LocationColumn(int k) { return k + 3; }

struct CategoryNumbers {
  int FreeCount = 0;
  // Number (1 .. FreeCount) of each parameter in this category, 0 when it is not in it.
  Array2<int, kMaxMechanism, kMaxSources> MechanismIndex;       // (k, s)
  Array2<int, kLocationParameters, kMaxSources> LocationIndex;  // (k, s)
  Array2<int, kMaxStfElements, kMaxSources> StfIndex;           // (e, s)
  Array1<bool, kMaxSources> HasFree;                            // the source has a parameter here
  bool HasMechanism = false;  // some mechanism parameter is numbered
  bool HasStf = false;        // some STF element is numbered
};

struct ParameterNumbering {
  bool MomentTensor = false;
  int NMech = 3;
  int CategoriesNumbered = 1;  // 3 in moment-tensor mode, else 1
  Array1<CategoryNumbers, kCategories> category;
  bool MechanismFree = false;  // of the last category numbered
  int FirstCategory = kJointCategory;
  int LastCategory = kJointCategory;

  const CategoryNumbers& operator()(int g) const { return category(g); }
  int FreeCount(int g) const { return category(g).FreeCount; }
  // The STF amplitudes are free in category g.
  bool StfFree(int g) const { return category(g).HasStf; }
};

// Numbers the free parameters of sources 1 .. sourceCount and chooses the
// categories that each iteration runs: 2 then 3 in moment-tensor mode with
// a free tensor and free multi-element STFs, 3 alone with a free tensor
// only, and 1 otherwise.
ParameterNumbering NumberParameters(const Array1<Source, kMaxSources>& sources, int sourceCount,
                                    bool momentTensor);

}  // namespace krv
