// The configuration file \krv.set: four settings lines, comment lines
// (first non-blank character an apostrophe) skipped wherever they stand.
//
//   1  program directory
//   2  temporary directory
//   3  screen type, graphics colours 1-3, up to six text colour pairs fg/bg
//   4  aspect ratio of graphics circles; 0 computes it from the screen type
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"

namespace krv {

// Sets the text colour pairs and graphics colours that follow from the screen type.
void SetDefaultColours(DisplayConfig& config);
// A screen type outside 2..5 becomes 1; sets the pixel extent, and the
// aspect ratio when it is 0.
void SetScreenGeometry(DisplayConfig& config);
// The default colour pair of role k (1-6) for a screen type, as "fg/bg".
std::string DefaultColourPair(int screenType, int role, bool colourSet);

// The first line from `next` on that is not a comment, or an empty text at
// the end of the file; `next` moves past it.
std::string ReadConfigLine(std::span<const std::string> lines, std::size_t& next);
// Reads the four settings lines of the file's lines into the configuration.
// Missing lines read as empty ones.
void ParseConfigLines(std::span<const std::string> lines, DisplayConfig& config);
// The file as the configuration menu writes it.
std::string FormatConfigFile(const DisplayConfig& config);
// Appends the directory ending unless the text is empty or ends in ":", "\" or
// "/": "/" for a host path written with "/", else "\".
std::string WithDirectoryEnding(std::string directory);
// A directory that the file would read back cut short: it holds a blank,
// a comma, an "=", a tab or an apostrophe.
bool ConfigCannotHold(std::string_view directory);

inline constexpr const char* kConfigFileName = "\\krv.set";

}  // namespace krv
