/*
 * Runs RunKrvInt on a console that RunProgram opens and closes.
 */
#include "interpolation/krvint.h"
#include "programs/run_program.h"

int main() {
  return krv::RunProgram([](krv::Console& c) { krv::RunKrvInt(c); });
}
