/*
 * Runs the chain of programs, starting with its Krv step.
 */
#include "programs/run_program.h"

int main() { return krv::RunChain(krv::ChainProgram::Krv); }
