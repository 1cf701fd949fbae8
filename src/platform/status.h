// The outcome of an operation that can fail: nothing, or the message that
// tells the user what went wrong, naming the file and, where there is one,
// the line and the value.
#pragma once

#include <string>
#include <utility>

namespace krv {

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Ok() { return {}; }
  static Status Fail(std::string message) { return Status(std::move(message)); }

  bool ok() const { return message_.empty(); }
  explicit operator bool() const { return ok(); }
  const std::string& message() const { return message_; }

 private:
  explicit Status(std::string message) : message_(std::move(message)) {
    if (message_.empty()) message_ = "failed";
  }
  std::string message_;
};

}  // namespace krv
