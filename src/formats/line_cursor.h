// Lines of a text read in turn: as whole lines, or as items in free format
// that run across lines. Data and trace files mix the two: fixed-column
// station lines, then numbers over as many lines as they need.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "formats/columns.h"

namespace krv {

// A line whose first character has a code from 65 to 122 (a letter, or one
// of [ \ ] ^ _ and the grave accent) starts a seismogram.
bool IsStationLineStart(std::string_view line);

class LineCursor {
 public:
  LineCursor(std::span<const std::string> lines, std::string_view file);

  std::string_view File() const { return file_; }
  // The line being read, or the one last taken, from 1; 0 before the first.
  int LineNumber() const;
  LineRef Where() const { return {file_, LineNumber()}; }
  // The number of the line that would be started next.
  int NextLineNumber() const { return static_cast<int>(at_) + 1; }

  // What is left of a line partly read as items, or else the next whole
  // line; a line whose last item was read is done. False at the end of the
  // text.
  bool TakeLine(std::string_view& line);
  // Drops what is left of a line partly read as items.
  void DropRest();
  // The next line that has not been started, or null at the end.
  const std::string* PeekLine() const;

  enum class Item { kFound, kEnd, kStationLine };
  // The next item: items are separated by blanks, tabs and commas, and line
  // ends. A line that starts a seismogram is not entered (kStationLine).
  Item NextItem(std::string_view& item);
  // The whole line that the last item came from.
  std::string_view ItemLine() const;
  // Nothing but blanks is left of the text.
  bool AtEnd() const;

 private:
  std::span<const std::string> lines_;
  std::string_view file_;
  std::size_t at_ = 0;      // the line being read when started_, else the next one
  std::size_t offset_ = 0;  // within the line being read
  bool started_ = false;
};

}  // namespace krv
