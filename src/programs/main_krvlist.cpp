/*
 * Runs RunKrvList on a console that RunProgram opens and closes.
 */
#include "programs/run_program.h"
#include "stationlist/krvlist.h"

int main() {
  return krv::RunProgram([](krv::Console& c) { krv::RunKrvList(c); });
}
