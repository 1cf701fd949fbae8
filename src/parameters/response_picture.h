// The response display as values: the arrival records of amps.tmp as the
// set-up program wrote them, and the picture of one seismogram -- its
// crustal arrivals as spikes over its unconvolved elementary seismogram,
// one panel per wave that leaves the source upwards. No I/O.
//
// A record of amps.tmp:
//   "Station " + label (columns 9-13) + "  Phase " + phase + " Inst " + instrument
//   the number of arrivals
//   per arrival: its delay (s) and the amplitudes of columns 1 and 2
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/chain_common.h"
#include "common/config.h"
#include "mainmenu/plot_geometry.h"
#include "platform/status.h"

namespace krv {

struct ArrivalRecord {
  std::string label;                                 // columns 9-12 of the title line
  int count = 0;                                     // as written
  std::vector<float> delay, amplitude1, amplitude2;  // the first maxKept arrivals
};

// Reads the records in order. Arrivals beyond `maxKept` in a record are read
// past. Stops at the first damage -- a title that is not one, a count that
// is not a whole number of 0 or more, an arrival line without three finite
// numbers, the end of the text inside a record -- and names the file, the
// line and the fault; the records before it are kept.
Status ReadArrivalRecords(std::span<const std::string> lines, std::string_view fileName,
                          int maxKept, std::vector<ArrivalRecord>& records);

struct ResponsePanel {
  std::string label;  // "pP", "sP" or "sS"
  int labelRow = 4;
  int labelCol = 1;
  PixelSegment axis;
  std::vector<PixelSegment> spikes;
  Polyline trace;
  std::vector<PixelSegment> tics;
};

struct ResponsePicture {
  std::string title;      // row 1
  std::string maximum;    // row 2
  std::string ticsLabel;  // row TextRows - 1, column 3
  int components = 1;     // 2 for a P seismogram
  std::vector<ResponsePanel> panels;
};

// The panels' labels and count for the seismogram, before its traces are read.
int ComponentsOf(const Seismogram& s);

// `traces` holds component 1 (and 2) of the elementary seismogram,
// SynthPoints samples each.
ResponsePicture ResponsePictureOf(const DisplayConfig& screen, const Seismogram& s,
                                  const ArrivalRecord& record,
                                  const std::vector<std::vector<float>>& traces);

}  // namespace krv
