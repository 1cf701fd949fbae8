/*
 * Converts .INV text to records and back: one header line, then for each seismogram a station
 * line, a response block and the samples. ReadInvFile moves one cursor through these in order,
 * because the station line supplies both the keyword that selects the block and the count that
 * sizes the sample vector. A single visitor fixes the station line's field order for both
 * directions, while phase, digit, count and keyword are unpacked after reading and packed before
 * writing. The writer reads its own response block back as a check, and seismogram text is
 * appended for the caller only once all of it is formatted.
 */
#include "formats/inv_file.h"

#include <cctype>
#include <cmath>

#include "formats/line_cursor.h"
#include "formats/response_text.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

// Reader and writer take the fields of the station line in this one order.
// The phase and data-type digits, the sample count and the keyword as
// written are derived from the trace, so they travel beside it.
template <class Io, class Trace>
void VisitStation(Io& io, Trace& t, int& phase, int& digit, int& count, std::string& keyword) {
  io.Text(t.Station);
  io.Int(phase);
  io.Int(digit);
  io.Int(t.Instrument);
  io.Real(t.Distance);
  io.Real(t.Azimuth);
  io.Real(t.Gain);
  io.Real(t.StartTime);
  io.Real(t.Weight);
  io.Int(t.PickSample);
  io.Int(count);
  io.Unused(t.Peak);
  io.Real(t.SampleInterval);
  io.Real(t.PredictedArrival);
  io.Real(t.HighPass);
  io.Real(t.LowPass);
  io.Text(keyword);
}

// What makes a seismogram unusable, or nothing. Shared by reader and writer.
std::string TraceFault(const InvTrace& t, int phase, long long count) {
  if (phase != 1 && phase != 2) {
    return "phase " + std::to_string(phase) + " is neither 1 (P) nor 2 (SH)";
  }
  if (t.Motion < 0 || t.Motion > 2) {
    return "motion code " + std::to_string(t.Motion) +
           " is none of 0 (displacement), 1 (velocity), 2 (acceleration)";
  }
  if (t.Instrument == 6) return "instrument code 6 has no phase-data type";
  if (t.Instrument < 1 || t.Instrument > 7) {
    return "instrument code " + std::to_string(t.Instrument) + " is outside 1-7";
  }
  if (count < 0) return "sample count " + std::to_string(count) + " is below 0";
  // With no samples a gain of 0 and any pick sample pass; with 200 samples, pick 200 passes and
  // 201 is refused.
  if (count > 0 && t.Gain == 0) return "gain 0 cannot scale the samples";
  if (count > 0 && t.PickSample > count) {
    return "pick sample " + std::to_string(t.PickSample) + " lies beyond the " +
           std::to_string(count) + " samples";
  }
  if (t.SampleInterval < 0) {
    return "sample interval " + ShortestText(t.SampleInterval) + " cannot be used";
  }
  return {};
}

// A first line of this kind is a seismogram's station line, not an event
// line that lost its digit; taking it for the header would lose a trace.
bool LooksLikeStationLine(std::string_view line) {
  // A line that begins with a letter but is shorter than 50 characters still passes as the header.
  return IsStationLineStart(line) && static_cast<int>(line.size()) >= 50;
}

std::string TraceContext(std::size_t number, std::string_view station) {
  return "seismogram " + std::to_string(number) + " (" + std::string(station) + ")";
}

Status ReadSamples(LineCursor& cursor, std::string_view context, std::vector<float>& samples) {
  // The caller sizes the vector beforehand; its length is the number of samples to read, and its
  // zeros are overwritten one by one.
  const std::size_t n = samples.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::string_view item;
    switch (cursor.NextItem(item)) {
      case LineCursor::Item::kFound: break;
      case LineCursor::Item::kEnd:
        return FaultAt(cursor.Where(), std::string(context) + "the file ends after " +
                                           std::to_string(k) + " of " + std::to_string(n) +
                                           " samples");
      // The cursor has not taken this line, hence NextLineNumber in the fault. Too few samples
      // show up here before the next seismogram is eaten as data.
      case LineCursor::Item::kStationLine:
        return FaultAt({cursor.File(), cursor.NextLineNumber()},
                       std::string(context) + "a station line comes after " + std::to_string(k) +
                           " of " + std::to_string(n) + " samples");
    }
    double value = 0;
    if (!ParseWholeNumber(item, value)) {
      return FaultAt(cursor.Where(), std::string(context) + "sample " + std::to_string(k + 1) +
                                         " \"" + std::string(item) + "\" is not a number");
    }
    // 1e39 is a valid double but lies beyond a float's largest value of about 3.4e38, so the test
    // comes before the cast.
    if (!FitsSingle(value)) {
      return FaultAt(cursor.Where(), std::string(context) + "sample " + std::to_string(k + 1) +
                                         " " + std::string(item) +
                                         " is not a finite single-precision number");
    }
    samples[k] = static_cast<float>(value);
  }
  return Status::Ok();
}

// The response lines are exactly the block that a reader would take after
// the keyword, so that the file reads back the same.
Status CheckResponseLines(const InvTrace& t, const std::string& keyword, std::string_view context) {
  for (const std::string& line : t.ResponseLines) {
    // A break inside one entry would become two lines in the file.
    if (line.find_first_of("\r\n") != std::string::npos) {
      return Status::Fail(std::string(context) + ": a response line holds a line break");
    }
  }
  LineCursor cursor(t.ResponseLines, "response block");
  std::vector<std::string> block;
  // Uses the reader's own function, so the lines pass only if reading the file would take exactly
  // these. A successful read whose block differs from the lines is refused as well.
  Status s = ReadResponseText(cursor, keyword, "", block);
  if (s && block != t.ResponseLines) {
    s = Status::Fail("more lines follow the block");
  }
  if (!s) {
    return Status::Fail(std::string(context) + ": the response lines are not one whole " +
                        (keyword.empty() ? std::string("blank") : keyword) + " block (" +
                        s.message() + ")");
  }
  return Status::Ok();
}

}  // namespace

// A keyword as written wins, then the external response, then the instrument: a blank keyword
// gives "XF" when the response is external, otherwise "PZ" for instruments 4 and up and an empty
// one for 1 to 3. The result is also what the writer prints, so a blank keyword read with
// instrument 4 and no external response is written back as PZ.
std::string ResponseKeywordInForce(std::string_view written, bool externalResponse,
                                   int instrument) {
  std::string k;
  for (char c : written) {
    if (c != ' ') k.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  if (!k.empty()) return k;
  if (externalResponse) return "XF";
  return instrument > 3 ? "PZ" : "";
}

std::optional<Pdt> InvTracePdt(Phase phase, int instrument) {
  const bool p = phase == Phase::P;
  const bool sh = phase == Phase::SH;
  if ((!p && !sh) || instrument < 1 || instrument > 7) return std::nullopt;
  // At most one condition below holds. Instruments 1, 2 and 4 differ by phase, 3, 5 and 7 do not,
  // and 6 matches none, which leaves the result empty.
  std::optional<Pdt> pdt;
  if (p && instrument < 3) pdt = Pdt::WWLP;
  if (sh && instrument < 3) pdt = Pdt::WWLS;
  if (instrument == 3) pdt = Pdt::WWSP;
  if (p && instrument == 4) pdt = Pdt::GDLP;
  if (sh && instrument == 4) pdt = Pdt::GDLS;
  if (instrument == 5) pdt = Pdt::GDSP;
  if (instrument == 7) pdt = Pdt::GDBP;
  return pdt;
}

float InvDefaultDt(Pdt pdt) {
  switch (pdt) {
    case Pdt::WWLP:
    case Pdt::WWLS:
    case Pdt::GDLP:
    case Pdt::GDLS: return 0.5f;
    default: return 0.1f;
  }
}

Status ParseInvSeismogramLine(std::string_view line, LineRef where, InvTrace& trace) {
  if (static_cast<int>(line.size()) < kInvStationLineMinLength) {
    return FaultAt(where, "the station line ends at column " + std::to_string(line.size()) +
                              ", before the sample interval (columns 63-68)");
  }
  InvTrace t;
  int phase = 0;
  int digit = 0;
  int count = 0;
  std::string keyword;
  FieldReader reader(line, kInvStationColumns, where, FieldRule::kLeadingNumber);
  VisitStation(reader, t, phase, digit, count, keyword);
  if (Status s = reader.Finish(); !s) return s;
  if (digit < 0 || digit > 7) {
    return FaultAt(where, "data-type digit " + std::to_string(digit) + " is outside 0-7");
  }
  // Bit 0 is the external response and bits 1-2 are the motion: digit 5 gives external with motion
  // 2, since (5 & 6) / 2 = 2. Digits 6 and 7 give motion 3, which TraceFault refuses.
  t.ExternalResponse = (digit & 1) != 0;
  t.Motion = (digit & 6) / 2;
  t.Keyword = ResponseKeywordInForce(keyword, t.ExternalResponse, t.Instrument);
  if (const std::string fault = TraceFault(t, phase, count); !fault.empty()) {
    return FaultAt(where, fault);
  }
  // Digits alone cannot write more in five columns; an exponent ("666E6")
  // can, and would have room made for that many samples before any is read.
  if (count > 99999) {
    return FaultAt(where, "sample count " + std::to_string(count) +
                              " is more than the 99999 that five columns hold");
  }
  t.PhaseCode = static_cast<Phase>(phase);
  t.Samples.assign(static_cast<std::size_t>(count), 0.0f);
  trace = std::move(t);
  return Status::Ok();
}

// A refusal leaves `file` untouched, and the seismograms read so far go to `notes` if it is given.
// Lines between seismograms that do not begin a station line are passed over.
Status ReadInvFile(std::span<const std::string> lines, std::string_view fileName, InvFile& file,
                   int maxTraces, InvReadNotes* notes) {
  if (lines.empty()) return Status::Fail(std::string(fileName) + ": the file is empty");
  if (LooksLikeStationLine(lines[0])) {
    return FaultAt({fileName, 1}, "a station line stands where the event line belongs");
  }
  InvFile read;
  InvReadNotes found;
  LineCursor cursor(lines, fileName);
  std::string_view line;
  cursor.TakeLine(line);
  read.Header = std::string(line);
  for (;;) {
    cursor.DropRest();
    const std::string* next = cursor.PeekLine();
    for (; next && !IsStationLineStart(*next); next = cursor.PeekLine()) cursor.TakeLine(line);
    if (!next) break;
    // Tested only once a further station line is in sight, so MoreTraces is true only if something
    // was really left unread. A limit of 0 or below reads all.
    if (maxTraces > 0 && static_cast<int>(read.Traces.size()) == maxTraces) {
      found.MoreTraces = true;
      break;
    }
    cursor.TakeLine(line);
    // Kept now because the cursor moves on: a fault in the samples still reports the station line
    // of its seismogram in `notes`.
    const int stationLine = cursor.LineNumber();
    const auto refused = [&](Status s) {
      if (notes) {
        *notes = {};
        notes->RefusedStationLine = stationLine;
        // Moves the traces out of `read`, so each call has to be followed by a return.
        notes->ReadBeforeFault = std::move(read.Traces);
      }
      return s;
    };
    InvTrace trace;
    if (Status s = ParseInvSeismogramLine(line, cursor.Where(), trace); !s) return refused(s);
    found.StationLines.push_back(stationLine);
    const std::string context = TraceContext(read.Traces.size() + 1, trace.Station) + ": ";
    if (Status s = ReadResponseText(cursor, trace.Keyword, context, trace.ResponseLines); !s) {
      return refused(s);
    }
    if (Status s = ReadSamples(cursor, context, trace.Samples); !s) return refused(s);
    read.Traces.push_back(std::move(trace));
  }
  file = std::move(read);
  if (notes) *notes = std::move(found);
  return Status::Ok();
}

Status FormatInvStationLine(const InvTrace& trace, std::string_view context, std::string& line,
                            bool digitWritten) {
  const std::string where(context);
  if (!IsStationLineStart(trace.Station)) {
    return Status::Fail(where + ": station code \"" + trace.Station +
                        "\" must begin with a letter, or no reader finds the seismogram");
  }
  int phase = static_cast<int>(trace.PhaseCode);
  if (const std::string fault =
          TraceFault(trace, phase, static_cast<long long>(trace.Samples.size()));
      !fault.empty()) {
    return Status::Fail(where + ": " + fault);
  }
  // A gain of 2.5 stops here; MakeGainWhole prepares such a trace. Infinity and NaN skip this
  // message and go on to the field writer.
  if (std::isfinite(trace.Gain) && trace.Gain != std::round(trace.Gain)) {
    return Status::Fail(where + ": gain " + ShortestText(trace.Gain) +
                        " is not whole; make it whole with the samples scaled to match");
  }
  // The reverse of the reader's unpacking: motion 2 with an external response gives 2 * 2 + 1 = 5.
  int digit = 2 * trace.Motion + (trace.ExternalResponse ? 1 : 0);
  // More samples than five columns hold are refused by the field itself.
  int count = trace.Samples.size() > 99999 ? 100000 : static_cast<int>(trace.Samples.size());
  std::string keyword =
      ResponseKeywordInForce(trace.Keyword, trace.ExternalResponse, trace.Instrument);
  FieldWriter writer(digitWritten ? kInvStationColumnsDigitWritten : kInvStationColumns, context);
  VisitStation(writer, trace, phase, digit, count, keyword);
  return writer.Finish(line);
}

Status WriteInvTrace(const InvTrace& trace, int samplesPerLine, std::string_view context,
                     std::string& text, bool digitWritten) {
  // Also keeps the remainder below from dividing by 0.
  if (samplesPerLine < 1) return Status::Fail(std::string(context) + ": no samples a line");
  std::string line;
  if (Status s = FormatInvStationLine(trace, context, line, digitWritten); !s) return s;
  // Has to be the keyword that the station line carries, since the block is checked against it.
  const std::string keyword =
      ResponseKeywordInForce(trace.Keyword, trace.ExternalResponse, trace.Instrument);
  if (Status s = CheckResponseLines(trace, keyword, context); !s) return s;

  std::string out = line + "\n";
  for (const std::string& r : trace.ResponseLines) out += r + "\n";
  for (std::size_t k = 0; k < trace.Samples.size(); ++k) {
    const std::optional<std::string> sample = FormatExponent(trace.Samples[k], 6, 4);
    if (!sample) {
      return Status::Fail(std::string(context) + ": sample " + std::to_string(k + 1) + " " +
                          ShortestText(trace.Samples[k]) + " does not fit in 11 columns");
    }
    out += ' ';
    out += *sample;
    const bool lineFull = (k + 1) % static_cast<std::size_t>(samplesPerLine) == 0;
    if (lineFull || k + 1 == trace.Samples.size()) out += '\n';
  }
  text += out;
  return Status::Ok();
}

Status WriteInvFile(const InvFile& file, int samplesPerLine, std::string& text, bool digitWritten) {
  if (file.Header.find_first_of("\r\n") != std::string::npos) {
    return Status::Fail("event line: it holds a line break");
  }
  if (LooksLikeStationLine(file.Header)) {
    return Status::Fail("event line \"" + file.Header.substr(0, 20) +
                        "...\" would be read as a station line");
  }
  std::string out = file.Header + "\n";
  for (std::size_t i = 0; i < file.Traces.size(); ++i) {
    const InvTrace& t = file.Traces[i];
    // Appends to the local text, so a fault in a later seismogram discards the earlier ones and
    // leaves `text` as it was.
    if (Status s =
            WriteInvTrace(t, samplesPerLine, TraceContext(i + 1, t.Station), out, digitWritten);
        !s) {
      return s;
    }
  }
  text += out;
  return Status::Ok();
}

Status MakeGainWhole(InvTrace& trace) {
  const double gain = trace.Gain;
  if (gain == 0 || !FitsSingle(gain)) {
    return Status::Fail("gain " + ShortestText(gain) + " cannot be made whole");
  }
  double whole = std::round(gain);
  // 0.4 rounds to 0 and is raised to 1, -0.4 becomes -1: the sign is kept and a gain of 0 never
  // arises.
  if (whole == 0) whole = gain > 0 ? 1 : -1;
  if (whole == gain) return Status::Ok();
  // Samples and gain grow by the same factor, so their ratio holds: gain 2.5 becomes 3, the factor
  // is 1.2, and a sample of 10 becomes 12, with 10 / 2.5 = 12 / 3 = 4.
  const double factor = whole / gain;
  // Scaled apart, so that a refusal halfway leaves the trace unchanged.
  std::vector<float> samples(trace.Samples.size());
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const double scaled = trace.Samples[k] * factor;
    if (!FitsSingle(scaled)) {
      return Status::Fail("gain " + ShortestText(gain) + " made whole scales sample " +
                          std::to_string(k + 1) + " beyond single precision");
    }
    samples[k] = static_cast<float>(scaled);
  }
  trace.Samples = std::move(samples);
  trace.Peak = static_cast<float>(trace.Peak * factor);
  trace.Gain = static_cast<float>(whole);
  return Status::Ok();
}

}  // namespace krv
