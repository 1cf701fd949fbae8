// Position records as a tablet sends them. Format 1: item-count items, each
// ended by a comma or a line end (carriage return, line feed or both), of
// which the X, Y and button items are taken at their positions. Format 2:
// one line, X, Y and the button in fixed columns. A field's value is the
// number at its start (0 when there is none); the button is rounded.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "digitizing/board_profile.h"

namespace krv {

struct BoardPoint {
  double X = 0;  // tablet units
  double Y = 0;
  int Button = 0;
};

class RecordDecoder {
 public:
  explicit RecordDecoder(const BoardProfile& profile);

  void Feed(std::string_view bytes);
  // The oldest complete record, taken off.
  std::optional<BoardPoint> Next();
  // Part of a record has come.
  bool Partial() const { return !items_.empty() || !text_.empty(); }
  void Clear();

 private:
  void EndItem();
  void EndLine();
  BoardPoint FromItems(const std::vector<std::string>& items) const;
  BoardPoint FromLine(std::string_view line) const;

  BoardProfile profile_;
  std::vector<std::string> items_;  // format 1: the items of the record so far
  std::string text_;                // the item or line being received
  bool afterReturn_ = false;        // a line feed right after a return ends nothing
  std::vector<BoardPoint> ready_;
  std::size_t taken_ = 0;
};

}  // namespace krv
