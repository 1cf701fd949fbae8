// File names as the programs type them: drive, directory, name, extension.
//
// Both "\" and "/" end a directory, so a point in a directory name
// ("../data/event", "/home/a.b/event") is never taken for an extension.
#pragma once

#include <string>
#include <string_view>

namespace krv {

struct FileNameParts {
  std::string drive;      // up to and including the first ":", or empty
  std::string directory;  // the rest up to and including the last "\" or "/"
  std::string name;       // up to the first "." of the last component
  std::string extension;  // from that "." on, or empty
};

// Trims and upper-cases the name in place and cuts it into its parts.
FileNameParts SplitFileName(std::string& fullName);
// Completes the name: an empty name part becomes "*", a missing extension
// the default one (".*" when there is none).
FileNameParts BuildFileName(std::string& fullName, std::string_view defaultExtension);
// The drive of names that give none.
std::string CurrentDrive();
bool HasWildcards(std::string_view name);

}  // namespace krv
