/*
 * Turns the lines of \krv.set into a DisplayConfig and back, and derives what the file leaves
 * open. Parsing stores the screen type first, lays down the default colours for it, then lets the
 * file's own values overwrite them. An unusable aspect ratio comes out as 0, which
 * SetScreenGeometry, run after parsing, replaces while it sets the pixel extent. Formatting writes
 * the four lines in the order parsing takes them, so the two must change together.
 */
#include "launcher/config_file.h"

#include <cmath>

#include "platform/numfmt.h"
#include "shared/tokens.h"

namespace krv {
namespace {

// Pairs of two-character numbers, fg then bg, for the six roles.
constexpr std::string_view kColourPairs = " 3 014 0 1 310 0 0 4 0 3";
constexpr std::string_view kMonochromePairs = " 7 0 1 0 7 015 0 0 7 0 7";

// Role counts from 1; which is 0 for fg and 1 for bg. Role 2 of the colour pairs starts at offset
// 4 and gives "14", then " 0" at offset 6, whose blank stoi skips. Role 0 would wrap to a huge
// offset and make substr throw.
int PairValue(std::string_view pairs, int role, int which) {
  const auto at = static_cast<std::size_t>(4 * role - 4 + 2 * which);
  return std::stoi(std::string(pairs.substr(at, 2)));
}

bool MonochromeType(int type) { return type == 0 || type == 3 || type == 5; }

int TokenInt(const std::string& token) {
  // Clamping before rounding keeps the result in 16-bit range: 40000 gives 32767. Text without a
  // finite number gives 0.
  const auto value = LeadingNumber(token);
  return value && std::isfinite(*value) ? RoundHalfEven(std::clamp(*value, -32768.0, 32767.0)) : 0;
}

}  // namespace

void SetDefaultColours(DisplayConfig& config) {
  config.GraphColours[0] = 0;
  const std::string_view pairs =
      MonochromeType(config.ScreenType) ? kMonochromePairs : kColourPairs;
  for (int k = 1; k <= 6; ++k) {
    config.TextColours(1, k) = PairValue(pairs, k, 0);
    config.TextColours(2, k) = PairValue(pairs, k, 1);
  }
  const bool colourGraphics = config.ScreenType == 2 || config.ScreenType == 4;
  for (int pen = 1; pen <= 3; ++pen)
    config.GraphColours[static_cast<std::size_t>(pen)] = colourGraphics ? 3 + pen : 1;
}

std::string DefaultColourPair(int screenType, int role, bool colourSet) {
  (void)screenType;
  const std::string_view pairs = colourSet ? kColourPairs : kMonochromePairs;
  return std::to_string(PairValue(pairs, role, 0)) + "/" +
         std::to_string(PairValue(pairs, role, 1));
}

void SetScreenGeometry(DisplayConfig& config) {
  // Has to come first, because the type indexes kExtents below.
  if (config.ScreenType < 2 || config.ScreenType > 5) config.ScreenType = 1;
  struct Extent {
    int xMax, yMax;
  };
  static constexpr Extent kExtents[] = {{639, 199}, {639, 349}, {719, 347}, {639, 479}, {639, 479}};
  const Extent e = kExtents[config.ScreenType - 1];
  config.XMax = e.xMax;
  config.YMax = e.yMax;
  // A ratio already set is kept, so a caller that changes the type must zero it first. Type 4
  // gives 480 / 640 * 4 / 3 = 1; type 2 gives 350 / 640 * 4 / 3, about 0.73.
  if (config.AspectRatio == 0) {
    const double factor = config.ScreenType == 1 ? 1.503268 : 4.0 / 3.0;
    config.AspectRatio = static_cast<float>((e.yMax + 1.0) / (e.xMax + 1.0) * factor);
  }
}

std::string WithDirectoryEnding(std::string directory) {
  if (directory.empty()) return directory;
  const char last = directory.back();
  // A host path written with "/" keeps to it.
  const bool hostStyle =
      directory.find('/') != std::string::npos && directory.find('\\') == std::string::npos;
  if (last != ':' && last != '\\' && last != '/') directory += hostStyle ? '/' : '\\';
  return directory;
}

bool ConfigCannotHold(std::string_view directory) {
  return directory.find_first_of(" ,=\t'") != std::string_view::npos;
}

std::string ReadConfigLine(std::span<const std::string> lines, std::size_t& next) {
  while (next < lines.size()) {
    const std::string& line = lines[next++];
    const std::string trimmed = TrimString(line);
    // A blank line is returned, not skipped, so an empty directory still holds its place among the
    // four settings.
    if (trimmed.empty() || trimmed.front() != '\'') return line;
  }
  return {};
}

void ParseConfigLines(std::span<const std::string> lines, DisplayConfig& config) {
  std::size_t next = 0;
  std::string first = ReadConfigLine(lines, next), second = ReadConfigLine(lines, next),
              third = ReadConfigLine(lines, next), fourth = ReadConfigLine(lines, next);
  config.ProgramDir = WithDirectoryEnding(NextToken(first));
  config.TempDir = WithDirectoryEnding(NextToken(second));

  config.ScreenType = TokenInt(NextToken(third));
  SetDefaultColours(config);
  for (int pen = 1; pen <= 3; ++pen)
    config.GraphColours[static_cast<std::size_t>(pen)] = TokenInt(NextToken(third));
  for (int k = 1; k <= 6; ++k) {
    const std::string token = NextToken(third);
    const auto slash = token.find('/');
    // The first token without a slash ends the pairs; the roles from there on keep the defaults
    // laid down above.
    if (slash == std::string::npos) break;
    config.TextColours(1, k) = TokenInt(token.substr(0, slash));
    config.TextColours(2, k) = TokenInt(token.substr(slash + 1));
  }

  const auto ratio = LeadingNumber(NextToken(fourth));
  config.AspectRatio = ratio && std::isfinite(*ratio) && *ratio > 0 && *ratio < 100
                           ? static_cast<float>(*ratio)
                           : 0.0f;
}

std::string FormatConfigFile(const DisplayConfig& config) {
  // A blank or minus in front and a blank behind keep neighbouring numbers apart: type 2 with pens
  // 4, 5, 6 gives " 2  4  5  6 ".
  auto signedInt = [](int v) { return (v < 0 ? "-" : " ") + std::to_string(std::abs(v)) + " "; };
  std::string text = config.ProgramDir + "\n" + config.TempDir + "\n";
  text += signedInt(config.ScreenType);
  for (int pen = 1; pen <= 3; ++pen)
    text += signedInt(config.GraphColours[static_cast<std::size_t>(pen)]);
  for (int k = 1; k <= 6; ++k) {
    text += " " + std::to_string(config.TextColours(1, k)) + "/" +
            std::to_string(config.TextColours(2, k));
  }
  text += "\n" + ShortestText(config.AspectRatio) + "\n";
  return text;
}

}  // namespace krv
