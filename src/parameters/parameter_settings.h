// The settings of the inversion parameter menu as values: which elements of
// a source describe its mechanism, the keys the menu takes, the line of
// adjustment multipliers, and the changes that its keys make beyond a
// single value. No I/O.
#pragma once

#include <optional>
#include <string>

#include "common/chain_common.h"

namespace krv {

// The elements of the source record that describe the mechanism: the six
// tensor elements 8-13 in moment-tensor mode, else strike, dip, rake (1-3).
struct MechanismElements {
  int count = 3;
  int offset = 0;  // element offset + k is the k-th
};
MechanismElements MechanismElementsOf(bool momentTensorMode);

// The keys of the menu: source digits, the common letters, c while the
// t-test is on, and a (tensor) or s, d, r (angles).
std::string ParameterMenuKeys(int sourceCount, bool tTestOn, bool momentTensorMode);

// Row 19 from column 3: the multipliers of the mechanism (F(5, 1) each for
// a tensor, F(10, 1) for angles), then those of depth, time, distance and
// azimuth, F(10, 1), a negative one (varied over a range) shown as 0.0.
std::string MultiplierRow(const Source& source, const MechanismElements& mechanism);

// The key's letter taken out of the source's variable-range list, when it
// is one of H, O, X, Y and in the list.
void RemoveVaryLetter(std::string& varyList, char key);

// The matching answer: 1 AMPLITUDE, 2 SHAPE, anything else keeps the mode.
// The variance scale follows the mode, and shape matching normalises the
// amplitudes.
void ApplyMatchingChoice(InversionSettings& inv, PlotSettings& plot, std::optional<int> answer);

// The tolerance typed in per cent (either sign) becomes -|x| / 100; 0
// keeps the old one. The damping increment is taken above 1 only.
float PositivityTolerance(float old, double typedPercent);
float DampingIncrementOf(float old, double typed);

}  // namespace krv
