/*
 * Turns line settings into termios flags and moves bytes through a serial device, with every wait
 * done in poll. Open checks the port number and the settings before it touches the device, and it
 * stores the descriptor only after the line has accepted them. Read and Write need that descriptor
 * and refuse when it is negative. One object owns the descriptor at a time: a move hands it over,
 * and Close, the destructor and a new Open give it up.
 */
#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace krv::serial {
namespace {

struct Rate {
  int baud;
  speed_t speed;
};
// ToTermios needs an exact match here, because a speed_t constant is a code that need not equal
// the baud number.
constexpr Rate kRates[] = {{50, B50},         {75, B75},        {110, B110},     {134, B134},
                           {150, B150},       {200, B200},      {300, B300},     {600, B600},
                           {1200, B1200},     {1800, B1800},    {2400, B2400},   {4800, B4800},
                           {9600, B9600},     {19200, B19200},  {38400, B38400}, {57600, B57600},
                           {115200, B115200}, {230400, B230400}};

std::string Why(int err) {
  switch (err) {
    case ENOENT: return "no such device";
    case EACCES:
    case EPERM: return "no permission";
    case EBUSY: return "in use";
    case ENOTTY: return "not a serial line";
    default: return "error " + std::to_string(err);
  }
}

}  // namespace

// Parity is checked last, when line has already been changed, so after a failure its contents must
// not be applied. Open drops them.
Status ToTermios(const LineSettings& s, termios& line) {
  const Rate* rate = nullptr;
  for (const Rate& r : kRates) {
    if (r.baud == s.baud) rate = &r;
  }
  if (!rate) return Status::Fail("baud rate " + std::to_string(s.baud) + " is not offered");
  if (s.dataBits < 5 || s.dataBits > 8) {
    return Status::Fail(std::to_string(s.dataBits) + " data bits: 5 to 8 are possible");
  }
  if (s.stopBits != 1 && s.stopBits != 1.5 && s.stopBits != 2) {
    return Status::Fail("stop bits must be 1, 1.5 or 2");
  }
  ::cfmakeraw(&line);
  line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // The range check above keeps the index within 0 to 3: 7 data bits give index 2, CS7. CLOCAL
  // ignores the modem control lines, and CREAD turns the receiver on.
  line.c_cflag |= kSizes[s.dataBits - 5] | CLOCAL | CREAD;
  if (s.stopBits != 1) line.c_cflag |= CSTOPB;
  switch (s.parity) {
    case 'N': break;
    case 'E': line.c_cflag |= PARENB; break;
    case 'O': line.c_cflag |= PARENB | PARODD; break;
    case 'S': line.c_cflag |= PARENB | CMSPAR; break;
    case 'M': line.c_cflag |= PARENB | CMSPAR | PARODD; break;
    default: return Status::Fail(std::string("parity ") + s.parity + " is not N, O, E, S or M");
  }
  // With both at 0 a read returns at once with whatever is there; Read does the waiting through
  // poll.
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  ::cfsetispeed(&line, rate->speed);
  ::cfsetospeed(&line, rate->speed);
  return Status::Ok();
}

std::string PortDevice(int port) {
  if (port < 1 || port > 4) return {};
  const std::string variable = "KRV_COM" + std::to_string(port);
  // A variable that is set but empty counts as unset, so COM2 then falls back to /dev/ttyS1.
  if (const char* device = std::getenv(variable.c_str()); device && *device) return device;
  return "/dev/ttyS" + std::to_string(port - 1);
}

SerialPort::~SerialPort() { Close(); }

SerialPort::SerialPort(SerialPort&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
  // Without this test, assigning a port to itself would close its own descriptor.
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

Status SerialPort::Open(int port, const LineSettings& settings) {
  Close();
  const std::string name = "COM" + std::to_string(port);
  const std::string device = PortDevice(port);
  if (device.empty()) return Status::Fail("Cannot open " + name + ": COM1 to COM4 exist");
  termios line{};
  if (Status bad = ToTermios(settings, line); !bad) {
    return Status::Fail("Cannot open " + name + ": " + bad.message());
  }
  // O_NONBLOCK keeps open from waiting for a carrier and makes read and write report EAGAIN, which
  // the loops below rely on. O_NOCTTY keeps the device from becoming the controlling terminal.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Status::Fail("Cannot open " + name + " (" + device + "): " + Why(errno));
  termios current{};
  if (::tcgetattr(fd, &current) != 0 || ::tcsetattr(fd, TCSANOW, &line) != 0) {
    // Saved first, because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return Status::Fail("Cannot open " + name + " (" + device + "): " + Why(err));
  }
  ::tcflush(fd, TCIFLUSH);
  fd_ = fd;
  name_ = name;
  return Status::Ok();
}

Status SerialPort::Read(std::string& bytes, std::size_t maxBytes, int timeoutMs) {
  if (fd_ < 0) return Status::Fail("Cannot read the serial port: it is not open");
  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once, so interruptions and small pieces of input do not extend the wait.
  // A negative timeout counts as 0.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  std::size_t got = 0;
  char buffer[256];
  while (got < maxBytes) {
    // Rounded up, so that 0.4 ms left waits 1 ms instead of ending early. Past the deadline poll
    // gets 0 and only checks, so bytes already waiting are still taken up to maxBytes.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
    pollfd wait{fd_, POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Status::Fail("Cannot read " + name_ + ": " + Why(errno));
    if (ready == 0) break;  // the time is up
    const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, maxBytes - got));
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) return Status::Fail("Cannot read " + name_ + ": " + Why(errno));
    if (n == 0) break;  // the other end hung up
    bytes.append(buffer, static_cast<std::size_t>(n));
    got += static_cast<std::size_t>(n);
  }
  return Status::Ok();
}

Status SerialPort::Write(std::string_view bytes) {
  if (fd_ < 0) return Status::Fail("Cannot write to the serial port: it is not open");
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd wait{fd_, POLLOUT, 0};
      // The 2 seconds apply to each stall, not to the whole call. Bytes sent before the failure
      // stay sent.
      if (::poll(&wait, 1, 2000) == 0)
        return Status::Fail("Cannot write to " + name_ + ": the line is blocked");
      continue;
    }
    if (n < 0) return Status::Fail("Cannot write to " + name_ + ": " + Why(errno));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Status::Ok();
}

void SerialPort::Close() {
  // The member becomes -1 as the descriptor is closed, so a second Close does nothing.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace krv::serial
