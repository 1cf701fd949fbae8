// The trace screen of KRVGDSN: the trace of the window, its time ticks and
// the two window markers, with the keys that change the window, show the
// station data, or write the window to the .DSN file.
#pragma once

#include <string>

#include "gdsn/gdsn_state.h"
#include "gdsn/gdsn_trace.h"
#include "gdsn/retrv_reader.h"
#include "shared/ui.h"

namespace krv {

// The trace as read, with where it came from and how it is written.
struct ShownTrace {
  RetrvTrace Trace;
  std::string FileName;  // of the retrieval file, for messages
  int TypeCode = 4;      // of the component file; 7 once a broadband name was met
};

enum class TraceScreenEnd { kNextTrace, kQuit };

// Runs the screen until the next trace is wanted or the user quits. The
// type code may become 7 (see BuildDsnTrace).
TraceScreenEnd TraceScreen(Ui& ui, GdsnState& state, ShownTrace& shown);

// The STATION DATA page of the trace's header (text mode).
void ShowStationData(Ui& ui, const RetrvTrace& trace);

// A number as an untemplated print gives it: a blank before a number that
// is not negative.
std::string PrintedNumber(double value);

}  // namespace krv
