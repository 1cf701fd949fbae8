// An inversion data file (.INV) taken into the chain: the station table (or
// its check against the parameter file read before), the phase-data type of
// each seismogram, its response block in the block store (instcons.tmp),
// the layout of the sample and elementary stores, and the observed samples,
// in memory for the first seismograms and in seis.tmp for the rest.
//
// The observed samples are the file's numbers times 0.0001 / gain. When the
// response computed from a record's block has another magnification at its
// reference frequency (a velocity record, a renormalised pole-zero or table
// response), the samples are divided by that one instead and it becomes the
// seismogram's Gain: once, here, for each data read.
//
// All or nothing: a file that does not read, a block that does not parse, a
// station that does not match, a lack of memory or an interruption changes
// nothing. A new read starts with zero synthetics, in memory and in seis.tmp.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/chain_common.h"
#include "platform/status.h"
#include "setup/response_block.h"

namespace krv {

inline constexpr int kMaxInversionParameters = 40;

// The estimate of the samples in a file of `fileLength` bytes, from the
// length of a full record.
int EstimatedSamples(std::int64_t fileLength);

// The memory budget of a data read, bytes unless said.
struct DataBudget {
  int ArrivalCapacity = 200;  // T
  int ParameterBudget = 0;    // P, at most kMaxInversionParameters
  int StoreSize = 0;          // singles of the sample store
};
DataBudget DataReadBudget(long freeMemory, int arrivalCapacity, int stationCount, int totalSamples,
                          int sampleStoreSize);

// Plot position of format 1 from the azimuth (degrees, any range): the first
// of the candidates a = azimuth / 24 + 1 and b = azimuth / 15 + 17 that is
// free in the column of the phase, both moving on while both are taken; 0
// when all 40 are taken. The position is marked taken.
int TakePlotPosition(float azimuth, Array1<bool, 40>& used);

struct DataReadHooks {
  std::function<bool()> Stop;           // asked before each seismogram: Q ends the read
  ResponseFileLoader Loader;            // the files that XF blocks name
  std::function<void(int)> Seismogram;  // seismogram i is taken next
};

struct DataReadResult {
  Status Outcome;                  // a refusal names the file, the line and the fault
  bool Interrupted = false;        // Stop said so; nothing changed
  std::vector<std::string> Notes;  // messages to show, each with a key wait
  // A station line refused for what it says of its seismogram (a station,
  // phase or instrument that the parameter file or the table of kinds does
  // not know), shown whole before the refusal.
  std::string RefusedLine;
  bool Limited = false;  // the file went on after the last seismogram kept
};

inline constexpr const char* kRefusedLineHead = "ERROR in following line:";
inline constexpr const char* kLimitedWarning = "WARNING: limiting data to first 50 seismograms";

// `fileLength` in bytes, `freeMemory` as the console reports it.
DataReadResult LoadDataFile(std::span<const std::string> lines, std::string_view fileName,
                            std::int64_t fileLength, long freeMemory, const DataReadHooks& hooks,
                            ChainCommon& common);

}  // namespace krv
