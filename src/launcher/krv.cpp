#include "launcher/krv.h"

#include "launcher/config_menu.h"
#include "launcher/startup.h"
#include "platform/files.h"

namespace krv {
namespace {

constexpr int kKeyOfConfigMenu = 101;  // "e" in the set-up menu

void SetCommonDefaults(Ui& ui, ChainCommon& common) {
  ApplyCommonDefaults(common);
  ui.PressAnyKeyAt(13, 3);
}

// What the set-up keeps of the data read in the temporary directory, named
// from it whenever it is used: the parsed response blocks first, which the
// set-up cannot go on without, then the responses and the crustal arrivals
// of the last computation.
constexpr const char* kBlockStore = "instcons.tmp";
constexpr const char* kSetUpFiles[] = {kBlockStore, "inst.tmp", "amps.tmp"};

// After a change of the temporary directory the set-up goes on with the
// data already read, in the new one.
void MoveSetUpFiles(Ui& ui, ChainCommon& common, const std::string& oldDir) {
  const std::string& newDir = common.config.TempDir;
  if (common.protocol.NoDataRead || newDir == oldDir) return;
  for (const char* name : kSetUpFiles) {
    if (!files::Exists(oldDir + name)) continue;
    if (Status copied = files::CopyFile(oldDir + name, newDir + name); !copied) {
      if (std::string_view(name) != kBlockStore) continue;  // computed again when missing
      ui.AskOnPromptLine(copied.message() + "; read the data again with R", "");
      common.protocol.NoDataRead = true;
    }
  }
}

}  // namespace

ChainProgram KrvStartUp(Console& console, ChainCommon& common) {
  Ui ui(console, common.config);
  if (!common.protocol.ParamsChanged && !common.protocol.DefaultsSet) {
    StartEntryProgram(ui, "KRV", "Beta 1.31");
    ui.PrintAt(13, 3, "Setting up...");
    SetCommonDefaults(ui, common);
  } else if (common.protocol.LastMenuKey == kKeyOfConfigMenu) {
    const std::string oldTempDir = common.config.TempDir;
    ConfigMenu(ui);
    ReadConfigFile(ui);
    MoveSetUpFiles(ui, common, oldTempDir);
  }
  return ChainProgram::KrvMain;
}

}  // namespace krv
