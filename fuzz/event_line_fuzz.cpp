// The event line: parse, check, format, parse again.
#include "formats/event_line.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line = krv::fuzz::Text(data, size);
  krv::EventLine event;
  if (!krv::ParseEventLine(line, {"FUZZ.INV", 1}, event)) return 0;
  for (double v :
       {event.Hour, event.Minute, event.Second, event.Latitude, event.Longitude, event.Depth}) {
    krv::fuzz::RequireFinite(v, "event field");
  }
  // Tested apart from the fields, because it is computed from the event and finite fields alone do
  // not show that the result is finite.
  krv::fuzz::RequireFinite(krv::OriginSeconds(event), "origin seconds");
  std::string written;
  if (!krv::FormatEventLine(event, written)) return 0;
  krv::EventLine back;
  // The formatted line must parse again, but its fields are not compared with the first ones.
  const krv::Status again = krv::ParseEventLine(written, {"FUZZ.INV", 1}, back);
  if (!again) {
    std::fprintf(stderr, "the written line does not read back: %s\n", again.message().c_str());
    std::abort();
  }
  return 0;
}
