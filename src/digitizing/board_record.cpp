/*
 * Cuts a tablet's byte stream into records and queues the finished points. Feed takes pieces of
 * any size and splits them at the separators. EndItem or EndLine then converts a complete record,
 * and Next hands the points out in order of arrival. Unfinished text stays in the members between
 * calls, so a record may be spread over several Feed calls.
 */
#include "digitizing/board_record.h"

#include "platform/numfmt.h"

namespace krv {
namespace {

// A line longer than this holds no record of any layout the profile can
// describe; what comes beyond it is dropped.
constexpr std::size_t kMaxText = 160;

double ValueOf(std::string_view text) { return LeadingNumber(text).value_or(0); }

// Columns count from 1. A start beyond the line gives an empty text, hence the value 0, and a
// field running past the end is cut: start 11, length 5 on a 12-character line yields two
// characters.
std::string_view Field(std::string_view line, int start, int length) {
  const std::size_t at = static_cast<std::size_t>(start - 1);
  if (start < 1 || at >= line.size()) return {};
  return line.substr(at, static_cast<std::size_t>(length));
}

}  // namespace

RecordDecoder::RecordDecoder(const BoardProfile& profile) : profile_(profile) {}

void RecordDecoder::Clear() {
  items_.clear();
  text_.clear();
  afterReturn_ = false;
  ready_.clear();
  taken_ = 0;
}

void RecordDecoder::Feed(std::string_view bytes) {
  for (char c : bytes) {
    const bool lineEnd = c == '\r' || c == '\n';
    // Swallows the line feed of a return and line feed pair, even when the two arrive in separate
    // calls. Inside a format-1 record it would otherwise add an empty item and shift the later
    // positions.
    if (c == '\n' && afterReturn_) {
      afterReturn_ = false;
      continue;
    }
    afterReturn_ = c == '\r';
    if (profile_.Format == 1 && (c == ',' || lineEnd)) {
      // An empty line between records is no item.
      if (!(lineEnd && items_.empty() && text_.empty())) EndItem();
    } else if (profile_.Format != 1 && lineEnd) {
      EndLine();
    } else if (text_.size() < kMaxText) {
      text_ += c;
    }
  }
}

void RecordDecoder::EndItem() {
  items_.push_back(std::move(text_));
  text_.clear();
  if (static_cast<int>(items_.size()) >= profile_.ItemCount) {
    ready_.push_back(FromItems(items_));
    items_.clear();
  }
}

void RecordDecoder::EndLine() {
  if (!text_.empty()) ready_.push_back(FromLine(text_));
  text_.clear();
}

BoardPoint RecordDecoder::FromItems(const std::vector<std::string>& items) const {
  const auto item = [&](int position) -> std::string_view {
    const std::size_t at = static_cast<std::size_t>(position - 1);
    return position >= 1 && at < items.size() ? std::string_view(items[at]) : std::string_view();
  };
  return {ValueOf(item(profile_.XPosition)), ValueOf(item(profile_.YPosition)),
          RoundHalfEven(ValueOf(item(profile_.ButtonPosition)))};
}

BoardPoint RecordDecoder::FromLine(std::string_view line) const {
  return {ValueOf(Field(line, profile_.XPosition, profile_.XLength)),
          ValueOf(Field(line, profile_.YPosition, profile_.YLength)),
          RoundHalfEven(ValueOf(Field(line, profile_.ButtonPosition, profile_.ButtonLength)))};
}

std::optional<BoardPoint> RecordDecoder::Next() {
  // The queue is emptied only once all its points are taken; until then taking one just advances
  // the index.
  if (taken_ >= ready_.size()) {
    ready_.clear();
    taken_ = 0;
    return std::nullopt;
  }
  return ready_[taken_++];
}

}  // namespace krv
