/*
 * Converts the traces of a file into InputTrace records with times relative to the origin, a
 * position, a predicted arrival and scaled values. ReadTraceFile picks the file reader,
 * ReadEachTrace runs it and starts it again after a refused trace, and the take callback hands the
 * raw traces to TraceConverter. The converter either delivers a whole record, passes the trace
 * over with a message, or ends the file. The flag `ended` in ReadTraceFile is shared by the
 * callbacks and silences whatever comes after the end.
 */
#include "interpolation/trace_reading.h"

#include <cctype>
#include <cmath>

#include "common/helpers.h"
#include "formats/dig_file.h"
#include "formats/dsn_file.h"
#include "formats/line_cursor.h"
#include "formats/trace_text.h"
#include "interpolation/distance_azimuth.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

constexpr double kHalfDay = 43200;
constexpr double kDay = 86400;
constexpr float kTimeStep = 0.01f;  // s, between points digitized at one time
constexpr int kOtherInstrument = 9;

// One trace as the editor reads a header, whichever file it came from.
struct RawTrace {
  std::string Station, Component;
  int Instrument = 0;
  float Scale = 0;  // WWSSN: the magnification; GDSN: the sample divisor |H(f0)|
  int Hour = 0, Minute = 0;
  float Second = 0;
  float Dt = 0;
  float Latitude = 0, Longitude = 0;
  std::string Keyword;
  std::vector<std::string> ResponseLines;
  std::vector<float> Times;  // WWSSN: s after the first point
  std::vector<float> Values;
  int HeaderLine = 0;  // from 1
};

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Padded(std::string s, std::size_t width) {
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

// No position is carried over, so latitude and longitude stay 0 and Place turns to the station
// list.
RawTrace RawOf(const DigTrace& t) {
  RawTrace r;
  r.Station = t.Station;
  r.Component = t.Component;
  r.Instrument = t.Instrument;
  r.Scale = t.Magnification;
  r.Hour = t.Hour;
  r.Minute = t.Minute;
  r.Second = t.Second;
  for (const DigPoint& p : t.Points) {
    r.Times.push_back(p.Time);
    r.Values.push_back(p.Amplitude);
  }
  return r;
}

RawTrace RawOf(const DsnTrace& t) {
  RawTrace r;
  r.Station = t.Station;
  r.Component = t.Component;
  r.Instrument = t.TypeCode;
  r.Scale = t.ResponseModulus;
  r.Hour = t.Hour;
  r.Minute = t.Minute;
  r.Second = t.Second;
  r.Dt = t.SampleInterval;
  r.Latitude = t.Latitude;
  r.Longitude = t.Longitude;
  // No keyword stands for the pole-zero block of the record's own fields.
  r.Keyword = t.Keyword.empty() ? "PZ" : t.Keyword;
  r.ResponseLines = t.Keyword.empty() ? DsnResponseLines(t) : t.ResponseLines;
  r.Values = t.Samples;
  return r;
}

// Turns the gain of the block that gave the response gain. False when that
// gain stands in another file (an XF reference), where it cannot be turned.
bool TurnResponseGain(std::vector<ResponseBlock>& blocks) {
  if (blocks.empty() || blocks.front().TypeCode == kRespXF) return false;
  // Goes from the last block backwards and stops at the first gain that is not 0, so one sign
  // changes and no more.
  for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
    float* gain = ResponseGainItem(*b);
    if (gain && *gain != 0) {
      *gain = -*gain;
      return true;
    }
  }
  return false;
}

// PassedOver drops one trace and the reading goes on; EndOfFile drops it together with the traces
// that follow.
enum class Outcome { Taken, PassedOver, EndOfFile };

// Keeps a reference to the context and a view of the file name, so both must outlive it. where_ is
// set anew for a trace before any message can use it.
class TraceConverter {
 public:
  TraceConverter(const TraceReadingContext& c, std::string_view fileName)
      : c_(c), fileName_(fileName) {}

  // `number` counts the traces of the file, `setNumber` those of the input set.
  Outcome Convert(const RawTrace& raw, int number, int setNumber, InputTrace& out) {
    // The record is built in a local and moved to `out` at the end, so a trace that fails leaves
    // `out` untouched.
    InputTrace in;
    TraceInfo& t = in.Info;
    where_ = std::string(fileName_) + " line " + std::to_string(raw.HeaderLine) + ": " +
             TraceFileContext(static_cast<std::size_t>(number), Lower(raw.Station));
    t.Station = Padded(Lower(raw.Station), 4);
    t.Instrument = raw.Instrument;
    const ComponentMotion cm = SplitMotion(Lower(raw.Component));
    t.Component = cm.Component;
    t.Motion = cm.Motion;
    // Instrument codes up to 3 count as WWSSN and higher ones as GDSN. Code 9 would therefore pass
    // as GDSN, which is why HeaderFault refuses it first.
    t.Net = raw.Instrument <= 3 ? Network::Wwssn : Network::Gdsn;
    if (c_.Progress) {
      c_.Progress(FormatFixed(setNumber, 2, -1).value_or(std::to_string(setNumber)) +
                  " Reading station " + t.Station + "  Phase " + t.Component + " Type " +
                  NetworkName(t.Net) + MotionLetter(t.Motion));
    }
    // Must come before the steps below: it makes sure that the scale is not 0 before TakePoints
    // divides by it, and that the component has a phase-data code.
    if (const std::string fault = HeaderFault(raw, t); !fault.empty()) return PassOver(fault);
    t.PdtCode = PdtOfComponent(t.Net, t.Component);
    t.Dt = t.Net == Network::Gdsn ? raw.Dt : 0;
    // GDSN samples are divided by their scale later, which leaves a gain of 1. A magnification of
    // -1500 gives gain 1500, and its sign goes into the amplitudes.
    t.Gain = t.Net == Network::Gdsn ? 1.0f : std::fabs(raw.Scale);
    t.StartTime = TraceStartTime(raw.Hour, raw.Minute, raw.Second, OriginSeconds(c_.Event));
    // Comes before the response is parsed, so the response block of a station without coordinates
    // is not parsed and cannot end the file.
    if (!Place(raw, t)) return NotFound();
    if (!ParseResponse(raw, in)) return Outcome::EndOfFile;
    TakePoints(raw, in);
    // Needs the point count and the end time that TakePoints sets.
    if (const std::string fault = LengthFault(in); !fault.empty()) return PassOver(fault);
    out = std::move(in);
    return Outcome::Taken;
  }

 private:
  Outcome PassOver(std::string_view fault) {
    if (c_.Fault) c_.Fault(where_ + std::string(fault) + "; the trace is passed over");
    return Outcome::PassedOver;
  }

  // The message of a station without coordinates, as it has always read,
  // after the trace's place.
  Outcome NotFound() {
    if (c_.Fault)
      c_.Fault(where_.substr(0, where_.size() - 2) + " *** station coordinates not found ");
    return Outcome::PassedOver;
  }

  static std::string HeaderFault(const RawTrace& raw, const TraceInfo& t) {
    if (raw.Instrument == kOtherInstrument) {
      return "a record of instrument code 9 (other) cannot be told from a digital one";
    }
    if (PdtOfComponent(t.Net, t.Component) == 0) {
      return "component \"" + t.Component + "\" of a " + NetworkName(t.Net) +
             " trace is none of lpz, lpn, lpe, spz" + (t.Net == Network::Gdsn ? ", bbz" : "");
    }
    if (raw.Scale == 0) {
      return t.Net == Network::Gdsn ? "a sample divisor of 0 cannot scale the samples"
                                    : "a magnification of 0 cannot scale the points";
    }
    // Written as a negated comparison so that an interval that is not a number is refused too.
    if (t.Net == Network::Gdsn && !(raw.Dt > 0)) return "the sample interval is not above 0";
    return {};
  }

  // Position from the header, or from the station list when it has none.
  bool Place(const RawTrace& raw, TraceInfo& t) const {
    t.StationLatitude = raw.Latitude;
    t.StationLongitude = raw.Longitude;
    // Only a pair of zeros counts as no position; a station on the equator with a nonzero
    // longitude keeps its header values.
    if (raw.Latitude == 0 && raw.Longitude == 0) {
      const std::optional<StationEntry> s =
          c_.Stations ? LookupStation(*c_.Stations, t.Station) : std::nullopt;
      if (!s) return false;
      t.StationLatitude = s->Latitude;
      t.StationLongitude = s->Longitude;
    }
    const EventLine& e = c_.Event;
    const DistanceAndAzimuth toStation =
        DistanceAzimuth(t.StationLatitude, t.StationLongitude, e.Latitude, e.Longitude);
    t.Distance = toStation.Distance;
    t.Azimuth = toStation.Azimuth;
    // The same function with the two points exchanged gives the azimuth seen from the other end.
    t.BackAzimuth =
        DistanceAzimuth(e.Latitude, e.Longitude, t.StationLatitude, t.StationLongitude).Azimuth;
    // The phase follows from PdtCode, so the code must be set before Place is called.
    const WavePhase phase = PdtIsP(t.PdtCode) ? WavePhase::P : WavePhase::S;
    // Without a travel-time table the prediction consists of the ellipticity correction alone.
    const float time = c_.Table ? TravelTime(*c_.Table, phase, t.Distance, e.Depth).Time : 0;
    t.Predicted = time + EllipticityCorrection(phase, t.Distance, e.Latitude, t.StationLatitude);
    return true;
  }

  bool ParseResponse(const RawTrace& raw, InputTrace& in) {
    TextCursor text(std::string(fileName_), raw.ResponseLines);
    ParsedResponse parsed = ParseInstrumentResponse(text, raw.Keyword, {}, 1.0f, c_.Loader);
    if (!parsed.Outcome) {
      if (c_.Fault) {
        c_.Fault(where_ + parsed.Outcome.message() + "; the rest of the file is not read");
      }
      return false;
    }
    // TakePoints reads the sign of ResponseGain, so the response has to be parsed before the
    // points are taken.
    in.Info.ResponseType = parsed.TypeCode;
    in.Info.ResponseGain = parsed.ResponseGain;
    in.Response = std::move(parsed.Blocks);
    return true;
  }

  void TakePoints(const RawTrace& raw, InputTrace& in) {
    TraceInfo& t = in.Info;
    const std::size_t count = raw.Values.size();
    // Points beyond kMaxTraceSamples are dropped from the end, and the end time below follows from
    // the count that is kept.
    const std::size_t kept = std::min<std::size_t>(count, kMaxTraceSamples);
    if (count > kept && c_.Progress) {
      c_.Progress("More than " + std::to_string(kMaxTraceSamples) + " points; truncating");
    }
    t.PointCount = static_cast<int>(kept);
    in.Values.assign(raw.Values.begin(), raw.Values.begin() + static_cast<long>(kept));
    if (t.Net == Network::Gdsn) {
      // A divisor of 4 gives factor 0.25. With a response gain of -2 that can be turned, the
      // factor becomes -0.25 and the gain 2.
      float factor = t.Gain / raw.Scale;
      // If the gain cannot be turned, the samples keep their sign as well, so that the two still
      // belong together.
      if (t.ResponseGain < 0 && TurnResponseGain(in.Response)) {
        factor = -factor;
        t.ResponseGain = -t.ResponseGain;
      }
      for (float& v : in.Values) v *= factor;
      // 101 samples at 0.5 s from 10 s end at 60 s, since there is one interval fewer than
      // samples.
      t.EndTime = t.StartTime + static_cast<float>(t.PointCount - 1) * t.Dt;
      return;
    }
    const float factor = raw.Scale < 0 ? -1.0f : 1.0f;
    for (float& v : in.Values) v *= factor;
    in.Times.assign(raw.Times.begin(), raw.Times.begin() + static_cast<long>(kept));
    // The points are first moved to origin time and then made to rise; the start and end are read
    // last, so they agree with the times as stored.
    for (float& time : in.Times) time += t.StartTime;
    MakeTimesRise(in.Times);
    // An empty vector has no front or back to read; LengthFault refuses such a trace afterwards.
    if (!in.Times.empty()) {
      t.StartTime = in.Times.front();
      t.EndTime = in.Times.back();
    }
  }

  // The editor takes whole seconds inside the record: it must reach past
  // the second after its start by more than a second.
  static std::string LengthFault(const InputTrace& in) {
    const TraceInfo& t = in.Info;
    if (t.PointCount < 2) {
      return "with " + std::to_string(t.PointCount) + " point" + (t.PointCount == 1 ? "" : "s") +
             " the trace is too short to edit";
    }
    // The same bounds as in LoadPSeismogram. A trace from 10.4 to 13.9 s passes, as 12 is above
    // 11; one that ends at 12.9 s gives 11 and 11 and is refused although it lasts 2.5 s.
    if (std::floor(t.EndTime) - 1 <= std::floor(t.StartTime) + 1) {
      return "the trace lasts " + ShortestText(t.EndTime - t.StartTime) + " s, too short to edit";
    }
    return {};
  }

  const TraceReadingContext& c_;
  std::string_view fileName_;
  std::string where_;
};

// The line of the n-th trace start (from 1) at or after line `from`, or
// lines.size().
std::size_t TraceStartLine(std::span<const std::string> lines, std::size_t from, std::size_t n) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    // The count goes down only on lines that start a trace. n must be at least 1, since 0 would
    // wrap around.
    if (IsStationLineStart(lines[i]) && --n == 0) return i;
  }
  return lines.size();
}

// "trace 2 (" of a reading resumed after `offset` traces is trace 2 + offset.
std::string Renumbered(std::string message, std::size_t local, std::size_t offset) {
  // The text includes " (" so that "trace 1 (" is not found inside "trace 12 (". A message without
  // it is returned unchanged.
  const std::string from = "trace " + std::to_string(local) + " (";
  if (offset == 0) return message;
  if (const std::size_t at = message.find(from); at != std::string::npos) {
    message.replace(at, from.size(), "trace " + std::to_string(local + offset) + " (");
  }
  return message;
}

// Every trace the file's reader takes. After a refusal the reading resumes
// at the next trace, the lines before it blanked so that line numbers stay.
template <class File, class Reader>
void ReadEachTrace(std::span<const std::string> lines, std::string_view fileName, Reader read,
                   const std::function<void(std::string_view)>& fault,
                   const std::function<void(const RawTrace&, int)>& take) {
  // Works on a copy, because lines are blanked between passes and the caller's lines must stay as
  // they are.
  std::vector<std::string> work(lines.begin(), lines.end());
  if (!work.empty() && IsEventLine(work[0])) work[0].clear();  // taken apart
  std::size_t start = 0;
  std::size_t passed = 0;  // traces before `start`
  for (;;) {
    File file;
    const Status status = read(work, fileName, file);
    std::size_t header = start;
    for (std::size_t k = 0; k < file.Traces.size(); ++k) {
      // The reader gives no line numbers, so the headers are found again by searching on from the
      // one before. The k-th trace taken must belong to the k-th start line.
      header = TraceStartLine(work, k == 0 ? start : header + 1, 1);
      RawTrace raw = RawOf(file.Traces[k]);
      raw.HeaderLine = static_cast<int>(header) + 1;
      take(raw, static_cast<int>(passed + k + 1));
    }
    if (status) return;
    if (fault) {
      fault(Renumbered(status.message(), file.Traces.size() + 1, passed) +
            "; the trace is passed over");
    }
    // The reader stopped at the trace after those it took, so with 2 taken the third start from
    // `start` is the refused one.
    const std::size_t failing = TraceStartLine(work, start, file.Traces.size() + 1);
    const std::size_t next = TraceStartLine(work, failing + 1, 1);
    if (next >= work.size()) return;
    // Blanks the traces already taken along with the refused one; otherwise the next pass would
    // deliver them a second time.
    for (std::size_t i = start; i < next; ++i) work[i].clear();
    // The refused trace is counted too: after 2 taken and 1 refused, the next is trace 4. `start`
    // moves forward with each pass, so the loop comes to an end.
    passed += file.Traces.size() + 1;
    start = next;
  }
}

}  // namespace

float TraceStartTime(int hour, int minute, float second, double originSeconds) {
  // Computed in double and narrowed last, because a float near 86400 resolves only about 0.008 s.
  double start = 3600.0 * hour + 60.0 * minute + second - originSeconds;
  if (start > kHalfDay) start -= kDay;
  // A trace at 00:05:00 with an origin at 23:58:00 gives 300 - 86280 = -85980, and a day more
  // makes it 420 s.
  if (start < -kHalfDay) start += kDay;
  return static_cast<float>(start);
}

ComponentMotion SplitMotion(std::string component) {
  ComponentMotion cm;
  if (component.size() >= 2) {
    const char second = component[1];
    // Expects lower case, so the caller converts first. "saz" gives motion 2 and the component
    // "spz"; other second letters give motion 0 and stay in place.
    cm.Motion = second == 'v' ? 1 : second == 'a' ? 2 : 0;
    if (cm.Motion > 0) component[1] = component[0] == 'b' ? 'b' : 'p';
  }
  cm.Component = Padded(std::move(component), 3).substr(0, 3);
  return cm;
}

void MakeTimesRise(std::vector<float>& times) {
  for (std::size_t k = 1; k < times.size(); ++k) {
    // Compares with the time already raised, so a run of equal times spreads out: 5, 5, 5 becomes
    // 5, 5.01, 5.02.
    if (times[k] <= times[k - 1]) times[k] = times[k - 1] + kTimeStep;
  }
}

std::optional<EventLine> ReadEventLine(std::span<const std::string> lines,
                                       std::string_view fileName,
                                       const std::function<void(std::string_view)>& fault) {
  // A missing event line gives no message, while one that fails to parse is reported; the caller
  // gets an empty result in both cases.
  if (lines.empty() || !IsEventLine(lines[0])) return std::nullopt;
  EventLine event;
  if (Status s = ParseEventLine(lines[0], {fileName, 1}, event); !s) {
    if (fault) fault(s.message() + "; the line is passed over");
    return std::nullopt;
  }
  return event;
}

TraceFileReading ReadTraceFile(std::span<const std::string> lines, std::string_view fileName,
                               TraceFileKind kind, const TraceReadingContext& context) {
  TraceFileReading reading;
  TraceConverter converter(context, fileName);
  bool ended = false;
  const auto take = [&](const RawTrace& raw, int number) {
    // ReadEachTrace cannot be halted from here and goes on delivering traces, so they are ignored
    // once the reading has ended.
    if (ended) return;
    if (context.Stop && context.Stop()) {
      reading.Stopped = ended = true;
      return;
    }
    // Counts the traces taken, not those passed over, so `number` and setNumber drift apart after
    // a fault. Full is set when a trace arrives beyond the limit; a file that ends exactly at the
    // limit leaves it false.
    const int setNumber = context.TracesBefore + static_cast<int>(reading.Traces.size()) + 1;
    if (setNumber > kMaxInputTraces) {
      reading.Full = ended = true;
      return;
    }
    InputTrace trace;
    switch (converter.Convert(raw, number, setNumber, trace)) {
      case Outcome::Taken: reading.Traces.push_back(std::move(trace)); break;
      case Outcome::EndOfFile: ended = true; break;
      case Outcome::PassedOver: break;
    }
  };
  // A resumed reading gives no more traces once the file's reading ended.
  const auto fault = [&](std::string_view message) {
    if (!ended && context.Fault) context.Fault(message);
  };
  if (kind == TraceFileKind::Dig) {
    ReadEachTrace<DigFile>(lines, fileName, ReadDigFile, fault, take);
  } else {
    ReadEachTrace<DsnFile>(lines, fileName, ReadDsnFile, fault, take);
  }
  return reading;
}

}  // namespace krv
