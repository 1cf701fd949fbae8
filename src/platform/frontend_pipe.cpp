// The pipe: keys are the bytes of standard input (or of a script), and the
// last screen is printed once as plain text when the program ends.
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"
#include "platform/frontend.h"

namespace krv {
namespace {

class PipeFrontEnd final : public FrontEnd {
 public:
  PipeFrontEnd(int inputFd, int outputFd, std::string keys)
      : inputFd_(inputFd), outputFd_(outputFd), bytes_(std::move(keys)), ended_(inputFd < 0) {}

  void Present(const Screen&) override {}
  std::optional<int> Poll() override { return std::nullopt; }
  bool ReadsStandardInput() const override { return inputFd_ == STDIN_FILENO; }

  // A script takes no time: a wait with a time-out takes the next key at once.
  std::optional<int> Wait(int /*timeoutMs*/) override {
    for (;;) {
      const int b = NextByte();
      if (b == '\n' && afterReturn_) {
        afterReturn_ = false;
        continue;
      }
      afterReturn_ = b == '\r';
      if (b == '\r' || b == '\n') return key::kEnter;
      if (b != 0) return b;
      const int scan = NextByte();
      return -scan;
    }
  }

  void Close(const Screen& screen) override {
    if (outputFd_ < 0 || printed_) return;
    printed_ = true;
    const std::string text = ScreenText(screen);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(outputFd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  // The next byte; when the keys have run out no key can ever come.
  int NextByte() {
    while (next_ >= bytes_.size() && !ended_) {
      char chunk[4096];
      const ssize_t n = read(inputFd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ended_ = true;
        break;
      }
      bytes_.erase(0, next_);
      next_ = 0;
      bytes_.append(chunk, static_cast<std::size_t>(n));
    }
    if (next_ >= bytes_.size()) EndProgram(3);
    return static_cast<unsigned char>(bytes_[next_++]);
  }

  int inputFd_;
  int outputFd_;
  std::string bytes_;
  std::size_t next_ = 0;
  bool ended_;
  bool afterReturn_ = false;
  bool printed_ = false;
};

}  // namespace

std::unique_ptr<FrontEnd> MakeScriptFrontEnd(std::string keys) {
  return std::make_unique<PipeFrontEnd>(-1, -1, std::move(keys));
}

std::unique_ptr<FrontEnd> MakePipeFrontEnd(int inputFd, int outputFd) {
  return std::make_unique<PipeFrontEnd>(inputFd, outputFd, std::string());
}

}  // namespace krv
