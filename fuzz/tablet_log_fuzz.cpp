// The tablet log, line by line as a replay reads it: a header line, then
// points until the end of the seismogram.
#include "digitizing/tablet_log.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = krv::fuzz::Lines(data, size);
  // Carries over from line to line and decides which parser sees the next one: false expects a
  // header, true a point or the end.
  bool inSeismogram = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const krv::LineRef where{"FUZZ.LOG", static_cast<int>(i) + 1};
    if (!inSeismogram) {
      krv::LogHeader header;
      // A line that is no header is passed over and the next one tried, so leading rubbish does
      // not end the run.
      if (!krv::ParseLogHeader(lines[i], where, header)) continue;
      for (double v : {header.Seconds, header.Magnification, header.ClockCorrection,
                       header.PenRadius, header.MinutesPerTrace, header.MmPerMinute}) {
        krv::fuzz::RequireFinite(v, "header field");
      }
      std::string line;
      (void)krv::FormatLogHeader(header, line);
      inSeismogram = true;
      continue;
    }
    krv::LogLine kind = krv::LogLine::kSkip;
    krv::LogPoint point;
    // A bad point line leaves the seismogram open.
    if (!krv::ParseLogPoint(lines[i], where, kind, point)) continue;
    // After the end line the next line is parsed as a header again, so one input can hold several
    // seismograms.
    if (kind == krv::LogLine::kEnd) inSeismogram = false;
    if (kind != krv::LogLine::kPoint) continue;
    krv::fuzz::RequireFinite(point.X, "X");
    krv::fuzz::RequireFinite(point.Y, "Y");
    if (point.Number < 1 || point.Number > krv::kMaxLogPointNumber) {
      std::fprintf(stderr, "point number %d accepted\n", point.Number);
      std::abort();
    }
  }
  return 0;
}
