// The SETUP MENU: its screen, its keys and the dialogue behind each key.
// Private to the set-up program.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "setup/response_flow.h"
#include "shared/ui.h"

namespace krv {

class SetupMenu {
 public:
  SetupMenu(Ui& ui, ChainCommon& common) : ui_(ui), c_(common) {}

  ChainProgram Run();

 private:
  // What a key leaves behind: nothing (the menu again) or a hand-over.
  using Outcome = std::optional<ChainProgram>;
  struct KeyAction {
    char key;
    Outcome (SetupMenu::*act)();
    bool adjustsDepths;  // the source top and ray depth follow
  };
  static std::span<const KeyAction> Keys();

  void Draw();
  void DrawValues();
  std::string AllowedKeys() const;
  char ReadKey();

  Outcome KeyContinue();
  Outcome KeyAttenuation();
  Outcome KeyReverberations();
  Outcome KeyConfiguration();
  Outcome KeyGenerate();
  Outcome KeyRayDepth();
  Outcome KeyPrefix();
  Outcome KeyLayers();
  Outcome KeyMagnification();
  Outcome KeyRead();
  Outcome KeyLengths();
  Outcome KeyTau();
  Outcome KeyRupture();
  Outcome KeyWater();
  Outcome KeyShell();

  void ReadLayer(int layer, int row, float firstTop);
  // Key R: the dialogues of the two files.
  bool ReadParameterFile();
  enum class DataRead { kRead, kDeclined, kFailed };
  DataRead ReadDataFile();
  // Key C: the computations, and the hand-over when they end well.
  Outcome Continue();
  void ShowMemoryShortage(const struct MemoryCheck& m);

  Ui& ui_;
  ChainCommon& c_;
  std::string key_ = "i";  // the key offered at the prompt
  bool escOfN_ = false;
  ResponseDebug debug_;
  bool debugStarted_ = false;  // kriresp.dbg was begun in this run
};

// A message over as many rows above the last one as it needs, then a key.
void ShowReport(Ui& ui, const std::string& text);
// A number in the plain form: a blank for the sign of one that is not negative.
std::string PlainNumber(double x);

}  // namespace krv
