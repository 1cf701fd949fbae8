// Key w of the main menu (and W of the plotting menu): the parameter file
// of the whole working state, under a prefix the user confirms.
#pragma once

#include <string>
#include <string_view>

#include "common/chain_common.h"
#include "platform/status.h"
#include "shared/ui.h"

namespace krv {

// Asks for the prefix (the last one written, else the I/O prefix) and
// writes prefix + ".prm"; Esc, an empty entry, a wildcard or a refused
// overwrite write nothing. A failed write is reported and the old file stands.
void WriteParameterFile(Ui& ui, ChainCommon& common, std::string& prmPrefix);

// The parameter file of the common block, written whole or not at all.
Status SaveParameterFile(const ChainCommon& common, std::string_view fileName);

}  // namespace krv
