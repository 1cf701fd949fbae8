/*
 * Runs RunKrvPrev, the data preview, on a console from RunProgram.
 */
#include "preview/krvprev.h"
#include "programs/run_program.h"

int main() {
  return krv::RunProgram([](krv::Console& c) { krv::RunKrvPrev(c); });
}
