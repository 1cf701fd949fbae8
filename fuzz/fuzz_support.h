// What the fuzz targets share: the input as text or lines, and the check
// that a reader's accepted result holds no NaN or infinity.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace krv::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Split as the programs split a file they read: LF or CR LF, a Ctrl-Z ends the text.
inline std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size) {
  return files::SplitLines(Text(data, size));
}

// A reader that accepts its input must not hand on a value that is not finite.
inline void RequireFinite(double value, const char* what) {
  if (std::isfinite(value)) return;
  std::fprintf(stderr, "accepted a value that is not finite: %s = %g\n", what, value);
  std::abort();
}

template <class Range>
void RequireFiniteAll(const Range& values, const char* what) {
  for (const auto& v : values) RequireFinite(static_cast<double>(v), what);
}

}  // namespace krv::fuzz
