// The console: the model, the keys and the services around them.
#include "platform/console.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <utility>

#include "platform/files.h"

namespace krv {
namespace {

constexpr auto kFrameTime = std::chrono::microseconds(1'000'000 / 60);
// Sums of free memory in the programs must stay within an int.
constexpr long kFreeMemoryCap = 1'000'000'000;
constexpr int kLingerMs = 2000;

bool IsTypedCharacter(int key) { return key >= 32 && key <= 255 && key != 127; }

// The monotonic time at the resolution of the system's tick (a few ms),
// enough to pace refreshes and polls at 60 a second, and read in a third of
// the time of the precise clock: an inversion polls the keys for every part
// of every seismogram it forms. Every time paced below comes from here.
std::chrono::steady_clock::time_point PacingNow() {
  timespec now{};
  if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return std::chrono::steady_clock::now();
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
}

}  // namespace

void EndProgram(int status) { throw ProgramExit{status, {}}; }
void EndProgramFatally(std::string message) { throw ProgramExit{1, std::move(message)}; }

Console::Console(std::unique_ptr<FrontEnd> frontEnd, std::unique_ptr<Clock> clock)
    : frontEnd_(frontEnd ? std::move(frontEnd) : MakeScriptFrontEnd("")),
      clock_(clock ? std::move(clock) : std::make_unique<SystemClock>()) {}

Console::~Console() {
  try {
    Close();
  } catch (...) {
    // A destructor must not throw; the display is let go as far as it goes.
  }
}

// Keys --------------------------------------------------------------------

std::optional<int> Console::PollKey() {
  if (heldKey_) return std::exchange(heldKey_, std::nullopt);
  // Polls between two refreshes see what the last one saw: nothing new.
  const auto now = PacingNow();
  if (now - lastPoll_ < kFrameTime) return std::nullopt;
  lastPoll_ = now;
  Working();
  return frontEnd_->Poll();
}

int Console::WaitKey() {
  if (heldKey_) return *std::exchange(heldKey_, std::nullopt);
  Refresh();
  for (;;) {
    if (auto key = frontEnd_->Wait(-1)) return *key;
  }
}

std::optional<int> Console::WaitKeyFor(int ms) {
  if (heldKey_) return std::exchange(heldKey_, std::nullopt);
  Refresh();
  return frontEnd_->Wait(std::max(ms, 0));
}

void Console::DiscardPendingKeys() {
  heldKey_.reset();
  frontEnd_->DiscardPending();
}

std::string Console::ReadLine(int maxLength, bool escEnds) {
  const int row = screen_.CursorRow(), col = screen_.CursorCol();
  // A line longer than the room left on the row scrolls: its end stays in view.
  const int room = std::max(1, Screen::kCols - col);
  const auto limit = static_cast<std::size_t>(std::max(maxLength, 0));
  const bool wasVisible = screen_.CursorVisible();
  screen_.ShowCursor(true);
  std::string line;
  const auto show = [&] {
    const std::size_t from = line.size() > static_cast<std::size_t>(room) ? line.size() - room : 0;
    std::string shown = line.substr(from);
    shown.resize(static_cast<std::size_t>(room), ' ');
    screen_.Locate(row, col);
    screen_.Put(shown);
    screen_.Locate(row, col + static_cast<int>(line.size() - from));
  };
  for (;;) {
    show();
    const int key = WaitKey();
    if (key == key::kEnter) break;
    if (key == key::kEsc && escEnds) {
      line = "\x1b";
      break;
    }
    if (key == key::kBackspace && !line.empty()) {
      line.pop_back();
    } else if (key == key::kEsc) {
      line.clear();
    } else if (IsTypedCharacter(key) && line.size() < limit) {
      line.push_back(static_cast<char>(key));
    }
  }
  screen_.ShowCursor(wasVisible);
  return line;
}

// Showing -----------------------------------------------------------------

void Console::Refresh() {
  if (closed_) return;
  lastRefresh_ = PacingNow();
  if (screen_.Generation() == shownGeneration_) return;
  shownGeneration_ = screen_.Generation();
  frontEnd_->Present(screen_);
}

void Console::Working() {
  if (PacingNow() - lastRefresh_ >= kFrameTime) Refresh();
}

void Console::Linger() {
  if (heldKey_ || !frontEnd_->Lingers()) return;
  Refresh();
  heldKey_ = frontEnd_->Wait(kLingerMs);
}

// Services ----------------------------------------------------------------

long Console::FreeMemory() const {
  if (fixedFreeMemory_ >= 0) return std::min(fixedFreeMemory_, kFreeMemoryCap);
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  long kilobytes = 0;
  while (meminfo >> name >> kilobytes) {
    if (name == "MemAvailable:") return std::min(kilobytes * 1024, kFreeMemoryCap);
    meminfo.ignore(256, '\n');
  }
  return kFreeMemoryCap;
}

void Console::Beep() {
  Refresh();
  frontEnd_->Beep();
}

void Console::Tone(int hz, int ms) {
  Refresh();
  frontEnd_->Tone(hz, ms);
}

int Console::RunShell(std::string_view command) {
  Refresh();
  // What is typed in the shell may replace or remove a file that is held open.
  files::ReleaseHeldFiles();
  const char* shellVar = std::getenv("SHELL");
  const std::string shell = shellVar && *shellVar ? shellVar : "/bin/sh";
  const std::string commandLine(command);
  const bool freeInput = frontEnd_->ReadsStandardInput();

  // As system() does: while the child runs, the keyboard's signals are its own.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  frontEnd_->Suspend();

  int status = -1;
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    if (freeInput) {
      // Piped keys belong to the program, not to the shell.
      const int devNull = open("/dev/null", O_RDONLY);
      if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    }
    if (commandLine.empty()) {
      execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
    } else {
      execl(shell.c_str(), shell.c_str(), "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  if (pid > 0) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }

  frontEnd_->Resume();
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  shownGeneration_ = ~0ull;  // the shell wrote over the display
  Refresh();
  if (pid < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void Console::Close() {
  if (closed_) return;
  Refresh();
  closed_ = true;
  frontEnd_->Close(screen_);
}

}  // namespace krv
