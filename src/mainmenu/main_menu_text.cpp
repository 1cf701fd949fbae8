/*
 * Builds the text lines of the main menu from the common block and converts the source models when
 * the mode is toggled. The lines are made of fixed-width fields joined in order, and a value that
 * is not shown leaves blanks of the same width, so that later fields stay under their heads. The
 * three variance lines take their columns from one list of the PDTs present, which keeps them
 * aligned. ToggleSourceModel is the function that changes the block; the line builders only read
 * it.
 */
#include "mainmenu/main_menu_text.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "common/tensor.h"
#include "mainmenu/source_geometry.h"
#include "platform/numfmt.h"
#include "shared/tokens.h"

namespace krv {
namespace {

constexpr float kHasMechanism = -998.0f;  // strikes above this are double couples
constexpr double kRatioCap = 999;

// Keeps loops over the sources within the array, whatever the stored count.
int Sources(const ChainCommon& c) { return std::clamp(c.inversion.SourceCount, 0, kMaxSources); }

// The PDTs present, in PDT order.
std::vector<int> PresentPdts(const ChainCommon& c) {
  std::vector<int> present;
  for (int k = 1; k <= std::min(c.data.PdtCount, kMaxPdt); ++k) {
    if (c.pdt(k).PdtPresent) present.push_back(k);
  }
  return present;
}

// A percentage held to 999 so that it fits its column: 50 over 4 would be 1250 and shows as 999.0.
// Without data variance it is 0, which avoids the division.
double Ratio(double residual, double data) {
  return data > 0 ? std::min(100 * residual / data, kRatioCap) : 0.0;
}

// A negative count gives an empty string; cast to size_t as it is, it would ask for an enormous
// one.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

}  // namespace

std::string FillTemplate(const std::string& tmpl, double value) {
  const TemplateValue values[] = {value};
  return FormatTemplate(tmpl, values).text;
}

std::string FormatShortNumber(double x, int w, int d) {
  // The limit is the power of ten that fills the places before the point: for w = 6 and d = 2 it
  // is 1000.
  if (x < std::pow(10.0, w - d - 1)) return FillTemplate(FnFmtF(w, d), x);
  if (w > 5) return FillTemplate(FnFmtE(w - 4, w - 6), x);
  // Reached for w of 5 or less. With w = 5 and d = 1, 2000 gives one blank and ">1e3", again 5
  // wide.
  const std::string places = std::to_string(w - d - 1);
  return Blanks(w - static_cast<int>(places.size()) - 3) + ">1e" + places;
}

std::string IntegerText(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

bool IterateAllowed(const ChainCommon& c) {
  const int s = std::clamp(c.inversion.CurrentSource, 1, kMaxSources);
  return c.inversion.MomentTensorMode || c.sources(s).SourceParams(1) > kHasMechanism;
}

std::string MainMenuKeys(bool iterateAllowed, int sourceCount) {
  std::string keys = "abcdflmopqrstvwxz";
  if (iterateAllowed) keys += "i";
  // With a single source there is nothing to choose between, so no digits are offered; with three,
  // 1 to 3 are.
  if (sourceCount >= 2) keys += DigitString(1, std::min(sourceCount, kMaxSources));
  return keys;
}

bool ResultsShown(const ChainCommon& c) {
  // The mode comparison hides the results after a toggle, since they belong to the other kind of
  // model; toggling back shows them again.
  return c.protocol.RunCount >= 1 && c.inversion.MomentTensorMode == c.inversion.LastRunMode &&
         c.inversion.LastRunSolved;
}

std::string ModelHeads(bool momentTensorMode) {
  return momentTensorMode
             ? "         Mnn   Mee   Mdd   Mne   Mnd   Med Depth  Dur  dTo Dist   Az    Moment"
             : "      Strike   Dip  Rake Depth  Dur  dTo Dist   Az    Moment";
}

std::string ModelLine(const ChainCommon& c, int s, float duration) {
  const Source& source = c.sources(s);
  const Array1<float, kSourceValues>& sp = source.SourceParams;
  std::string line;
  if (c.inversion.MomentTensorMode) {
    // Values 8 to 13 hold the six tensor elements; 1 to 3 hold strike, dip and rake in radians.
    // Both can be present, and the mode picks which are shown.
    for (int k = 8; k <= 13; ++k) line += FillTemplate(FnFmtF(6, 2), sp(k));
  } else {
    const bool mechanism = sp(1) > kHasMechanism;
    for (int k = 1; k <= 3; ++k)
      line += mechanism ? FillTemplate(FnFmtF(6, 1), FnDeg(sp(k))) : "  N/A ";
  }
  // The stored depth counts from SourceTopDepth: 5 below a top of 10 is shown as 15.0.
  line += FillTemplate(FnFmtF(6, 1), static_cast<double>(sp(4)) + c.crust.SourceTopDepth);
  line += FillTemplate(FnFmtF(5, 1), duration);
  line += FillTemplate(FnFmtF(5, 1), sp(5));
  line += FillTemplate(FnFmtF(5, 1), sp(6));
  line += FillTemplate(FnFmtF(5, 1), FnDeg(sp(7)));
  line += FillTemplate(FnFmtE(6, 3), source.Moment);
  return line;
}

std::string ErrorLine(const ChainCommon& c, int s) {
  const Source& source = c.sources(s);
  // Only a positive multiplier counts as free. The model menu makes it negative for a parameter
  // varied over a grid, whose error is therefore left blank here.
  auto isFree = [&](int j) { return source.AdjustmentMultipliers(j) > 0; };
  std::string line;
  const bool tensor = c.inversion.MomentTensorMode;
  for (int k = 1; k <= (tensor ? 6 : 3); ++k) {
    line +=
        isFree(tensor ? k + 7 : k) ? FormatShortNumber(source.MechanismErrors(k), 6, 2) : Blanks(6);
  }
  line += isFree(4) ? FormatShortNumber(source.LocationErrors(1), 6, 1) : Blanks(6);
  line += source.StfMultiplier > 0 ? FormatShortNumber(source.StfError, 5, 1) : Blanks(5);
  // Parameters 5 to 7 have their errors at 2 to 4, because LocationErrors starts with the depth,
  // parameter 4.
  for (int j = 5; j <= 7; ++j) {
    line += isFree(j) ? FormatShortNumber(source.LocationErrors(j - 3), 5, 1) : Blanks(5);
  }
  line += FillTemplate(FnFmtE(6, 3), source.MomentError);
  return line;
}

std::string VarianceHeads(const ChainCommon& c) {
  std::string line = "VARIANCES:Total";
  int n = 0;
  for (int k : PresentPdts(c)) {
    ++n;
    // The screen column of the name. As the line is printed from column 2, padding it to col - 2
    // characters puts the name there: the first PDT has col 22 and 20 characters before it.
    const int col = 9 * n + 13;
    line.resize(static_cast<std::size_t>(col - 2), ' ');
    line += FnTypeName(k);
  }
  return line;
}

std::string DataVarianceLine(const ChainCommon& c) {
  const float scale = c.inversion.VarianceScale;
  // The blank and the E(4, 3) field are 9 wide together, like the F(9, 1) fields of RatioLine, so
  // each ratio stands under its variance.
  std::string line =
      " " + FillTemplate(FnFmtE(4, 3), static_cast<double>(c.inversion.DataVariance) * scale);
  for (int k : PresentPdts(c)) {
    line += " " + FillTemplate(FnFmtE(4, 3), static_cast<double>(c.pdt(k).PdtDataVariance) * scale);
  }
  return line;
}

std::string RatioLine(const ChainCommon& c) {
  // VarianceScale is left out, as it would cancel in the ratio.
  std::string line =
      FillTemplate(FnFmtF(9, 1), Ratio(c.inversion.WeightedVariance, c.inversion.DataVariance));
  for (int k : PresentPdts(c)) {
    line +=
        FillTemplate(FnFmtF(9, 1), Ratio(c.pdt(k).PdtResidualVariance, c.pdt(k).PdtDataVariance));
  }
  return line;
}

std::string ScaledVariance(float variance, float scale) {
  return FillTemplate(FnFmtE(4, 3), static_cast<double>(variance) * scale);
}

std::vector<int> ToggleSourceModel(ChainCommon& c) {
  // Inverted before the loop, so the tests below ask for the mode being entered.
  c.inversion.MomentTensorMode = !c.inversion.MomentTensorMode;
  std::vector<int> withoutDoubleCouple;
  for (int s = 1; s <= Sources(c); ++s) {
    Source& source = c.sources(s);
    Array1<float, kSourceValues>& sp = source.SourceParams;
    if (c.inversion.MomentTensorMode) {
      // A source without a double couple has nothing to convert and keeps the tensor values it
      // has.
      if (!(sp(1) > kHasMechanism)) continue;
      // The isotropic part as a fraction of the moment; a zero moment gives 0 instead of a
      // division by zero.
      const double isotropic = source.Moment != 0 ? source.IsotropicMoment / source.Moment : 0.0;
      const Array1<double, 6> m = DoubleCoupleTensor(sp(1), sp(2), sp(3), isotropic);
      for (int k = 1; k <= 6; ++k) sp(k + 7) = static_cast<float>(m(k));
      TensorNormalise(sp, source.Moment, kNoHeldElement);
    } else {
      // A failure leaves the strike at kNoMechanism, which is what is reported.
      (void)MechanismFromTensor(true, source);
      if (!(sp(1) > kHasMechanism)) withoutDoubleCouple.push_back(s);
    }
  }
  return withoutDoubleCouple;
}

}  // namespace krv
