/*
 * Reads the parts that trace files share by moving one LineCursor forward: an optional event line
 * at the head, lines passed over until one starts a trace, then runs of numbers. The cursor is the
 * only state between the calls, so their order decides what each one sees. The first two functions
 * peek before they take a line, which leaves a line that is not theirs for the next call.
 */
#include "formats/trace_text.h"

namespace krv {

Status ReadLeadingEventLine(LineCursor& cursor, std::optional<EventLine>& event) {
  event.reset();
  const std::string* first = cursor.PeekLine();
  if (!first || !IsEventLine(*first)) return Status::Ok();
  std::string_view line;
  cursor.TakeLine(line);
  EventLine read;
  // The line is already off the cursor when it fails to parse, and `event` stays empty.
  if (Status s = ParseEventLine(line, cursor.Where(), read); !s) return s;
  event = std::move(read);
  return Status::Ok();
}

bool SkipToTraceStart(LineCursor& cursor) {
  // Only whole lines are tested as a trace start, so what a number run left of its line goes
  // first.
  cursor.DropRest();
  std::string_view line;
  for (const std::string* next = cursor.PeekLine(); next; next = cursor.PeekLine()) {
    if (IsStationLineStart(*next)) return true;
    cursor.TakeLine(line);
  }
  return false;
}

Status ReadNumberRun(LineCursor& cursor, std::string_view context, std::string_view what,
                     std::size_t count, std::vector<float>& values) {
  const std::size_t n = count;
  values.clear();
  const std::string head = std::string(context);
  for (std::size_t k = 0; k < n; ++k) {
    std::string_view item;
    switch (cursor.NextItem(item)) {
      case LineCursor::Item::kFound: break;
      case LineCursor::Item::kEnd:
        return FaultAt(cursor.Where(), head + "the file ends after " + std::to_string(k) + " of " +
                                           std::to_string(n) + " " + std::string(what) + "s");
      case LineCursor::Item::kStationLine:
        // The station line has not been taken yet, so the message gives the next line's number
        // instead of the cursor's present place.
        return FaultAt({cursor.File(), cursor.NextLineNumber()},
                       head + "the next trace begins after " + std::to_string(k) + " of " +
                           std::to_string(n) + " " + std::string(what) + "s");
    }
    double value = 0;
    if (!ParseWholeNumber(item, value)) {
      return FaultAt(cursor.Where(), head + std::string(what) + " " + std::to_string(k + 1) +
                                         " \"" + std::string(item) + "\" is not a number");
    }
    // The item was parsed as a double: 1e39 is a number there but too large for a float, so it
    // must be refused before the cast.
    if (!FitsSingle(value)) {
      return FaultAt(cursor.Where(), head + std::string(what) + " " + std::to_string(k + 1) + " " +
                                         std::string(item) +
                                         " is not a finite single-precision number");
    }
    values.push_back(static_cast<float>(value));
  }
  return Status::Ok();
}

std::string TraceFileContext(std::size_t number, std::string_view station) {
  return "trace " + std::to_string(number) + " (" + std::string(station) + "): ";
}

}  // namespace krv
