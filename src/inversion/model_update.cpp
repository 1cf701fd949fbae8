/*
 * Applies a solved category to the sources and brings the result back into range. UpdateModel goes
 * source by source: mechanism and location steps in the last category, amplitudes in the first,
 * then the normalisations and, in shape matching, the moment. Parameters are found through the
 * numbers of the same category that the system was built with, so numbering and solution must
 * belong together.
 */
#include "inversion/model_update.h"

#include <cmath>

#include "common/tensor.h"
#include "mainmenu/source_geometry.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

// Degrees beyond -360 .. 360 rounded to whole degrees and reduced by whole
// turns (keeping the sign); then a negative angle turned positive.
double WithinTurn(double degrees) {
  // 725.4 becomes 725 and then 5, and -30 becomes 330. Rounding touches only angles beyond a full
  // turn; 360 itself stays 360.
  if (degrees < -360 || degrees > 360) degrees = std::fmod(RoundHalfEven(degrees), 360.0);
  if (degrees < 0) degrees += 360;
  return degrees;
}

void UpdateMechanismAndLocation(Source& src, const CategoryNumbers& numbers, int s,
                                const ParameterNumbering& numbering, const NormalSystem& x) {
  for (int k = 1; k <= numbering.NMech; ++k) {
    const int n = numbers.MechanismIndex(k, s);
    // Number 0 marks a parameter outside this category, which has no entry in the solution and
    // keeps its value.
    if (n == 0) continue;
    const int j = MechanismColumn(numbering.MomentTensor, k);
    src.SourceParams(j) += static_cast<float>(x.x(n) * src.AdjustmentMultipliers(j));
  }
  for (int k = 1; k <= kLocationParameters; ++k) {
    const int n = numbers.LocationIndex(k, s);
    if (n == 0) continue;
    const int j = LocationColumn(k);
    src.SourceParams(j) += static_cast<float>(x.x(n) * src.AdjustmentMultipliers(j));
  }
  // The floor applies to a fixed depth too, as it stands outside the loop over the free
  // parameters.
  src.SourceParams(4) = std::max(0.1f, src.SourceParams(4));
  if (!numbering.MomentTensor) NormaliseDoubleCouple(src.SourceParams);
  src.SourceParams(7) = NormaliseAzimuthOffset(src.SourceParams(7));
}

// The amplitudes from `base`, where positivity may have clipped some, fixed
// ones too; then the steps of the free ones.
void UpdateStf(Source& src, const CategoryNumbers& numbers, int s, bool stfFree,
               const NormalSystem& x, const StfBase& base) {
  const bool free = src.StfMultiplier > 0 && stfFree;
  for (int e = 1; e <= std::min(src.NTau, kMaxStfElements); ++e) {
    src.Atau(e) = base(e, s);
    const int n = numbers.StfIndex(e, s);
    if (free && n > 0) src.Atau(e) += static_cast<float>(src.StfMultiplier * x.x(n));
  }
}

}  // namespace

void NormaliseDoubleCouple(Array1<float, kSourceValues>& sp) {
  double strike = FnDeg(sp(1)), dip = FnDeg(sp(2)), rake = FnDeg(sp(3));
  // The dip keeps whole degrees: increments below half a degree are lost.
  dip = std::fmod(RoundHalfEven(dip), 360.0);
  if (dip < 0) {
    // The same plane described with a positive dip: strike 10, dip -30, rake 20 becomes 190, 30,
    // 200.
    if (dip >= -180) {
      dip = -dip;
      strike += 180;
      rake += 180;
    } else {
      dip += 360;
    }
  } else if (dip < 0.1) {
    dip = 0.1;
  }
  // Order matters, as each step hands its dip to the next. A dip of 250 becomes 70 here with the
  // rake mirrored; one of 280 becomes 100 here and is then folded to 80 by the test against 90.
  if (dip > 180) {
    dip -= 180;
    rake = 180 - rake;
  }
  if (dip > 90) {
    dip = 180 - dip;
    strike += 180;
    rake = 360 - rake;
  }
  sp(1) = static_cast<float>(FnRad(WithinTurn(strike)));
  sp(2) = static_cast<float>(FnRad(dip));
  sp(3) = static_cast<float>(FnRad(WithinTurn(rake)));
}

float NormaliseAzimuthOffset(float radians) {
  return static_cast<float>(FnRad(WithinTurn(FnDeg(radians))));
}

bool MakeMomentsPositive(Array1<Source, kMaxSources>& sources, int sourceCount, bool momentTensor) {
  bool changed = false;
  for (int s = 1; s <= sourceCount; ++s) {
    Source& src = sources(s);
    // Zero and NaN moments are left alone, and such a source does not count as changed.
    if (!(src.Moment < 0)) continue;
    src.Moment = -src.Moment;
    if (momentTensor) {
      // Negating moment and tensor together leaves their product, and so the synthetic, as it was.
      for (int j = 8; j <= kSourceValues; ++j) src.SourceParams(j) = -src.SourceParams(j);
    } else {
      src.SourceParams(3) = ReversedRake(src.SourceParams(3));
    }
    changed = true;
  }
  return changed;
}

void UpdateModel(InversionModel& model, const ParameterNumbering& numbering, int g,
                 const NormalSystem& solution, const StfBase& base, const MisfitSums& sums,
                 const InversionRoutines& routines, const std::function<void(int)>& stfReset) {
  const InversionSettings& inv = model.inv;
  const CategoryNumbers& numbers = numbering(g);
  for (int s = 1; s <= inv.SourceCount; ++s) {
    Source& src = model.sources(s);
    if (g == numbering.LastCategory) {
      UpdateMechanismAndLocation(src, numbers, s, numbering, solution);
    }
    if (g == numbering.FirstCategory) {
      UpdateStf(src, numbers, s, numbering.StfFree(g), solution, base);
      // NormaliseStf is handed the whole source and may rescale its moment, so the value is kept
      // for the free-tensor case below.
      const float moment = src.Moment;
      if (routines.NormaliseStf(inv.AmplitudeMatching, inv.Tau, src)) stfReset(s);
      // A free tensor carries the size of the source itself.
      if (numbering.MomentTensor && numbering.MechanismFree) src.Moment = moment;
    }
    if (g == numbering.LastCategory && numbering.MomentTensor && numbering.MechanismFree) {
      // Has to come after the steps were added to the tensor and after the moment was put back,
      // since it works on both.
      TensorNormalise(src.SourceParams, src.Moment, kNoHeldElement);
    }
    if (!inv.AmplitudeMatching && sums.ShapeWeightSum > 0) {
      // Weights 1 and 3 with norm ratios 2 and 4 give (2 + 12) / 4 = 3.5 times the moment. The
      // test above avoids a division by zero when no seismogram had both norms above 0.
      src.Moment = static_cast<float>(src.Moment * (sums.ShapeRatioSum / sums.ShapeWeightSum));
    }
  }
}

bool ModelIsFinite(const Array1<Source, kMaxSources>& sources, int sourceCount) {
  for (int s = 1; s <= sourceCount; ++s) {
    const Source& src = sources(s);
    if (!std::isfinite(src.Moment)) return false;
    for (float v : src.SourceParams) {
      if (!std::isfinite(v)) return false;
    }
    // Only the elements in use are examined; whatever lies beyond NTau has no say.
    for (int e = 1; e <= std::min(src.NTau, kMaxStfElements); ++e) {
      if (!std::isfinite(src.Atau(e))) return false;
    }
  }
  return true;
}

}  // namespace krv
