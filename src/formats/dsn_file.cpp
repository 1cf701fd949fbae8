/*
 * Reads and writes the header and count lines of .DSN traces through one pair of field visitors:
 * run over a FieldReader they fill a trace, run over a FieldWriter they print it, so both
 * directions share one field order. A single LineCursor passes from the header line to the count
 * line to the number runs, and each step must leave it where the next begins. The fault helpers
 * return a message, or an empty string for a usable trace. Results are built in locals and handed
 * over last, so a refused trace leaves neither a half-filled record nor half-written text.
 */
#include "formats/dsn_file.h"

#include <cctype>
#include <cmath>

#include "formats/response_text.h"
#include "formats/trace_text.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

// Reader and writer take the fields of the two lines in this one order.
template <class Io, class Trace>
void VisitHeader(Io& io, Trace& t) {
  io.Text(t.Station);
  io.Int(t.TypeCode);
  io.Text(t.Component);
  io.Real(t.ResponseModulus);
  io.Text(t.Date);
  io.Int(t.Hour);
  io.Int(t.Minute);
  io.Real(t.Second);
  io.Real(t.SampleInterval);
  io.Real(t.Latitude);
  io.Real(t.Longitude);
}

template <class Io, class Trace>
void VisitCounts(Io& io, Trace& t, int& samples, int& zeros, int& poles) {
  io.Int(samples);
  io.Int(zeros);
  io.Int(poles);
  // Column 16 is the separator in kDsnCountColumns; this call uses up its table entry, so that the
  // gain is paired with columns 17-26.
  io.Skip();
  io.Real(t.NormalisedGain);
}

// What makes a trace unusable, or nothing: first what the header line
// decides, then the count line. Shared by reader and writer.
std::string HeaderFault(const DsnTrace& t) {
  if (t.TypeCode != 4 && t.TypeCode != 5 && t.TypeCode != 7) {
    return "type code " + std::to_string(t.TypeCode) +
           " is none of 4 (long period), 5 (short period), 7 (broadband)";
  }
  if (t.ResponseModulus == 0 || !std::isfinite(t.ResponseModulus)) {
    return "response modulus " + ShortestText(t.ResponseModulus) +
           " cannot scale the samples; it must be a finite number other than 0";
  }
  // The negated comparison also refuses NaN, for which both > and <= are false.
  if (!(t.SampleInterval > 0)) {
    return "sample interval " + ShortestText(t.SampleInterval) + " s is not above 0";
  }
  return {};
}

std::string CountFault(const DsnTrace& t, long long samples, long long zeros, long long poles) {
  if (samples < 0) return "sample count " + std::to_string(samples) + " is below 0";
  if (zeros < 0) return "zero count " + std::to_string(zeros) + " is below 0";
  if (poles < 0) return "pole count " + std::to_string(poles) + " is below 0";
  if (t.NormalisedGain == 0 || !std::isfinite(t.NormalisedGain)) {
    return "normalised gain " + ShortestText(t.NormalisedGain) +
           " would make the response 0; it must be a finite number other than 0";
  }
  return {};
}

// Takes 2 * count plain numbers and pairs them as real, imaginary: for three zeros, parts 0 and 1
// make the first and parts 4 and 5 the last. `values` keeps its old content when the run fails.
Status ReadComplexRun(LineCursor& cursor, std::string_view context, std::string_view what,
                      std::size_t count, std::vector<std::complex<float>>& values) {
  std::vector<float> parts;
  if (Status s = ReadNumberRun(cursor, context, what, 2 * count, parts); !s) return s;
  values.resize(count);
  for (std::size_t k = 0; k < count; ++k) values[k] = {parts[2 * k], parts[2 * k + 1]};
  return Status::Ok();
}

// The keyword of columns 59-61 as the trace record keeps it: empty for the
// pole-zero block.
std::string KeywordOf(std::string_view header, LineRef where) {
  std::string written;
  FieldReader reader(header, std::span(&kDsnKeywordColumn, 1), where);
  reader.Text(written);
  std::string k;
  for (char c : written) {
    if (c != ' ') k.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  // One digit at most is dropped, after the blanks: "6xf" becomes "XF", and "8PZ" becomes "PZ" and
  // so the empty keyword.
  if (!k.empty() && std::isdigit(static_cast<unsigned char>(k[0]))) k.erase(0, 1);
  return k == "PZ" ? std::string() : k;
}

// The count line of a block other than the pole-zero block: the sample
// count as its first item, the block's parameter line after it.
Status ReadOtherBlock(LineCursor& cursor, std::string_view line, const std::string& context,
                      DsnTrace& t, int& samples) {
  // Both searches give npos when nothing is found; held to the line's length, they make a blank
  // line yield an empty item instead of a substr start past the end, which would throw.
  const std::size_t begin = std::min(line.find_first_not_of(" \t"), line.size());
  const std::size_t end = std::min(line.find_first_of(" \t,", begin), line.size());
  const std::string_view item = line.substr(begin, end - begin);
  double count = 0;
  if (!ParseWholeNumber(item, count) || count < 0 || count > 99999) {
    return FaultAt(cursor.Where(), context + "sample count \"" + std::string(item) +
                                       "\" is no whole number of 0 to 99999");
  }
  samples = RoundHalfEven(count);
  // What is left may start with blanks and one comma: "120 , 3 4" leaves " 3 4". A second comma
  // stays as part of the parameter line.
  std::string_view rest = line.substr(end);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
  const std::string parameter(rest);
  return ReadResponseText(cursor, t.Keyword, context, t.ResponseLines, &parameter);
}

// The cursor must stand before a line that begins a trace, as SkipToTraceStart leaves it, because
// the result of the first TakeLine is not looked at. `trace` is assigned only when the whole
// record has been read.
Status ReadTrace(LineCursor& cursor, std::size_t number, DsnTrace& trace) {
  std::string_view line;
  cursor.TakeLine(line);
  DsnTrace t;
  FieldReader header(line, kDsnHeaderColumns, cursor.Where());
  VisitHeader(header, t);
  if (Status s = header.Finish(); !s) return s;
  t.Keyword = KeywordOf(line, cursor.Where());
  const std::string context = TraceFileContext(number, t.Station);
  if (const std::string fault = HeaderFault(t); !fault.empty()) {
    return FaultAt(cursor.Where(), context + fault);
  }
  const std::string* next = cursor.PeekLine();
  // The next line is only looked at, so the fault names its number through NextLineNumber; a
  // station line here would otherwise be read as counts.
  if (!next || IsStationLineStart(*next)) {
    return FaultAt({cursor.File(), cursor.NextLineNumber()},
                   context + "the count line is missing after the header line");
  }
  cursor.TakeLine(line);
  int samples = 0;
  if (!t.Keyword.empty()) {
    if (Status s = ReadOtherBlock(cursor, line, context, t, samples); !s) return s;
    if (Status s =
            ReadNumberRun(cursor, context, "sample", static_cast<std::size_t>(samples), t.Samples);
        !s) {
      return s;
    }
    trace = std::move(t);
    return Status::Ok();
  }
  int zeros = 0;
  int poles = 0;
  FieldReader counts(line, kDsnCountColumns, cursor.Where());
  VisitCounts(counts, t, samples, zeros, poles);
  if (Status s = counts.Finish(); !s) return s;
  // This has to come before the counts are cast to size_t, where -1 would turn into an enormous
  // length.
  if (const std::string fault = CountFault(t, samples, zeros, poles); !fault.empty()) {
    return FaultAt(cursor.Where(), context + fault);
  }
  const auto size = [](int count) { return static_cast<std::size_t>(count); };
  if (Status s = ReadComplexRun(cursor, context, "zero part", size(zeros), t.Zeros); !s) return s;
  if (Status s = ReadComplexRun(cursor, context, "pole part", size(poles), t.Poles); !s) return s;
  if (Status s = ReadNumberRun(cursor, context, "sample", size(samples), t.Samples); !s) return s;
  trace = std::move(t);
  return Status::Ok();
}

// Each value an exponent field and a blank, `perLine` a line, every line
// ended. Every finite single fits the field; others are refused before.
void AppendRun(std::span<const float> values, int perLine, std::string& out) {
  // The two conditions share one line end: ten values at eight a line break after the eighth and
  // the tenth, eight values break once, and an empty run adds no line at all.
  for (std::size_t k = 0; k < values.size(); ++k) {
    out += FormatExponent(values[k], 6, 4).value_or("**********");
    out += ' ';
    if ((k + 1) % static_cast<std::size_t>(perLine) == 0 || k + 1 == values.size()) out += '\n';
  }
}

std::vector<float> Parts(const std::vector<std::complex<float>>& values) {
  std::vector<float> parts;
  parts.reserve(2 * values.size());
  for (const std::complex<float>& v : values) {
    parts.push_back(v.real());
    parts.push_back(v.imag());
  }
  return parts;
}

std::string FirstNonFinite(std::span<const float> values, std::string_view what) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (!FitsSingle(values[k])) {
      // For zeros and poles the number counts parts, not complex values: "zero part 3" is the real
      // part of the second zero.
      return std::string(what) + " " + std::to_string(k + 1) + " " + ShortestText(values[k]) +
             " is not a finite number";
    }
  }
  return {};
}

std::string NonFinite(const DsnTrace& t) {
  std::string fault = FirstNonFinite(Parts(t.Zeros), "zero part");
  if (fault.empty()) fault = FirstNonFinite(Parts(t.Poles), "pole part");
  if (fault.empty()) fault = FirstNonFinite(t.Samples, "sample");
  return fault;
}

// The interval as the reader will take it back from its five columns.
float WrittenInterval(float dt) {
  std::string field;
  double back = 0;
  // Entry 8 is the sample interval, so this index has to follow any change in the order of
  // kDsnHeaderColumns. A value that cannot be formatted gives 0.
  if (!FormatField(kDsnHeaderColumns[8], dt, field) || !ParseWholeNumber(field, back)) return 0;
  return static_cast<float>(back);
}

Status CheckInterval(const DsnTrace& t, std::string_view context) {
  const double written = WrittenInterval(t.SampleInterval);
  const double span = static_cast<double>(t.Samples.size() > 1 ? t.Samples.size() - 1 : 0);
  // The error of one interval adds up over the trace: 1001 samples at 0.05 s with 0.0001 s lost in
  // writing end 0.1 s off, beyond the 0.025 s allowed. With fewer than two samples the product is
  // 0 and the header field alone decides.
  if (span * std::fabs(written - t.SampleInterval) > 0.5 * t.SampleInterval) {
    return Status::Fail(
        std::string(context) + ": sample interval " + ShortestText(t.SampleInterval) +
        " s would be read back as " + ShortestText(written) + " s, which puts the last of " +
        std::to_string(t.Samples.size()) + " samples more than half an interval off its time");
  }
  return Status::Ok();
}

}  // namespace

std::string DsnDateText(int year, int month, int day) {
  return " " + std::to_string(year) + " " + std::to_string(month) + " " + std::to_string(day);
}

Status ReadDsnFile(std::span<const std::string> lines, std::string_view fileName, DsnFile& file) {
  DsnFile read;
  LineCursor cursor(lines, fileName);
  Status status = ReadLeadingEventLine(cursor, read.Event);
  while (status && SkipToTraceStart(cursor)) {
    DsnTrace trace;
    status = ReadTrace(cursor, read.Traces.size() + 1, trace);
    if (status) read.Traces.push_back(std::move(trace));
  }
  // Done on a refusal too: the event and the traces completed before it reach the caller.
  file = std::move(read);
  return status;
}

std::vector<std::string> DsnResponseLines(const DsnTrace& trace) {
  int samples = 0;
  int zeros = static_cast<int>(trace.Zeros.size());
  int poles = static_cast<int>(trace.Poles.size());
  FieldWriter writer(kDsnCountColumns, "response");
  VisitCounts(writer, trace, samples, zeros, poles);
  std::string line;
  if (!writer.Finish(line)) return {};
  // The sample count is a dummy 0 that only fills columns 1-5; cutting five characters leaves the
  // line from column 6 on.
  std::vector<std::string> out{line.substr(5)};
  std::string values;
  AppendRun(Parts(trace.Zeros), 2 * kDsnValuesPerLine, values);
  AppendRun(Parts(trace.Poles), 2 * kDsnValuesPerLine, values);
  std::size_t begin = 0;
  for (std::size_t end = values.find('\n'); end != std::string::npos;
       begin = end + 1, end = values.find('\n', begin)) {
    out.push_back(values.substr(begin, end - begin));
  }
  return out;
}

Status FormatDsnTrace(const DsnTrace& trace, std::string_view context, std::string& text) {
  const std::string where(context);
  if (!IsStationLineStart(trace.Station)) {
    return Status::Fail(where + ": station code \"" + trace.Station +
                        "\" must begin with a letter, or no reader finds the trace");
  }
  if (!trace.Keyword.empty()) {
    return Status::Fail(where + ": response keyword " + trace.Keyword +
                        ": only the pole-zero block is written");
  }
  // Anything above 99999 becomes 100000, which still fits an int but needs six digits, so the
  // five-column field refuses it.
  const auto count = [](std::size_t n) { return n > 99999 ? 100000 : static_cast<int>(n); };
  int samples = count(trace.Samples.size());
  int zeros = count(trace.Zeros.size());
  int poles = count(trace.Poles.size());
  std::string fault = HeaderFault(trace);
  if (fault.empty()) fault = CountFault(trace, samples, zeros, poles);
  // AppendRun would put asterisks in place of a value it cannot format, so non-finite numbers have
  // to be stopped here.
  if (fault.empty()) fault = NonFinite(trace);
  if (!fault.empty()) return Status::Fail(where + ": " + fault);
  if (Status s = CheckInterval(trace, context); !s) return s;
  std::string header;
  FieldWriter headerWriter(kDsnHeaderColumns, context);
  VisitHeader(headerWriter, trace);
  if (Status s = headerWriter.Finish(header); !s) return s;
  std::string counts;
  FieldWriter countWriter(kDsnCountColumns, context);
  VisitCounts(countWriter, trace, samples, zeros, poles);
  if (Status s = countWriter.Finish(counts); !s) return s;

  std::string out = header + "\n" + counts + "\n";
  AppendRun(Parts(trace.Zeros), 2 * kDsnValuesPerLine, out);
  AppendRun(Parts(trace.Poles), 2 * kDsnValuesPerLine, out);
  AppendRun(trace.Samples, kDsnSamplesPerLine, out);
  text += out;
  return Status::Ok();
}

Status WriteDsnFile(const DsnFile& file, std::string& text) {
  return WriteTraceFile(file, FormatDsnTrace, text);
}

}  // namespace krv
