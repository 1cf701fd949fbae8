/*
 * Asks for a prefix, forms the parameter text from the common block and replaces the file with it.
 * The text is complete in memory before the file is touched.
 */
#include "mainmenu/prm_writer.h"

#include "common/helpers.h"
#include "formats/prm_file.h"
#include "platform/files.h"
#include "setup/parameter_reader.h"
#include "shared/tokens.h"

namespace krv {

void WriteParameterFile(Ui& ui, ChainCommon& common, std::string& prmPrefix) {
  if (prmPrefix.empty()) prmPrefix = common.data.IoPrefix;
  const Pos at = ui.PrintPromptAt(
      0, 1, "Enter prefix for .PRM file to write (I/O file=" + common.data.IoPrefix + ")");
  std::string entry = prmPrefix;
  const int exitKey = ui.InputValue(at.row + 1, 2, "--", entry, 'a', 40,
                                    {.stayAtEnd = true, .escAllowed = true, .clearAfter = true});
  entry = TrimString(entry);
  if (exitKey == key::kEsc || entry.empty()) return;
  // Esc and blank entries have returned by now, so a cancelled dialogue keeps the earlier prefix;
  // a refused overwrite comes later and keeps the new one.
  prmPrefix = FnStripExt(entry);
  const std::string name = prmPrefix + ".prm";
  if (ui.OverwriteRefused(name)) return;
  if (Status written = SaveParameterFile(common, name); !written) {
    ui.ShowMessageAndWait(" " + written.message());
  }
}

Status SaveParameterFile(const ChainCommon& common, std::string_view fileName) {
  std::string text;
  if (Status formed = WritePrmFile(ParameterFileOf(common), text); !formed) {
    return Status::Fail(std::string(fileName) + " not written: " + formed.message());
  }
  return files::ReplaceFile(fileName, text);
}

}  // namespace krv
