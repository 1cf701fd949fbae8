// Texts and files for the format tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace krv::test {

inline std::vector<std::string> Lines(std::string_view text) { return files::SplitLines(text); }

inline std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  const Status s = files::ReadLines(path, lines);
  EXPECT_TRUE(s.ok()) << s.message();
  return lines;
}

inline std::string CasePath(std::string_view name) {
  return std::string(KRV_TEST_DATA) + "/cases/" + std::string(name);
}

// The characters of columns first..last (from 1) of a line.
inline std::string Cols(std::string_view line, int first, int last) {
  return std::string(
      line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

// The line with `text` written over it from column `first`, padded when short.
inline std::string Overwrite(std::string line, int first, std::string_view text) {
  const std::size_t at = static_cast<std::size_t>(first - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
  return line;
}

inline bool StartsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

}  // namespace krv::test
