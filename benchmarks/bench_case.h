// What the benchmarks run on: a folder laid out as a user's (a KRV_ROOT with
// krv.set and its temporary folder, and a working folder with the case
// files), the chain programs driven in this process by scripted keys, and
// the cases cut down for the scaling runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/chain_common.h"
#include "common/chain_program.h"
#include "formats/inv_file.h"
#include "formats/prm_file.h"

namespace krv::bench {

// Makes the folders under the system's temporary folder (removed when the
// run ends), points KRV_ROOT at them and moves into the working folder,
// once; the case files of the project are copied there. Returns the
// working folder.
const std::string& Workplace();

// The launcher's common block for a first start, as krv.set gives it.
std::unique_ptr<ChainCommon> LaunchedCommon();

// Keys R and C of the set-up menu without its screens: both files of
// `prefix` read, the responses and elementary seismograms computed and
// kriresp.dbg written, as the menu does them. Throws on any refusal;
// returns the number of notes the read showed (each waits for a key).
int SetUpByCalls(ChainCommon& common, const std::string& prefix);

// Runs chain programs in turn from `first` on a console with these keys,
// until one hands over to `last` or the chain ends. Returns the exit status
// (0 at a hand-over to `last`).
int RunChainSteps(ChainCommon& common, ChainProgram first, ChainProgram last,
                  const std::string& keys);

// The common block as the main menu hands it to the inversion after the
// set-up of the case: set up by calls, and the main menu's key I.
std::unique_ptr<ChainCommon> ReadyToIterate(const std::string& prefix);

// A depth grid of `points` steps of 0.1 km from 5 km below the top of the
// source half-space, as the model menu enters it for source 1. (On krvtest
// a grid that goes on below 15 km ends early: the weighted variance grows
// by more than 5 % at one of its points, which ends the run.)
void SetDepthGrid(ChainCommon& common, int points);

// The first `seismograms` of largest, each resampled to `samples` samples
// (640 as it stands) on an interval finer or coarser in proportion, the
// pick and the window with it, so that the same source is inverted from
// the same stretch of time. Written to the working folder; returns the
// prefix.
std::string WriteScaledLargest(int seismograms, int samples);

// The set-up, the main menu and 8 iterations of the case, then quit, as the
// keys of the whole process type them from the banner on.
std::string WholeProcessKeys(const std::string& prefix, int readNotes);

}  // namespace krv::bench
