/*
 * Converts between codes, numbers and text without keeping any state, so the functions can be
 * called in any order. FnStr writes a number as the shortest text of its float value, and FnValAt
 * reads one from a fixed column, which it cuts out with FnMid. The key tests share IsKeyOrPad, and
 * the extension functions share LastComponentStart. The last group packs and unpacks the motion
 * word, and its functions must agree on the same bits.
 */
#include "common/helpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace krv {

namespace {

// Four characters per type, so code c starts at 4 * (c - 1): code 3 starts at 8 and reads WWSP.
constexpr std::string_view kTypeNames = "WWLPWWLSWWSPGDLPGDLSGDSPGDBP";
// Codes 1 and 2 share a letter, as do 4 and 5, so a letter does not lead back to one code.
constexpr std::string_view kTypeLetters = "wwsddxb";

bool ValidPdt(int code) { return code >= 1 && code <= 7; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the last component of a file name starts: after the last "/", "\"
// or ":".
std::size_t LastComponentStart(std::string_view name) {
  std::size_t cut = name.find_last_of("/\\:");
  return cut == std::string_view::npos ? 0 : cut + 1;
}

// A digit or sign typed directly, or the keypad key of the same place with
// NumLock off, whose code is minus its scan code.
bool IsKeyOrPad(int key, char typed, int scanCode) {
  // A scanCode of 0 means the key has no keypad twin; without that test a key code of 0 would
  // match it, since -0 equals 0.
  return key == typed || (scanCode != 0 && key == -scanCode);
}

}  // namespace

std::string FnTypeName(int code) {
  if (!ValidPdt(code)) return "    ";
  return std::string(kTypeNames.substr(static_cast<std::size_t>(4 * (code - 1)), 4));
}

char FnTypeLetter(int code) {
  if (!ValidPdt(code)) return ' ';
  return kTypeLetters[static_cast<std::size_t>(code - 1)];
}

bool PdtIsP(int code) { return code == 1 || code == 3 || code == 4 || code == 6 || code == 7; }
bool PdtIsLongPeriod(int code) {
  return code == 1 || code == 2 || code == 4 || code == 5 || code == 7;
}
bool PdtIsShortPeriod(int code) { return code == 3 || code == 6; }
bool PdtIsBroadband(int code) { return code == 7; }
bool PdtIsGdsn(int code) { return code >= 4 && code <= 7; }
bool PdtIsWwssn(int code) { return code >= 1 && code <= 3; }

double FnDeg(double radians) { return radians * (180.0 / kPi); }
double FnRad(double degrees) { return degrees * (kPi / 180.0); }

// An argument that rounding has pushed just past 1, such as 1.0000001, gives a right angle instead
// of NaN. At exactly 1 the early return also avoids dividing by zero.
double FnAsin(double x) {
  if (std::fabs(x) >= 1) return x > 0 ? kPi / 2 : -kPi / 2;
  return std::atan(x / std::sqrt(1 - x * x));
}

double FnAcos(double x) {
  if (x >= 1) return 0;
  if (x <= -1) return kPi;
  return kPi / 2 - std::atan(x / std::sqrt(1 - x * x));
}

// On the negative x axis y = 0 gives -kPi, where std::atan2 gives +kPi for a positive zero. When
// both arguments are 0 the result is kPi / 2.
double FnAtan2(double y, double x) {
  if (x > 0) return std::atan(y / x);
  if (x < 0) return std::atan(y / x) + (y > 0 ? kPi : -kPi);
  return y >= 0 ? kPi / 2 : -kPi / 2;
}

double FnLog10(double x) { return std::log10(x); }
double FnLog2(double x) { return std::log2(x); }

double FnHypot(double x1, double x2, double y1, double y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

// Halves go up, not away from zero: with 0 decimals 2.5 becomes 3 and -2.5 becomes -2.
double FnRound(double x, int decimals) {
  double scale = std::pow(10.0, decimals);
  return std::floor(x * scale + 0.5) / scale;
}

double FnNewValueRule(double typed, double old) {
  if (typed < 0) return 0;
  if (typed == 0) return old;
  return typed;
}

bool FnIsYes(std::string_view s) { return !s.empty() && Upper(s.front()) == 'Y'; }

// An empty answer is accepted here but is not a yes to FnIsYes, so a caller using both takes it as
// no.
bool FnIsYesNo(std::string_view s) {
  if (s.empty()) return true;
  char c = Upper(s.front());
  return c == 'Y' || c == 'N';
}

std::string FnYesNo(bool flag) { return flag ? "YES" : " NO"; }

std::string FnFmtI(int w) { return std::string(static_cast<std::size_t>(std::max(w, 0)), '#'); }

// w counts the point too: F(8, 3) gives four signs, the point and three signs.
std::string FnFmtF(int w, int d) { return FnFmtI(w - d - 1) + "." + FnFmtI(d); }

std::string FnFmtE(int w, int d) { return FnFmtF(w, d) + "^^^^"; }

// n counts both backslashes, so 4 gives two blanks between them. A single character has no room
// for the pair and uses the exclamation mark.
std::string FnFmtS(int n) {
  if (n < 1) return "";
  if (n == 1) return "!";
  std::string field(static_cast<std::size_t>(n), ' ');
  field.front() = field.back() = '\\';
  return field;
}

// The shortest digits that read back as the same single-precision value,
// written plainly from 1E-5 up to below 1E+7 and with an exponent of at
// least two digits outside that range.
std::string FnStr(double x) {
  // Narrowed first, so that the shortest text is sought for the float: 0.1 prints as 0.1 and not
  // with the digits of a double.
  float value = static_cast<float>(x);
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
  if (value == 0) return "0";
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return "0";
  std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
  std::size_t ePos = sci.find('e');
  std::string_view mantissa = sci.substr(0, ePos);
  // The exponent text carries its sign, as in "+03"; atoi accepts a leading plus, which
  // std::from_chars would refuse.
  int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());

  bool negative = mantissa.front() == '-';
  std::string digits;
  for (char c : mantissa) {
    if (IsDigit(c)) digits += c;
  }
  std::string text = negative ? "-" : "";
  if (exponent >= -5 && exponent < 7) {
    // 1234.5 has digits 12345 and exponent 3, so four digits precede the point. 0.00012 has
    // exponent -4, giving -3 here and thus three zeros after "0.". 1500000 gives 7, so the digits
    // 15 are padded with five zeros.
    int pointAfter = exponent + 1;  // digits before the point
    if (pointAfter <= 0) {
      text += "0." + std::string(static_cast<std::size_t>(-pointAfter), '0') + digits;
    } else if (pointAfter >= static_cast<int>(digits.size())) {
      text += digits + std::string(static_cast<std::size_t>(pointAfter) - digits.size(), '0');
    } else {
      text += digits.substr(0, static_cast<std::size_t>(pointAfter)) + "." +
              digits.substr(static_cast<std::size_t>(pointAfter));
    }
    return text;
  }
  text += digits.substr(0, 1);
  // This form of append copies from index 1 to the end, not one character.
  if (digits.size() > 1) text.append(".").append(digits, 1);
  text.append(exponent < 0 ? "E-" : "E+");
  if (std::abs(exponent) < 10) text.push_back('0');
  return text.append(std::to_string(std::abs(exponent)));
}

int FnStrLen(double x) { return static_cast<int>(FnStr(x).size()); }

// Positions before 1 use up part of the count: position 0 with count 3 gives the first two
// characters. The first > last test also keeps substr from getting a start past the end, on which
// it throws.
std::string FnMid(std::string_view s, int position, int count) {
  long first = std::max(position, 1);
  long last = static_cast<long>(position) + count - 1;  // inclusive, from 1
  last = std::min(last, static_cast<long>(s.size()));
  if (count <= 0 || first > last) return "";
  return std::string(
      s.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

// A number is an optional sign, digits with at most one point (at least one
// digit), and an optional exponent (E or D, optional sign, digits). Reading
// stops where the text can no longer continue one.
double FnValAt(std::string_view s, int column, int width) {
  std::string field = FnMid(s, column, width);
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  std::string number;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    // A plus is skipped but not copied, because std::from_chars rejects a leading plus.
    if (field[i] == '-') number += '-';
    ++i;
  }
  bool anyDigit = false;
  bool point = false;
  for (; i < field.size(); ++i) {
    char c = field[i];
    if (IsDigit(c)) {
      anyDigit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += c;
  }
  if (!anyDigit) return 0;
  if (i < field.size() && (Upper(field[i]) == 'E' || Upper(field[i]) == 'D')) {
    std::size_t j = i + 1;
    // A D exponent is rewritten with e, the letter std::from_chars knows: "1.5D+02" becomes
    // "1.5e+02" and reads as 150.
    std::string exponent = "e";
    if (j < field.size() && (field[j] == '+' || field[j] == '-')) exponent += field[j++];
    std::size_t firstDigit = j;
    while (j < field.size() && IsDigit(field[j])) exponent += field[j++];
    // An exponent letter without digits is dropped, so "3E+" reads as 3.
    if (j > firstDigit) number += exponent;
  }
  double value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  return result.ec == std::errc() ? value : 0;  // out of range of a double: none
}

bool FnKey1(int key) { return IsKeyOrPad(key, '1', 79); }
bool FnKey2(int key) { return IsKeyOrPad(key, '2', 80); }
bool FnKey3(int key) { return IsKeyOrPad(key, '3', 81); }
bool FnKey4(int key) { return IsKeyOrPad(key, '4', 75); }
bool FnKey5(int key) { return IsKeyOrPad(key, '5', 0); }
bool FnKey6(int key) { return IsKeyOrPad(key, '6', 77); }
bool FnKey7(int key) { return IsKeyOrPad(key, '7', 71); }
bool FnKey8(int key) { return IsKeyOrPad(key, '8', 72); }
bool FnKey9(int key) { return IsKeyOrPad(key, '9', 73); }
bool FnKeyPlus(int key) { return IsKeyOrPad(key, '+', 78); }
bool FnKeyMinus(int key) { return IsKeyOrPad(key, '-', 74); }

bool FnIsQuit(std::string_view s) { return s == "q" || s == "Q"; }

std::string FnAddExt(std::string_view name, std::string_view extension) {
  // Any point in the last component counts, even a leading or trailing one, so "event." comes back
  // unchanged.
  if (name.find('.', LastComponentStart(name)) != std::string_view::npos) return std::string(name);
  return std::string(name) + "." + std::string(extension);
}

std::string FnStripExt(std::string_view name) {
  // Cuts at the first point of the last component: "a.b.c" becomes "a". With no point, npos as the
  // length keeps the whole name.
  std::size_t point = name.find('.', LastComponentStart(name));
  return std::string(name.substr(0, point));
}

std::string FnMotionWord(int word) {
  int bits = std::abs(word);
  if (bits & 0x7E00) return "unknown";  // bits 9-14
  // Tested before velocity, so a word with both motion bits set reads as acceleration.
  if (bits & 256) return "acceleration";
  if (bits & 128) return "velocity";
  return "displacement";
}

// The sign is a flag of its own: a low code of 0 still carries its motion.
int FnPackCode(int low, int motion) {
  // |low| must stay within 127, or it runs into the motion bits. Low -5 with motion 1 gives 5 |
  // 128 = 133, stored as -133; FnLow7 then returns 5 and FnMotionBits 1.
  int magnitude = std::abs(low) | (motion * 128);
  return low < 0 ? -magnitude : magnitude;
}

// 384 is bits 7 and 8 together, and dividing by 128 moves them down to 0..3.
int FnMotionBits(int word) { return (std::abs(word) & 384) / 128; }
int FnLow7(int word) { return std::abs(word) & 127; }

}  // namespace krv
