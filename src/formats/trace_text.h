// Pieces that the two trace files (.DIG, .DSN) share: the optional event
// line at the head, the passing-over of lines between traces, and runs of
// free-format numbers that cross lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/event_line.h"
#include "formats/line_cursor.h"
#include "platform/status.h"

namespace krv {

// Takes the first line when it is an event line (it begins with a digit).
Status ReadLeadingEventLine(LineCursor& cursor, std::optional<EventLine>& event);

// Passes over lines that do not start a trace. False at the end of the text.
bool SkipToTraceStart(LineCursor& cursor);

// `count` numbers in free format into `values`, `what` naming them in
// messages ("sample", "zero part"). Refuses an item that is not a finite
// single and a run cut short by the end of the text or by a line that
// starts a trace. `values` grows with what the text holds, so a count far
// beyond it is refused without making room for it first.
Status ReadNumberRun(LineCursor& cursor, std::string_view context, std::string_view what,
                     std::size_t count, std::vector<float>& values);

// "trace 3 (anmo): ".
std::string TraceFileContext(std::size_t number, std::string_view station);

// A trace file as its writers write it: the event line when there is one,
// then each trace, formatted by `formatTrace(trace, context, text)`.
template <class TraceFile, class FormatTrace>
Status WriteTraceFile(const TraceFile& file, FormatTrace formatTrace, std::string& text) {
  std::string out;
  if (file.Event) {
    std::string line;
    if (Status s = FormatEventLine(*file.Event, line); !s) return s;
    out = line + "\n";
  }
  for (std::size_t i = 0; i < file.Traces.size(); ++i) {
    std::string context = TraceFileContext(i + 1, file.Traces[i].Station);
    context.resize(context.size() - 2);  // without ": "
    if (Status s = formatTrace(file.Traces[i], context, out); !s) return s;
  }
  text += out;
  return Status::Ok();
}

}  // namespace krv
