/*
 * Holds the menu's rules as plain functions of their arguments, so they can be used without a
 * screen. The menu draws with the key string and multiplier row and passes typed answers through
 * the other functions, which change the settings or return the value to store.
 */
#include "parameters/parameter_settings.h"

#include <algorithm>
#include <cmath>

#include "common/helpers.h"
#include "mainmenu/main_menu_text.h"
#include "shared/tokens.h"

namespace krv {

MechanismElements MechanismElementsOf(bool momentTensorMode) {
  return momentTensorMode ? MechanismElements{6, 7} : MechanismElements{3, 0};
}

std::string ParameterMenuKeys(int sourceCount, bool tTestOn, bool momentTensorMode) {
  std::string keys = DigitString(1, std::clamp(sourceCount, 1, kMaxSources));
  keys += "#fhiklmopqtwvxy";
  if (tTestOn) keys += "c";
  keys += momentTensorMode ? "a" : "sdr";
  return keys;
}

std::string MultiplierRow(const Source& source, const MechanismElements& mechanism) {
  // Six fields of 5 and three of 10 both fill 30 columns, so the depth multiplier starts in the
  // same place in either mode.
  const std::string mechanismTemplate = FnFmtF(mechanism.count == 6 ? 5 : 10, 1);
  std::string row;
  for (int k = 1; k <= mechanism.count; ++k) {
    row += FillTemplate(mechanismTemplate, source.AdjustmentMultipliers(mechanism.offset + k));
  }
  for (int k = 4; k <= 7; ++k) {
    row += FillTemplate(FnFmtF(10, 1), std::max(0.0f, source.AdjustmentMultipliers(k)));
  }
  return row;
}

void RemoveVaryLetter(std::string& varyList, char key) {
  // The menu's keys are lower case, the list's letters upper case.
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  if (std::string("HOXY").find(letter) == std::string::npos) return;
  const std::size_t at = varyList.find(letter);
  if (at != std::string::npos) varyList.erase(at, 1);
}

void ApplyMatchingChoice(InversionSettings& inv, PlotSettings& plot, std::optional<int> answer) {
  if (answer == 1) inv.AmplitudeMatching = true;
  if (answer == 2) inv.AmplitudeMatching = false;
  // Set even without an answer, so scale and mode agree after each call. Normalising, by contrast,
  // is switched on for SHAPE but not off for AMPLITUDE.
  inv.VarianceScale = inv.AmplitudeMatching ? 1e8f : 1.0f;
  if (!inv.AmplitudeMatching) plot.AmplitudesNormalized = true;
}

float PositivityTolerance(float old, double typedPercent) {
  // Typed 5 and -5 both give -0.05.
  if (typedPercent == 0 || !std::isfinite(typedPercent)) return old;
  return static_cast<float>(-std::fabs(typedPercent) / 100);
}

float DampingIncrementOf(float old, double typed) {
  return typed > 1 && std::isfinite(typed) ? static_cast<float>(typed) : old;
}

}  // namespace krv
