// The programs of the inversion chain, as a hand-over names them.
#pragma once

namespace krv {

enum class ChainProgram { Krv, KrvMain, KrvMen1, KrvMen2, KrvIt, KrvPlot, End };

// The executable's name in the program directory: "krvmain" for KrvMain.
const char* ChainProgramName(ChainProgram program);

}  // namespace krv
