// The digitized trace file (.DIG): read, check what was accepted, and read
// again what the writer makes of it.
#include "formats/dig_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = krv::fuzz::Lines(data, size);
  krv::DigFile file;
  if (!krv::ReadDigFile(lines, "FUZZ.DIG", file)) return 0;
  for (const krv::DigTrace& t : file.Traces) {
    for (double v : {t.Magnification, t.Second}) krv::fuzz::RequireFinite(v, "header field");
    for (const krv::DigPoint& p : t.Points) {
      krv::fuzz::RequireFinite(p.Time, "point time");
      krv::fuzz::RequireFinite(p.Amplitude, "point amplitude");
    }
  }
  std::string text;
  if (!krv::WriteDigFile(file, text)) return 0;
  krv::DigFile back;
  const krv::Status again = krv::ReadDigFile(krv::files::SplitLines(text), "FUZZ.DIG", back);
  if (!again) {
    std::fprintf(stderr, "the written file does not read back: %s\n", again.message().c_str());
    std::abort();
  }
  return 0;
}
