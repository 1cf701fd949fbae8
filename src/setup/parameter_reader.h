// A parameter file (.PRM) taken into the common block. The record of the
// file (formats/prm_file.h) holds what the file says; this applies the
// rules of the set-up program: angles into radians, source depths from the
// top of the source half-space, layer tops from the top of the first layer,
// the station table taken (with a new prefix) or held against the
// seismograms in memory.
//
// All or nothing: a file that does not read, or whose stations do not
// match, changes nothing.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/chain_common.h"
#include "formats/prm_file.h"
#include "platform/status.h"

namespace krv {

// Without a new prefix the file must list the seismograms in memory, in
// their order: refused with ".PRM and .INV files do not match on station #"
// and the first station that differs.
Status CheckParameterStations(const PrmFile& file, const ChainCommon& common);

// Takes the record into the common block; `chosenName` is the file's name,
// which becomes the prefix while the prefix is the demonstration's.
void ApplyParameterFile(const PrmFile& file, std::string_view chosenName, ChainCommon& common);

// Reads the lines, checks and applies them.
Status ReadParameterLines(std::span<const std::string> lines, std::string_view fileName,
                          ChainCommon& common);

// The record of the common block as a parameter file holds it: the other
// way of ApplyParameterFile, for the writers of the main menu and the
// plotting program. Multipliers 1-7 are given without their sign, so that a
// file read back holds no grid marking.
PrmFile ParameterFileOf(const ChainCommon& common);

// What key R does after the parameter file: source 1 shown, the ray depth
// at its depth below sea level, everything computed again, no synthetics.
void AfterParameterRead(ChainCommon& common);

}  // namespace krv
