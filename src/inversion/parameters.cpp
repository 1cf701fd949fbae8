/*
 * Decides which parameters are free and which matrix column each one gets. NumberParameters
 * numbers the categories of the mode first and only then chooses which ones run, because that
 * choice reads the counts and flags the numbering left behind.
 */
#include "inversion/parameters.h"

namespace krv {
namespace {

// Numbers hand out in source order; within a source the mechanism, then the
// location (categories 1 and 3), then the STF elements (category 1, and
// category 2 for sources of more than one element).
CategoryNumbers NumberCategory(const Array1<Source, kMaxSources>& sources, int sourceCount,
                               bool momentTensor, int g) {
  CategoryNumbers c;
  const bool withModel = g != kStfCategory;
  for (int s = 1; s <= sourceCount; ++s) {
    const Source& src = sources(s);
    const int before = c.FreeCount;
    if (withModel) {
      for (int k = 1; k <= MechanismCount(momentTensor); ++k) {
        if (src.AdjustmentMultipliers(MechanismColumn(momentTensor, k)) > 0) {
          c.MechanismIndex(k, s) = ++c.FreeCount;
          c.HasMechanism = true;
        }
      }
      for (int k = 1; k <= kLocationParameters; ++k) {
        if (src.AdjustmentMultipliers(LocationColumn(k)) > 0) c.LocationIndex(k, s) = ++c.FreeCount;
      }
    }
    const bool withStf = g == kJointCategory || (g == kStfCategory && src.NTau > 1);
    if (withStf && src.StfMultiplier > 0) {
      for (int e = 1; e <= src.NTau && e <= kMaxStfElements; ++e) {
        // With strike, depth and three elements free in the joint category, strike gets 1, depth 2
        // and the elements 3, 4 and 5. ShiftedRunOf relies on the elements of a source being
        // consecutive.
        c.StfIndex(e, s) = ++c.FreeCount;
        c.HasStf = true;
      }
    }
    c.HasFree(s) = c.FreeCount > before;
  }
  return c;
}

}  // namespace

ParameterNumbering NumberParameters(const Array1<Source, kMaxSources>& sources, int sourceCount,
                                    bool momentTensor) {
  ParameterNumbering n;
  n.MomentTensor = momentTensor;
  n.NMech = MechanismCount(momentTensor);
  n.CategoriesNumbered = momentTensor ? kCategories : 1;
  for (int g = 1; g <= n.CategoriesNumbered; ++g) {
    n.category(g) = NumberCategory(sources, sourceCount, momentTensor, g);
  }
  n.MechanismFree = n.category(n.CategoriesNumbered).HasMechanism;
  // A fixed tensor leaves both limits at the joint category, whose system then holds the free
  // location parameters and amplitudes together.
  if (momentTensor && n.MechanismFree) {
    n.FirstCategory = n.StfFree(kStfCategory) ? kStfCategory : kMechanismCategory;
    n.LastCategory = kMechanismCategory;
  }
  return n;
}

}  // namespace krv
