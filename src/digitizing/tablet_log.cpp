/*
 * Turns tablet log lines into header and point structures and back. One VisitHeader template
 * drives either a FieldWriter or a FieldReader over the header fields, so both directions keep the
 * same order. Parsing fills a local value and hands it out only after the checks pass, so a
 * refused line leaves the caller's header or point as it was.
 */
#include "digitizing/tablet_log.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace krv {
namespace {

template <class Io, class Header>
void VisitHeader(Io& io, Header& h) {
  // The calls must match kLogHeaderColumns one for one. Swapping a text with a number aborts in
  // the column walker, but swapping two neighbouring Real fields would go unnoticed.
  io.Text(h.Station);
  io.Text(h.Component);
  io.Int(h.Instrument);
  io.Int(h.SeismogramType);
  io.Int(h.Hours);
  io.Int(h.Minutes);
  io.Real(h.Seconds);
  io.Real(h.Magnification);
  io.Real(h.ClockCorrection);
  io.Real(h.PenRadius);
  io.Real(h.MinutesPerTrace);
  io.Real(h.MmPerMinute);
}

}  // namespace

Status FormatLogHeader(const LogHeader& header, std::string& line) {
  FieldWriter writer(kLogHeaderColumns, "tablet log header");
  VisitHeader(writer, header);
  return writer.Finish(line);
}

Status ParseLogHeader(std::string_view line, LineRef where, LogHeader& header) {
  std::string lower(line);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!std::isalpha(static_cast<unsigned char>(lower.empty() ? ' ' : lower[0]))) {
    return FaultAt(where, "a seismogram header must begin with the letter of a station code");
  }
  LogHeader h;
  FieldReader reader(lower, kLogHeaderColumns, where);
  VisitHeader(reader, h);
  if (Status s = reader.Finish(); !s) return s;
  // A blank digit reads as 0, so a line that ends before column 8 is refused here.
  if (h.Instrument < 1 || h.Instrument > 4) {
    return FaultAt(where, "instrument type " + std::to_string(h.Instrument) + " is not 1 to 4");
  }
  if (h.SeismogramType < 1 || h.SeismogramType > 6) {
    return FaultAt(where, "seismogram type " + std::to_string(h.SeismogramType) + " is not 1 to 6");
  }
  static constexpr const char* kNames[] = {"spz", "spn", "spe", "lpz", "lpn", "lpe"};
  if (std::find(std::begin(kNames), std::end(kNames), h.Component) == std::end(kNames)) {
    return FaultAt(where, "component \"" + h.Component + "\" is none of spz spn spe lpz lpn lpe");
  }
  header = std::move(h);
  return Status::Ok();
}

Status FormatLogPoint(const LogPoint& point, std::string& line) {
  FieldWriter writer(kLogPointColumns, "tablet log point " + std::to_string(point.Number));
  // The column is an integer one, so 123.6 is logged as 124 and a replay gets 124.
  writer.Real(point.X);
  writer.Real(point.Y);
  writer.Int(point.Number);
  return writer.Finish(line);
}

Status ParseLogPoint(std::string_view line, LineRef where, LogLine& kind, LogPoint& point) {
  // The blank test comes first, so line[0] exists when it is examined.
  if (line.find_first_not_of(" \t") == std::string_view::npos ||
      std::isalpha(static_cast<unsigned char>(line[0]))) {
    kind = LogLine::kEnd;
    return Status::Ok();
  }
  LogPoint p;
  int x = 0;
  int y = 0;
  FieldReader reader(line, kLogPointColumns, where);
  reader.Int(x);
  reader.Int(y);
  reader.Int(p.Number);
  if (Status s = reader.Finish(); !s) return s;
  // Tested after Finish, so letters in X or Y are refused even on a skipped line. A blank number
  // field also reads as 0 and is skipped.
  if (p.Number == 0) {
    kind = LogLine::kSkip;
    return Status::Ok();
  }
  if (p.Number < 0 || p.Number > kMaxLogPointNumber) {
    return FaultAt(where, "point number " + std::to_string(p.Number) + " is outside 1 to " +
                              std::to_string(kMaxLogPointNumber));
  }
  p.X = x;
  p.Y = y;
  point = p;
  kind = LogLine::kPoint;
  return Status::Ok();
}

}  // namespace krv
