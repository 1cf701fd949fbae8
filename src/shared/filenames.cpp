/*
 * Cuts a file name into parts and joins them again with wildcards or a default for what is
 * missing. BuildFileName starts with SplitFileName, so both leave the caller's string trimmed and
 * in upper case. Each separator stays with a part, so joining needs no extra ones.
 */
#include "shared/filenames.h"

#include <cctype>

#include "shared/tokens.h"

namespace krv {

FileNameParts SplitFileName(std::string& fullName) {
  fullName = TrimString(fullName);
  for (char& c : fullName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  FileNameParts parts;
  std::string_view rest = fullName;
  if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
    parts.drive = std::string(rest.substr(0, colon + 1));
    rest.remove_prefix(colon + 1);
  }
  if (const auto slash = rest.find_last_of("\\/"); slash != std::string_view::npos) {
    parts.directory = std::string(rest.substr(0, slash + 1));
    rest.remove_prefix(slash + 1);
  }
  // Searched only after the directory is cut off. The first point counts: "RUN.A.DAT" gives "RUN"
  // and ".A.DAT".
  const auto point = rest.find('.');
  parts.name = std::string(rest.substr(0, point));
  if (point != std::string_view::npos) parts.extension = std::string(rest.substr(point));
  return parts;
}

FileNameParts BuildFileName(std::string& fullName, std::string_view defaultExtension) {
  FileNameParts parts = SplitFileName(fullName);
  if (parts.name.empty()) parts.name = "*";
  // A lone point counts as an extension, so "EVENT." stays as it is.
  if (parts.extension.find('.') == std::string::npos) {
    std::string ext = defaultExtension.empty() ? ".*" : std::string(defaultExtension);
    if (ext.front() != '.') ext.insert(ext.begin(), '.');
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    parts.extension = ext;
  }
  fullName = parts.drive + parts.directory + parts.name + parts.extension;
  return parts;
}

std::string CurrentDrive() { return "C:"; }

bool HasWildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

}  // namespace krv
