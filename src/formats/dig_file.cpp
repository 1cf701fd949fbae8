/*
 * Reads and writes .DIG files, in which each trace is a header line, a point count and a run of
 * time and amplitude pairs. Reading moves one shared LineCursor forward through these parts, so
 * their order in ReadTrace matters. Writing builds each trace in a local string and appends it
 * only when complete. Both directions share the header visitor and the instrument and count
 * checks, so the writer refuses the same codes as the reader.
 */
#include "formats/dig_file.h"

#include <cmath>

#include "formats/trace_text.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

// Reader and writer take the fields of the header line in this one order.
template <class Io, class Trace>
void VisitHeader(Io& io, Trace& t) {
  // The order must follow kDigHeaderColumns, since the column walker pairs calls with columns by
  // position alone.
  io.Text(t.Station);
  io.Int(t.Instrument);
  io.Text(t.Component);
  io.Real(t.Magnification);
  io.Text(t.Header);
  io.Int(t.Hour);
  io.Int(t.Minute);
  io.Real(t.Second);
}

std::string InstrumentFault(int instrument) {
  // An empty string means no fault. Code 4 is refused, which is why DigInstrumentCode turns type 4
  // into 9 beforehand.
  if (instrument == 1 || instrument == 2 || instrument == 3 || instrument == 9) return {};
  return "instrument code " + std::to_string(instrument) +
         " is none of 1, 2, 3 (WWSSN) and 9 (other)";
}

std::string CountFault(long long points) {
  return points < 0 ? "point count " + std::to_string(points) + " is below 0" : std::string();
}

Status ReadTrace(LineCursor& cursor, std::size_t number, DigTrace& trace) {
  std::string_view line;
  cursor.TakeLine(line);
  DigTrace t;
  FieldReader header(line, kDigHeaderColumns, cursor.Where());
  VisitHeader(header, t);
  if (Status s = header.Finish(); !s) return s;
  const std::string context = TraceFileContext(number, t.Station);
  if (const std::string fault = InstrumentFault(t.Instrument); !fault.empty()) {
    return FaultAt(cursor.Where(), context + fault);
  }
  // Peeks rather than takes, so the message can name the line where the count was expected.
  // Without the station test, the next trace's header would be parsed as a count.
  const std::string* next = cursor.PeekLine();
  if (!next || IsStationLineStart(*next)) {
    return FaultAt({cursor.File(), cursor.NextLineNumber()},
                   context + "the point count is missing after the header line");
  }
  cursor.TakeLine(line);
  int points = 0;
  FieldReader count(line, kDigCountColumns, cursor.Where());
  count.Int(points);
  if (Status s = count.Finish(); !s) return s;
  // Must come before the cast to size_t below, where a negative count would become a huge one.
  if (const std::string fault = CountFault(points); !fault.empty()) {
    return FaultAt(cursor.Where(), context + fault);
  }
  std::vector<float> values;
  if (Status s = ReadNumberRun(cursor, context, "point value", 2 * static_cast<std::size_t>(points),
                               values);
      !s) {
    return s;
  }
  t.Points.resize(static_cast<std::size_t>(points));
  for (std::size_t k = 0; k < t.Points.size(); ++k) {
    // Values alternate between time in hundredths of a second and amplitude: 250 and -13 become
    // 2.5 s and -13.
    t.Points[k] = {values[2 * k] / 100.0f, values[2 * k + 1]};
  }
  trace = std::move(t);
  return Status::Ok();
}

// The field, or a refusal when it would not keep a blank before its digits.
Status PointField(const Column& c, double value, std::size_t point, std::string_view context,
                  std::string& out) {
  std::string field;
  // Points are read back as a run of numbers, not by column. Without the leading blank, 12
  // followed by 345 could merge into 12345.
  if (!FormatField(c, value, field) || field[0] != ' ') {
    return Status::Fail(std::string(context) + ": point " + std::to_string(point) + " " +
                        std::string(c.name) + " " + ShortestText(value) + " does not fit in " +
                        std::to_string(c.width - 1) + " digits");
  }
  out += field;
  return Status::Ok();
}

}  // namespace

Status ReadDigFile(std::span<const std::string> lines, std::string_view fileName, DigFile& file) {
  DigFile read;
  LineCursor cursor(lines, fileName);
  Status status = ReadLeadingEventLine(cursor, read.Event);
  // A failed trace ends the loop, since the cursor may then stand in the middle of its data.
  while (status && SkipToTraceStart(cursor)) {
    DigTrace trace;
    status = ReadTrace(cursor, read.Traces.size() + 1, trace);
    if (status) read.Traces.push_back(std::move(trace));
  }
  // Handed over even on failure, so the caller gets the traces read before the bad one together
  // with the error status.
  file = std::move(read);
  return status;
}

Status FormatDigTrace(const DigTrace& trace, std::string_view context, std::string& text) {
  const std::string where(context);
  // Uses the same test by which ReadTrace recognises the start of the next trace.
  if (!IsStationLineStart(trace.Station)) {
    return Status::Fail(where + ": station code \"" + trace.Station +
                        "\" must begin with a letter, or no reader finds the trace");
  }
  // Capping keeps the conversion within int. Any size above 99999 becomes 100000, whose six digits
  // a count column of five cannot hold.
  const int points = trace.Points.size() > 99999 ? 100000 : static_cast<int>(trace.Points.size());
  std::string fault = InstrumentFault(trace.Instrument);
  if (fault.empty()) fault = CountFault(points);
  if (!fault.empty()) return Status::Fail(where + ": " + fault);
  std::string header;
  FieldWriter headerWriter(kDigHeaderColumns, context);
  VisitHeader(headerWriter, trace);
  if (Status s = headerWriter.Finish(header); !s) return s;
  std::string count;
  FieldWriter countWriter(kDigCountColumns, context);
  countWriter.Int(points);
  if (Status s = countWriter.Finish(count); !s) return s;

  std::string out = header + "\n" + count + "\n";
  for (std::size_t k = 0; k < trace.Points.size(); ++k) {
    const DigPoint& p = trace.Points[k];
    if (Status s = PointField(kDigPointColumns[0], p.Time, k + 1, context, out); !s) return s;
    if (Status s = PointField(kDigPointColumns[1], p.Amplitude, k + 1, context, out); !s) return s;
    // Ends a line when it is full or the points run out; the single condition gives one break when
    // both happen together. A trace without points gets no point line.
    if ((k + 1) % kDigPointsPerLine == 0 || k + 1 == trace.Points.size()) out += '\n';
  }
  // Appends, so earlier traces in text stay, and a refusal above adds nothing.
  text += out;
  return Status::Ok();
}

Status WriteDigFile(const DigFile& file, std::string& text) {
  return WriteTraceFile(file, FormatDigTrace, text);
}

}  // namespace krv
