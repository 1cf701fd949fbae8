// The configuration file \krv.set, as the banner reads it.
#include "fuzz_support.h"
#include "launcher/config_file.h"
#include "shared/tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> settings;
  for (const std::string& line : krv::fuzz::Lines(data, size)) {
    const std::string trimmed = krv::TrimString(line);
    // The quote is looked for after trimming, so an indented comment is dropped too, while a
    // setting is kept with its blanks.
    if (!trimmed.empty() && trimmed.front() == '\'') continue;  // comment lines
    settings.push_back(line);
  }
  krv::DisplayConfig config;
  krv::ParseConfigLines(settings, config);
  krv::SetScreenGeometry(config);
  // Tested after the geometry is set, so that it covers the configuration as the later steps see
  // it.
  krv::fuzz::RequireFinite(config.AspectRatio, "aspect ratio");
  (void)krv::FormatConfigFile(config);
  return 0;
}
