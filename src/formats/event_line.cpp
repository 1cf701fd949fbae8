/*
 * Turns an event line into its record and back by running one visitor over a FieldReader or a
 * FieldWriter with the same column table, so reading and writing cannot disagree on field order.
 */
#include "formats/event_line.h"

namespace krv {
namespace {

// Reader and writer take the fields in this one order.
template <class Io, class Event>
void VisitEventLine(Io& io, Event& e) {
  io.Text(e.Date);
  io.Real(e.Hour);
  io.Real(e.Minute);
  io.Real(e.Second);
  io.Real(e.Latitude);
  io.Real(e.Longitude);
  io.Real(e.Depth);
  io.Text(e.Title);
}

}  // namespace

bool IsEventLine(std::string_view line) {
  return !line.empty() && line[0] >= '0' && line[0] <= '9';
}

Status ParseEventLine(std::string_view line, LineRef where, EventLine& event) {
  if (!IsEventLine(line))
    return FaultAt(where, "the event line must begin with a digit of the date");
  // Filled apart, so that a refused line leaves `event` as it was.
  EventLine read;
  FieldReader reader(line, kEventLineColumns, where);
  VisitEventLine(reader, read);
  if (Status s = reader.Finish(); !s) return s;
  event = std::move(read);
  return Status::Ok();
}

Status FormatEventLine(const EventLine& event, std::string& line) {
  if (!IsEventLine(event.Date)) {
    return Status::Fail("event line: date \"" + event.Date + "\" must begin with a digit");
  }
  FieldWriter writer(kEventLineColumns, "event line");
  VisitEventLine(writer, event);
  return writer.Finish(line);
}

double OriginSeconds(const EventLine& event) {
  // 01:02:03.5 gives 3600 + 120 + 3.5 = 3723.5; the values are not wrapped at a day.
  return 3600.0 * event.Hour + 60.0 * event.Minute + static_cast<double>(event.Second);
}

}  // namespace krv
