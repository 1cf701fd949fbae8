// What the main menu shows, as text, and the model conversions of its keys.
// Each line is built here from the common block and printed by the screen
// as it stands, so that a line can be checked without a console. No I/O.
#pragma once

#include <string>
#include <vector>

#include "common/chain_common.h"

namespace krv {

// A number of width w with d decimals; too large for that, one digit and an
// exponent when w is above 5, else ">1e" and the number of places.
std::string FormatShortNumber(double x, int w, int d);

// An integer as the screen writes one without a template: a leading blank
// unless it is negative.
std::string IntegerText(int n);

// Iterating needs a moment tensor or a double couple of the current source.
bool IterateAllowed(const ChainCommon& c);
// The keys of the main menu and of its options screen.
std::string MainMenuKeys(bool iterateAllowed, int sourceCount);

// Whether the last run solved the model that it left, in the mode now shown.
bool ResultsShown(const ChainCommon& c);

// Row 8, from column 2: the column heads.
std::string ModelHeads(bool momentTensorMode);
// Row 9, from column 8: mechanism, depth, duration, offsets and moment of
// source s; `duration` from NormaliseStf.
std::string ModelLine(const ChainCommon& c, int s, float duration);
// Row 10, from column 8: the errors of the free parameters of source s.
std::string ErrorLine(const ChainCommon& c, int s);
// Row 14 from column 2, rows 15 and 16 from column 8: data variances and
// residual-to-data ratios, total and per phase-data type present.
std::string VarianceHeads(const ChainCommon& c);
std::string DataVarianceLine(const ChainCommon& c);
std::string RatioLine(const ChainCommon& c);
// Row 12 values: unweighted and weighted model variance, each E(4, 3).
std::string ScaledVariance(float variance, float scale);
// A number in a template of the common set, "*" filled when it cannot fit.
std::string FillTemplate(const std::string& tmpl, double value);

// The MT/DC toggle: MomentTensorMode is inverted and every source converted.
// Into moment tensors each double couple becomes its unit tensor with its
// isotropic part, normalised; into double couples each tensor's best double
// couple is found. Returns the sources that have no double couple.
std::vector<int> ToggleSourceModel(ChainCommon& c);

}  // namespace krv
