/*
 * Serves one text both as whole lines and as items that run across lines, from a single position.
 * NextItem leaves its line open, with started_ set and offset_ behind the item; closing a line
 * clears started_ and steps at_ together, which keeps the two ways of reading in step.
 */
#include "formats/line_cursor.h"

namespace krv {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

}  // namespace

bool IsStationLineStart(std::string_view line) {
  return !line.empty() && line[0] >= 65 && line[0] <= 122;
}

LineCursor::LineCursor(std::span<const std::string> lines, std::string_view file)
    : lines_(lines), file_(file) {}

// at_ counts from 0. An open line therefore has number at_ + 1, while after TakeLine at_ has moved
// on and is itself the number: with the first line taken, at_ is 1.
int LineCursor::LineNumber() const { return static_cast<int>(at_) + (started_ ? 1 : 0); }

bool LineCursor::TakeLine(std::string_view& line) {
  if (started_) {
    const std::string_view rest = std::string_view(lines_[at_]).substr(offset_);
    started_ = false;
    ++at_;
    // Items that end their line took its line end with them.
    if (rest.find_first_not_of(" \t") != std::string_view::npos) {
      line = rest;
      return true;
    }
  }
  if (at_ >= lines_.size()) return false;
  line = lines_[at_++];
  return true;
}

void LineCursor::DropRest() {
  if (!started_) return;
  started_ = false;
  ++at_;
}

const std::string* LineCursor::PeekLine() const {
  const std::size_t next = started_ ? at_ + 1 : at_;
  return next < lines_.size() ? &lines_[next] : nullptr;
}

LineCursor::Item LineCursor::NextItem(std::string_view& item) {
  for (;;) {
    if (started_) {
      const std::string& line = lines_[at_];
      while (offset_ < line.size() && IsSeparator(line[offset_])) ++offset_;
      if (offset_ < line.size()) {
        const std::size_t begin = offset_;
        while (offset_ < line.size() && !IsSeparator(line[offset_])) ++offset_;
        item = std::string_view(line).substr(begin, offset_ - begin);
        return Item::kFound;
      }
      started_ = false;
      ++at_;
    }
    if (at_ >= lines_.size()) return Item::kEnd;
    // Tested only before a line is entered, so an item such as E5 further along an open line is
    // still returned as an item. at_ stays on the station line, and TakeLine then gives it whole.
    if (IsStationLineStart(lines_[at_])) return Item::kStationLine;
    started_ = true;
    offset_ = 0;
  }
}

std::string_view LineCursor::ItemLine() const {
  return started_ ? std::string_view(lines_[at_]) : std::string_view();
}

bool LineCursor::AtEnd() const {
  std::size_t line = at_;
  std::size_t from = started_ ? offset_ : 0;
  for (; line < lines_.size(); ++line, from = 0) {
    if (lines_[line].find_first_not_of(" \t", from) != std::string::npos) return false;
  }
  return true;
}

}  // namespace krv
