// Pieces that the two trace files (.DIG, .DSN) share: the optional event
// line at the head, the passing-over of lines between traces, and runs of
// free-format numbers that cross lines.
#pragma once

#include <optional>
#include <span>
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

// `values.size()` numbers in free format, `what` naming them in messages
// ("sample", "zero part"). Refuses an item that is not a finite single and a
// run cut short by the end of the text or by a line that starts a trace.
Status ReadNumberRun(LineCursor& cursor, std::string_view context, std::string_view what,
                     std::span<float> values);

// "trace 3 (anmo): ".
std::string TraceFileContext(std::size_t number, std::string_view station);

}  // namespace krv
