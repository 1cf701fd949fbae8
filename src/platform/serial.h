// The serial ports COM1 to COM4, for the digitizing tablet.
//
// COMn is /dev/ttyS(n-1) unless KRV_COMn names another device, such as a USB
// adapter or a pseudo-terminal. Line settings go through termios; the line is
// raw (no echo, no line editing, no flow control) and reads never block.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

struct termios;

namespace krv::serial {

// The device of COM1..COM4; empty for another number.
std::string PortDevice(int port);

struct LineSettings {
  int baud = 9600;      // 50 .. 230400, one of the termios rates
  int dataBits = 8;     // 5 .. 8
  char parity = 'N';    // N(one), O(dd), E(ven), S(pace), M(ark)
  double stopBits = 1;  // 1, 1.5 or 2; 1.5 is the UART's reading of 2 with 5 data bits
};

// The termios flags of the settings (raw line, no flow control), or the
// refusal naming the setting.
Status ToTermios(const LineSettings& settings, termios& line);

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  SerialPort(SerialPort&& other) noexcept;
  SerialPort& operator=(SerialPort&& other) noexcept;

  // Opens COMn with the settings; input already waiting is dropped.
  Status Open(int port, const LineSettings& settings);
  bool IsOpen() const { return fd_ >= 0; }
  // Appends what arrives within timeoutMs, at most maxBytes; 0 takes only
  // what is waiting. Nothing arriving is no failure.
  Status Read(std::string& bytes, std::size_t maxBytes, int timeoutMs);
  // Sends all the bytes, waiting while the line is busy.
  Status Write(std::string_view bytes);
  void Close();

 private:
  int fd_ = -1;
  std::string name_;  // "COM1"
};

}  // namespace krv::serial
