// Retrieval files made by the tests: records of 4-byte little-endian words
// in blocks of 32, each block preceded by two bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "setup/fourier.h"

namespace krv::testing {

struct RetrvBuilder {
  std::vector<std::uint8_t> bytes;

  static std::uint32_t I(int v) { return static_cast<std::uint32_t>(v); }
  static std::uint32_t R(float v) { return std::bit_cast<std::uint32_t>(v); }

  // The low byte goes first: 0x01020304 is stored as 04 03 02 01.
  void Word(std::uint32_t w) {
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(w >> (8 * k)));
  }
  // The prefix comes before words 0, 32, 64 and so on, and the last block is not padded. A header
  // of 49 words thus takes 2 * 2 + 49 * 4 = 200 bytes.
  void Record(const std::vector<std::uint32_t>& words) {
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (k % 32 == 0) bytes.insert(bytes.end(), {0x04, 0x01});
      Word(words[k]);
    }
  }
  // A character fills a whole word, itself in the low byte and three blanks above it: 'A' becomes
  // 0x20202041.
  static void Text(std::vector<std::uint32_t>& words, std::string_view four) {
    for (char c : four) words.push_back(static_cast<std::uint8_t>(c) | 0x20202000u);
  }

  struct Header {
    std::string station = "ANMO";
    std::string component = "LPZ ";
    float latitude = 34.95f, longitude = -106.46f, elevation = 1850;
    int year = 2010, day = 63, hour = 22, minute = 45;
    float seconds = 8.5f, rate = 1, constant = 477.2f;
    std::vector<Complex> poles = {{-0.3896f, 0.154f}, {-0.3896f, -0.154f}};
    std::vector<Complex> zeros = {{0, 0}, {0, 0}};
    int flags[3] = {0, 0, 0};
  };

  // The reader tests patch words by their place here (latitude 8, rate 16, pole count 18), so the
  // order must stay. Station and component must be four characters long, or the later words shift.
  static std::vector<std::uint32_t> HeaderWords(const Header& h) {
    std::vector<std::uint32_t> w;
    Text(w, h.station);
    Text(w, h.component);
    for (float v : {h.latitude, h.longitude, h.elevation}) w.push_back(R(v));
    for (int v : {h.year, h.day, h.hour, h.minute}) w.push_back(I(v));
    for (float v : {h.seconds, h.rate, h.constant}) w.push_back(R(v));
    w.push_back(I(static_cast<int>(h.poles.size())));
    for (const Complex& p : h.poles) w.insert(w.end(), {R(p.re), R(p.im)});
    w.push_back(I(static_cast<int>(h.zeros.size())));
    for (const Complex& z : h.zeros) w.insert(w.end(), {R(z.re), R(z.im)});
    for (int f : h.flags) w.push_back(I(f));
    return w;
  }

  void Trace(const Header& h, const std::vector<std::vector<float>>& records) {
    Record(HeaderWords(h));
    for (const std::vector<float>& r : records) Data(r);
    // A record with the single value 2E9 ends the trace.
    Data({2e9f});
  }
  // The count word shares the first block, so 31 samples fill it exactly.
  void Data(const std::vector<float>& samples) {
    std::vector<std::uint32_t> w{I(static_cast<int>(samples.size()))};
    for (float s : samples) w.push_back(R(s));
    Record(w);
  }
  void End() {
    std::vector<std::uint32_t> w;
    Text(w, "END ");
    Record(w);
  }
};

}  // namespace krv::testing
