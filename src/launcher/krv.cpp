#include "launcher/krv.h"

#include "launcher/config_menu.h"
#include "launcher/startup.h"

namespace krv {
namespace {

constexpr int kKeyOfConfigMenu = 101;  // "e" in the set-up menu

void SetCommonDefaults(Ui& ui, ChainCommon& common) {
  ApplyCommonDefaults(common);
  ui.PressAnyKeyAt(13, 3);
}

}  // namespace

ChainProgram KrvStartUp(Console& console, ChainCommon& common) {
  Ui ui(console, common.config);
  if (!common.protocol.ParamsChanged && !common.protocol.DefaultsSet) {
    StartEntryProgram(ui, "KRV", "Beta 1.31");
    ui.PrintAt(13, 3, "Setting up...");
    SetCommonDefaults(ui, common);
  } else if (common.protocol.LastMenuKey == kKeyOfConfigMenu) {
    ConfigMenu(ui);
    ReadConfigFile(ui);
  }
  return ChainProgram::KrvMain;
}

}  // namespace krv
