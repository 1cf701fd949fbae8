// The dialogues behind the keys of the SETUP MENU that set values.
#include <algorithm>
#include <optional>

#include "common/helpers.h"
#include "platform/files.h"
#include "platform/numfmt.h"
#include "setup/elementary_flow.h"
#include "setup/response_flow.h"
#include "setup/setup_menu.h"
#include "setup/setup_rules.h"
#include "setup/station_editor.h"
#include "shared/tokens.h"

namespace krv {
namespace {

constexpr float kMaxTStar = 99999;

// A field pre-filled with the value: the number typed, where an emptied
// field is 0, or nothing after Esc.
std::optional<double> AskNumber(Ui& ui, int row, int col, std::string_view prompt, double current,
                                char type, int width) {
  std::string text = FnStr(current);
  const int exitKey = ui.InputValue(row, col, prompt, text, type, width);
  if (exitKey == key::kEsc) return std::nullopt;
  return LeadingNumber(TrimString(text)).value_or(0.0);
}

std::optional<float> AskFixed(Ui& ui, int row, int col, std::string_view prompt, float current,
                              int width = 6) {
  const std::optional<double> v = AskNumber(ui, row, col, prompt, current, 'f', width);
  if (!v) return std::nullopt;
  return static_cast<float>(*v);
}

void ClearBelowMenu(Ui& ui) {
  for (int r = 22; r <= ui.config.TextRows; ++r) ui.ClearToEndOfLine(r, 1);
}

// Per phase-data type, a number by the new-value rule on a line of its own.
void AskPerPdt(Ui& ui, std::string_view title, Array1<PhaseDataKind, kMaxPdt>& pdt,
               float PhaseDataKind::*field) {
  ui.ClearScreen();
  ui.PrintAt(1, 1, kNewValueHint);
  ui.PrintAt(2, 1, title);
  // Each value is stored as soon as it is entered, at the row 2 + k below the two heading lines.
  for (int k = 1; k <= kMaxPdt; ++k) {
    ui.PrintAt(2 + k, 1, FnTypeName(k) + " ");
    pdt(k).*field = static_cast<float>(ui.FnNewValue(pdt(k).*field));
  }
}

}  // namespace

SetupMenu::Outcome SetupMenu::KeyAttenuation() {
  ui_.ClearScreen();
  ui_.PrintAt(1, 1, kNewValueHint);
  ui_.PrintPromptAt(2, 1, "Enter default t* (ESC to exit)");
  // Set before anything is typed, so leaving with Esc at the first field still has the crustal
  // responses computed again.
  c_.protocol.RedoCrustal = true;
  for (int k = 1; k <= kMaxPdt; ++k) {
    PhaseDataKind& kind = c_.pdt(k);
    std::string text = FnStr(kind.PdtDefaultTStar);
    // Esc ends the list but keeps the values entered so far, and the question about individual
    // stations still follows.
    if (ui_.InputValue(2 + k, 1, FnTypeName(k), text, 'f', 8) == key::kEsc) break;
    const std::optional<double> typed = LeadingNumber(TrimString(text));
    // An emptied field keeps the old t* here, unlike in AskNumber, where it means 0.
    if (!typed) continue;
    // 0 is a t* of its own here: the field shows the value it keeps.
    const float value = static_cast<float>(std::clamp(*typed, 0.0, static_cast<double>(kMaxTStar)));
    // The instrument responses are redone when a value really changes. The limits come first: -1
    // becomes 0, so typing it over a t* of 0 changes nothing.
    if (value != kind.PdtDefaultTStar) {
      kind.PdtDefaultTStar = value;
      c_.protocol.RedoInstrument = true;
    }
  }
  if (!c_.protocol.NoDataRead &&
      ui_.AskYesNo(14, 2, "Change t* for individual stations", "y", true)) {
    EditStationTable(ui_, c_, true);
  }
  return std::nullopt;
}

SetupMenu::Outcome SetupMenu::KeyMagnification() {
  AskPerPdt(ui_, "Enter default reference magnification for:", c_.pdt,
            &PhaseDataKind::PdtMagnification);
  if (!c_.protocol.NoDataRead &&
      ui_.AskYesNo(14, 2, "Change Reference Magnification for individual stations", "y", true)) {
    EditStationTable(ui_, c_, false);
  }
  return std::nullopt;
}

SetupMenu::Outcome SetupMenu::KeyLengths() {
  AskPerPdt(ui_, "Enter length of calculated seismograms (in seconds) for:", c_.pdt,
            &PhaseDataKind::PdtSeisLength);
  // Set whether or not a length was changed.
  c_.protocol.RedoInstrument = true;
  // Seismograms already read carry their own lengths, so the new defaults must be passed on to
  // them.
  if (!c_.protocol.NoDataRead) ApplySeismogramLengths(c_.pdt, c_.data.StationCount, c_.seis);
  return std::nullopt;
}

SetupMenu::Outcome SetupMenu::KeyReverberations() {
  ClearBelowMenu(ui_);
  const std::optional<double> typed =
      AskNumber(ui_, 23, 1, "Number of reverberations to calculate in layer 1 ",
                c_.crust.Reverberations, 'i', 3);
  // Esc is passed on through escOfN_ and leaves the count as it was.
  if (!typed) {
    escOfN_ = true;
    return std::nullopt;
  }
  const int n = RoundHalfEven(*typed);
  if (n != c_.crust.Reverberations) c_.protocol.RedoCrustal = true;
  // At least one reverberation is kept: an emptied field gives 0, which is stored as 1.
  c_.crust.Reverberations = std::max(1, n);
  return std::nullopt;
}

SetupMenu::Outcome SetupMenu::KeyGenerate() {
  ClearBelowMenu(ui_);
  // Both files are needed to reuse stored responses; if either is missing, both flags are set
  // without asking.
  if (!files::Exists(c_.stores.GfxiTmpName) || !files::Exists(InstTmpName(c_))) {
    ui_.AskOnPromptLine(c_.config.TempDir + "   .TMP files not found. You must generate new ones.",
                        "");
    c_.protocol.RedoCrustal = c_.protocol.RedoInstrument = true;
    return std::nullopt;
  }
  ui_.PrintAt(22, 1,
              "If the .TMP files exist from a previous session, you can use the stored response");
  ui_.PrintAt(23, 1, "  functions. Be sure that the parameters are identical.");
  std::string answer = "y";
  if (ui_.InputChoice(24, 1, "Generate crustal/instrument responses (y/n) ", answer, "yn") !=
      key::kEsc) {
    // The answer sets both flags alike. With n, flags raised by earlier edits are cleared as well,
    // so the stored files are used if they fit; Esc leaves the flags untouched.
    c_.protocol.RedoCrustal = c_.protocol.RedoInstrument = answer == "y";
  }
  return std::nullopt;
}

SetupMenu::Outcome SetupMenu::KeyRayDepth() {
  ClearBelowMenu(ui_);
  ui_.PrintAt(22, 1, "*** Source must be in lowest layer (halfspace) ***");
  if (const auto depth = AskFixed(ui_, 23, 1, " Enter source depth estimate for ray parameters",
                                  c_.crust.RayDepth)) {
    c_.crust.RayDepth = *depth;
  }
  return std::nullopt;
}

SetupMenu::Outcome SetupMenu::KeyPrefix() {
  ClearBelowMenu(ui_);
  ui_.PrintPromptAt(22, 1, "I/O file prefix (include pathname but no extension)");
  std::string text = c_.data.IoPrefix;
  // Esc leaves the suggested key as it is, whereas an emptied field keeps the old prefix but still
  // suggests R.
  if (ui_.InputValue(23, 1, "--", text, 'a', 40) == key::kEsc) return std::nullopt;
  const std::string typed = TrimString(text);
  if (!typed.empty()) {
    c_.data.IoPrefix = FnStripExt(typed);
    // This flag makes key R go on from the parameter file to the data file.
    c_.protocol.NewPrefix = true;
    c_.protocol.PrmRead = false;
    // A store size reduced for the previous data by the offer to spool more is undone here.
    c_.stores.SampleStoreSize = kDefaultSampleStoreSize;
  }
  key_ = "r";
  return std::nullopt;
}

// Asks for the four values of one layer. The user sees and types depths counted like the top typed
// for layer 1, while the crust stores them relative to it. With firstTop 2 and a stored top of 10
// the field shows 12; typing 15 stores 13.
void SetupMenu::ReadLayer(int layer, int row, float firstTop) {
  Crust& crust = c_.crust;
  ui_.PrintAt(row, 4, "For Layer" + PlainNumber(layer) + " - ");
  const int col = 18;
  // Esc or a value out of range leaves the old value in place without a message. Zero is accepted
  // for the top of a layer but not for velocities and density.
  auto field = [&](int r, std::string_view prompt, float& value, bool zeroAllowed) {
    const std::optional<float> typed = AskFixed(ui_, r, col, prompt, value);
    if (typed && (*typed > 0 || (zeroAllowed && *typed == 0))) value = *typed;
  };
  float top = layer == 1 ? crust.LayerTop(1) : crust.LayerTop(2) + firstTop;
  for (;;) {
    field(row, "Enter depth of top of layer (km)", top, true);
    // Layer 2 must start strictly below layer 1, otherwise its stored top would be 0 or negative.
    // The question is repeated until that holds, and Esc does not get round it.
    if (layer == 1 || top > firstTop) break;
    ui_.AskOnPromptLine("The top of layer 2 must lie below the top of layer 1", "");
  }
  field(row + 1, "Enter P wave velocity  (km/s)   ", crust.LayerVp(layer), false);
  field(row + 2, "Enter S wave velocity  (km/s)   ", crust.LayerVs(layer), false);
  field(row + 3, "Enter density rho (g/cm^3)      ", crust.LayerRho(layer), false);
  crust.LayerTop(layer) = top - firstTop;
}

SetupMenu::Outcome SetupMenu::KeyLayers() {
  ui_.ClearScreen();
  ui_.PrintAt(1, 1, "*** Source must be in lowest layer, which is a halfspace ***");
  // The number text begins with a blank, which is cut off so that the answer is the bare digit
  // that the choice and the conversion below expect.
  std::string answer = PlainNumber(std::clamp(c_.crust.LayerCount, 1, 2)).substr(1);
  const int promptRow = 3;
  const int exitKey = ui_.InputChoice(promptRow, 1, "Number of layers(1-2)", answer, "12");
  const int count = exitKey == key::kEsc ? 0 : answer[0] - '0';
  // Esc gives a count of 0 and returns here, before the crust or a flag is touched.
  if (count < 1 || count > 2) return std::nullopt;
  c_.crust.LayerCount = count;
  c_.protocol.RedoCrustal = true;
  // The tops typed are counted from the top typed for layer 1.
  float typedFirst = 0;
  // Layer 1 starts at row 8 and layer 2 at row 13, leaving room for the four fields of each.
  int row = promptRow + 5;
  for (int layer = 1; layer <= count; ++layer, row += 5) {
    ReadLayer(layer, row, layer == 1 ? 0 : typedFirst);
    if (layer == 1) {
      // The typed top must be saved before it is set to 0, because layer 2 is still to be
      // converted with it.
      typedFirst = c_.crust.LayerTop(1);
      c_.crust.LayerTop(1) = 0;
    }
  }
  return std::nullopt;
}

SetupMenu::Outcome SetupMenu::KeyTau() {
  ClearBelowMenu(ui_);
  const std::optional<float> tau = AskFixed(
      ui_, 23, 1, "Enter TAU, the duration of the STF element (in seconds)", c_.inversion.Tau);
  // Esc, zero, a negative number and the unchanged value all leave both the duration and the
  // stored convolution as they are.
  if (tau && *tau > 0 && *tau != c_.inversion.Tau) {
    c_.inversion.Tau = *tau;
    c_.protocol.RedoConvolution = true;
  }
  return std::nullopt;
}

SetupMenu::Outcome SetupMenu::KeyRupture() {
  ClearBelowMenu(ui_);
  InversionSettings& inv = c_.inversion;
  float v = inv.RuptureVelocity, az = inv.RuptureAzimuth, pl = inv.RupturePlunge;
  // Esc in one field keeps that value and moves on to the next, so the three are always asked.
  if (auto t = AskFixed(ui_, 22, 1, "Rupture velocity (V=0 for no directivity)", v)) v = *t;
  if (auto t = AskFixed(ui_, 23, 1, "Rupture azimuth", az)) az = *t;
  if (auto t = AskFixed(ui_, 24, 1, "Rupture plunge", pl)) pl = *t;
  // The values are compared as typed, before RuptureOf treats them, so passing through the fields
  // without a change causes no new convolution.
  if (v == inv.RuptureVelocity && az == inv.RuptureAzimuth && pl == inv.RupturePlunge) {
    return std::nullopt;
  }
  c_.protocol.RedoConvolution = true;
  // The three values go through RuptureOf together, and what it returns is stored, not what was
  // typed.
  const Rupture r = RuptureOf(v, az, pl);
  inv.RuptureVelocity = r.Velocity;
  inv.RuptureAzimuth = r.Azimuth;
  inv.RupturePlunge = r.Plunge;
  return std::nullopt;
}

SetupMenu::Outcome SetupMenu::KeyWater() {
  ClearBelowMenu(ui_);
  Crust& crust = c_.crust;
  const std::optional<float> depth =
      AskFixed(ui_, 23, 1, "Water depth in kilometers", crust.WaterDepth);
  if (depth && *depth != crust.WaterDepth) {
    // A negative depth is stored as 0.
    crust.WaterDepth = std::max(0.0f, *depth);
    c_.protocol.RedoCrustal = true;
  }
  // Applied even after Esc, so the depth kept in the crust has passed through WaterDepthOf
  // whenever this key ends.
  crust.WaterDepth = WaterDepthOf(crust.WaterDepth);
  return std::nullopt;
}

}  // namespace krv
