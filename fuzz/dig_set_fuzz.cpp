// The tablet profile \dig.set: an accepted profile gives line settings and a
// port, and writes back to a file that reads again.
#include "digitizing/board_profile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = krv::fuzz::Lines(data, size);
  krv::BoardProfile profile;
  if (!krv::ParseDigSet(lines, "\\dig.set", profile)) return 0;
  krv::serial::LineSettings settings;
  (void)krv::ProfileLineSettings(profile, settings);
  (void)krv::ProfilePort(profile);
  krv::BoardProfile back;
  const krv::Status again =
      krv::ParseDigSet(krv::files::SplitLines(krv::FormatDigSet(profile)), "\\dig.set", back);
  if (!again) {
    std::fprintf(stderr, "the written profile does not read back: %s\n", again.message().c_str());
    std::abort();
  }
  return 0;
}
