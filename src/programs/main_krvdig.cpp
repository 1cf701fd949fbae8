/*
 * Runs RunKrvDig on a console that RunProgram opens and closes.
 */
#include "digitizing/krvdig.h"
#include "programs/run_program.h"

int main() {
  return krv::RunProgram([](krv::Console& c) { krv::RunKrvDig(c); });
}
