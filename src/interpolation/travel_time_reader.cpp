// The travel-time table file, block by block:
//   a title line (not used);
//   nd, d0, dd, nx as free-format numbers (blanks, tabs or commas between);
//   nd times: z(k) and then T(k, 1..nx), over as many lines as they take.
// Block 1 is P and block 2 S; the file ends after block 2.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "interpolation/travel_time.h"
#include "platform/files.h"

namespace krv {
namespace {

constexpr int kBlockCount = 2;

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

bool IsBlank(std::string_view s) {
  for (char c : s) {
    if (!IsSeparator(c)) return false;
  }
  return true;
}

// Walks the items of free-format numbers line by line.
class ItemCursor {
 public:
  explicit ItemCursor(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  // Moves to the first line that is not blank; false at the end of the text.
  bool SkipBlankLines() {
    // A column above 0 means that items were taken from this line. Read has already checked that
    // its remainder is blank, so moving on loses nothing.
    if (column_ > 0) NextLine();
    while (line_ < lines_.size() && IsBlank(lines_[line_])) NextLine();
    return line_ < lines_.size();
  }
  void NextLine() {
    ++line_;
    column_ = 0;
  }
  // Returns the next item, crossing line ends as needed. The cursor stops right behind the item
  // and stays on its line, so LineNumber still names the right line in an error message. The view
  // points into lines_ and lives no longer than the cursor.
  std::optional<std::string_view> NextItem() {
    while (line_ < lines_.size()) {
      const std::string_view text = lines_[line_];
      while (column_ < text.size() && IsSeparator(text[column_])) ++column_;
      if (column_ < text.size()) {
        const std::size_t first = column_;
        while (column_ < text.size() && !IsSeparator(text[column_])) ++column_;
        return text.substr(first, column_ - first);
      }
      NextLine();
    }
    return std::nullopt;
  }
  std::string_view RestOfLine() const {
    if (line_ >= lines_.size()) return {};
    return std::string_view(lines_[line_]).substr(column_);
  }
  int LineNumber() const { return static_cast<int>(line_) + 1; }

 private:
  std::vector<std::string> lines_;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
};

std::string BlockName(int block) { return block == 1 ? "block 1 (P)" : "block 2 (S)"; }

// Reads one block through a cursor shared with the other block, so each reader starts where the
// one before it stopped. The cursor is held by reference and must outlive the reader.
class BlockReader {
 public:
  BlockReader(ItemCursor& cursor, std::string_view fileName, int block)
      : cursor_(cursor), file_(fileName), block_(block) {}

  // Each step runs only while status is good, so the first fault is the one reported and the
  // cursor still stands on its line.
  Status Read(TravelTimeBlock& out) {
    if (!cursor_.SkipBlankLines()) {
      return Status::Fail(file_ + " ends before " + BlockName(block_));
    }
    // The title is skipped as a whole line because it may hold digits, which NextItem would take
    // for nd.
    cursor_.NextLine();  // the title
    double nd = 0, nx = 0, d0 = 0, dd = 0;
    Status status = ReadCount("the number of depths", kMaxTravelTimeDepths, nd);
    if (status) status = ReadNumber("the first distance", d0);
    if (status) status = ReadNumber("the distance step", dd);
    // TravelTime divides by this step. Testing it before nx is read keeps the line number of the
    // message on the step itself.
    if (status && !(dd > 0)) {
      status = Refuse("has a distance step of " + Text(dd) + " degrees; it must be above 0");
    }
    if (status) status = ReadCount("the number of distances", kMaxTravelTimeDistances, nx);
    if (!status) return status;
    out = TravelTimeBlock{};
    out.DepthCount = static_cast<int>(nd);
    out.FirstDistance = static_cast<float>(d0);
    out.DistanceStep = static_cast<float>(dd);
    out.DistanceCount = static_cast<int>(nx);
    // Values are assigned by their order alone, not by line: nd = 2 and nx = 3 take 2 * (1 + 3) =
    // 8 numbers, however they are broken up.
    for (int k = 1; k <= out.DepthCount && status; ++k) status = ReadDepth(out, k);
    // With nx = 3, a last line of "700 1 2 3 4" is refused for its 4. Without this test
    // SkipBlankLines would pass over the surplus silently.
    if (status && !IsBlank(cursor_.RestOfLine())) {
      status = Refuse("has more than " + std::to_string(out.DistanceCount) +
                      " times at its last depth: '" + std::string(cursor_.RestOfLine()) + "'");
    }
    return status;
  }

 private:
  Status ReadDepth(TravelTimeBlock& out, int k) {
    const std::string depthName = "depth " + std::to_string(k);
    double z = 0;
    Status status = ReadNumber(depthName, z);
    // Depths must rise strictly, because TravelTime divides by the difference of two neighbours
    // and searches them in order. A depth of 33 after 33 is refused.
    if (status && k > 1 && !(z > out.Depths(k - 1))) {
      status = Refuse("has " + depthName + " at " + Text(z) +
                      " km, not below the depth before it (" + Text(out.Depths(k - 1)) + " km)");
    }
    if (!status) return status;
    out.Depths(k) = static_cast<float>(z);
    for (int j = 1; j <= out.DistanceCount; ++j) {
      double t = 0;
      status = ReadNumber("time " + std::to_string(j) + " of " + std::to_string(out.DistanceCount) +
                              " at " + depthName,
                          t);
      if (!status) return status;
      out.Times(k, j) = static_cast<float>(t);
    }
    return status;
  }

  // Takes one item and requires all of it to be a number, so "12x" is refused rather than read as
  // 12. A missing item is reported without a line number, as the cursor is then past the end.
  Status ReadNumber(const std::string& what, double& value) {
    const std::optional<std::string_view> item = cursor_.NextItem();
    if (!item) return Status::Fail(file_ + " ends in " + BlockName(block_) + " before " + what);
    const char* begin = item->data();
    const char* end = begin + item->size();
    // std::from_chars accepts no leading plus sign. A lone "+" is left in place and refused as no
    // number.
    if (item->size() > 1 && *begin == '+') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // The test is made on the single that will be stored: 1e39 fits a double but not a float. It
    // also refuses "inf" and "nan", which std::from_chars parses.
    if (error != std::errc() || stop != end || !std::isfinite(static_cast<float>(value))) {
      return Status::Fail(Where() + "'" + std::string(*item) + "' is not a number (" + what +
                          " of " + BlockName(block_) + ")");
    }
    return Status::Ok();
  }

  // The count stays a double until it has been checked, so a huge value is refused here and never
  // reaches the conversion to int. "15.0" passes, "15.5" does not.
  Status ReadCount(const std::string& what, int limit, double& value) {
    Status status = ReadNumber(what, value);
    if (status && value != std::floor(value)) {
      status = Refuse("gives " + Text(value) + " as " + what + "; it must be a whole number");
    }
    // Two is the least that forms an interval to interpolate in; the upper limit is the fixed size
    // of the arrays.
    if (status && (value < 2 || value > limit)) {
      status = Refuse("gives " + Text(value) + " as " + what + "; the table holds 2 to " +
                      std::to_string(limit));
    }
    return status;
  }

  Status Refuse(const std::string& fault) const {
    return Status::Fail(Where() + BlockName(block_) + " " + fault);
  }
  std::string Where() const {
    return file_ + " line " + std::to_string(cursor_.LineNumber()) + ": ";
  }
  // Seven digits, as many as a stored single holds.
  static std::string Text(double x) {
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 7);
    return error == std::errc() ? std::string(buffer, end) : "?";
  }

  ItemCursor& cursor_;
  std::string file_;
  int block_;
};

}  // namespace

Status ReadTravelTimeTable(std::string_view text, std::string_view fileName,
                           TravelTimeTable& table) {
  ItemCursor cursor(files::SplitLines(text));
  // Both blocks go into a local table, so a fault in block 2 cannot leave the caller with a new P
  // beside an old S.
  TravelTimeTable read;
  for (int block = 1; block <= kBlockCount; ++block) {
    Status status = BlockReader(cursor, fileName, block).Read(read.Blocks(block));
    if (!status) return status;
  }
  // Blank lines after block 2 are accepted; any other text counts as a third block.
  if (cursor.SkipBlankLines()) {
    return Status::Fail(std::string(fileName) + " line " + std::to_string(cursor.LineNumber()) +
                        ": a third block begins; the table holds " + std::to_string(kBlockCount) +
                        ", P and S");
  }
  table = read;
  return Status::Ok();
}

}  // namespace krv
