/*
 * Maps each program of the chain to its executable's name, and End or a value outside the list to
 * an empty string.
 */
#include "common/chain_program.h"

namespace krv {

const char* ChainProgramName(ChainProgram program) {
  switch (program) {
    case ChainProgram::Krv: return "krv";
    case ChainProgram::KrvMain: return "krvmain";
    case ChainProgram::KrvMen1: return "krvmen1";
    case ChainProgram::KrvMen2: return "krvmen2";
    case ChainProgram::KrvIt: return "krvit";
    case ChainProgram::KrvPlot: return "krvplot";
    // With no default label, a compiler can warn when a new program is left out.
    case ChainProgram::End: break;
  }
  return "";
}

}  // namespace krv
