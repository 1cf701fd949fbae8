// A tablet played on a pseudo-terminal that KRV_COM1 names: it answers the
// self-test command, and a scripted front end sends its position records
// only when the program waits, as a hand on the cursor would, so that a run
// is the same every time.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <deque>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/frontend.h"

namespace krv::testing {

class PseudoTablet {
 public:
  PseudoTablet() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    // Held open so that the line stays up while the program closes and reopens its end.
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    ::setenv("KRV_COM1", ::ptsname(master_), 1);
    answerer_ = std::thread([this] { Answer(); });
  }
  ~PseudoTablet() {
    stop_ = true;
    if (answerer_.joinable()) answerer_.join();
    ::unsetenv("KRV_COM1");
    if (slave_ >= 0) ::close(slave_);
    Unplug();
  }
  PseudoTablet(const PseudoTablet&) = delete;
  PseudoTablet& operator=(const PseudoTablet&) = delete;

  bool Ready() const { return master_ >= 0 && slave_ >= 0; }
  void Send(const std::string& bytes) {
    if (master_ >= 0) (void)!::write(master_, bytes.data(), bytes.size());
  }
  // The cable pulled: the program's end of the line fails.
  void Unplug() {
    stop_ = true;
    if (answerer_.joinable()) answerer_.join();
    if (slave_ >= 0) ::close(std::exchange(slave_, -1));
    if (master_ >= 0) ::close(std::exchange(master_, -1));
  }
  // What the program sent, commands included.
  std::string Received() const { return received_; }

 private:
  // Answers "O" to the self-test command "tw" and a return.
  void Answer() {
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) {
        ::usleep(10000);
        continue;
      }
      received_.append(buffer, static_cast<std::size_t>(n));
      if (received_.find("tw\r", answered_) != std::string::npos) {
        answered_ = received_.size();
        Send("O");
      }
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread answerer_;
  std::string received_;
  std::size_t answered_ = 0;
};

// What the hand and the keyboard do, in order: a key, bytes from the tablet,
// or the cable pulled. Each wait of the program takes the next step; bytes
// are sent at that moment and the wait passes without a key.
struct TabletStep {
  enum Kind { kKey, kBytes, kUnplug } kind = kKey;
  int key = 0;
  std::string bytes;
};

class TabletFrontEnd final : public FrontEnd {
 public:
  TabletFrontEnd(PseudoTablet& tablet, std::deque<TabletStep> steps)
      : tablet_(tablet), steps_(std::move(steps)) {}
  void Present(const Screen&) override {}
  std::optional<int> Poll() override { return std::nullopt; }
  std::optional<int> Wait(int) override {
    if (steps_.empty()) throw ProgramExit{3, ""};
    TabletStep step = std::move(steps_.front());
    steps_.pop_front();
    if (step.kind == TabletStep::kKey) return step.key;
    if (step.kind == TabletStep::kBytes) tablet_.Send(step.bytes);
    if (step.kind == TabletStep::kUnplug) tablet_.Unplug();
    return std::nullopt;
  }
  std::size_t StepsLeft() const { return steps_.size(); }

 private:
  PseudoTablet& tablet_;
  std::deque<TabletStep> steps_;
};

// Steps built as a script: Keys("s") types, Record(x, y, b) presses a button.
class TabletScript {
 public:
  TabletScript& Keys(std::string_view keys) {
    for (char c : keys) steps_.push_back({TabletStep::kKey, static_cast<unsigned char>(c), {}});
    return *this;
  }
  TabletScript& Key(int key) {
    steps_.push_back({TabletStep::kKey, key, {}});
    return *this;
  }
  TabletScript& Bytes(std::string bytes) {
    steps_.push_back({TabletStep::kBytes, 0, std::move(bytes)});
    return *this;
  }
  TabletScript& Record(long x, long y, int button) {
    return Bytes(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(button) +
                 "\r\n");
  }
  TabletScript& Unplug() {
    steps_.push_back({TabletStep::kUnplug, 0, {}});
    return *this;
  }
  std::deque<TabletStep> Steps() const { return steps_; }

 private:
  std::deque<TabletStep> steps_;
};

}  // namespace krv::testing
