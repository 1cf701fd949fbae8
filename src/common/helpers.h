// Small helpers that every module uses: angles, inverse trigonometry,
// logarithms, extremes, templates, fixed-column fields, key tests, file
// extensions and the trace-motion code word.
//
// Angles in radians unless a name says degrees. The inverse functions never
// take the square root of a negative number: the ends are set directly.
#pragma once

#include <string>
#include <string_view>

namespace krv {

inline constexpr int kMaxTracePoints = 2896;
inline constexpr int kMaxSeismograms = 50;
inline constexpr int kMaxSources = 6;
inline constexpr int kMaxStfElements = 25;
inline constexpr double kPi = 3.14159265358979323846;

// Phase-data types, numbered as in the files: 1 WWLP ... 7 GDBP.
enum class Pdt { WWLP = 1, WWLS, WWSP, GDLP, GDLS, GDSP, GDBP };
inline int Code(Pdt k) { return static_cast<int>(k); }
// The phase of a seismogram, numbered as in the files.
enum class Phase { P = 1, SH = 2 };
std::string FnTypeName(int code);  // four blanks outside 1..7
char FnTypeLetter(int code);       // from "wwsddxb"
bool PdtIsP(int code);             // 1, 3, 4, 6, 7
bool PdtIsLongPeriod(int code);    // 1, 2, 4, 5, 7
bool PdtIsShortPeriod(int code);   // 3, 6
bool PdtIsBroadband(int code);     // 7
bool PdtIsGdsn(int code);          // 4..7
bool PdtIsWwssn(int code);         // 1..3

double FnDeg(double radians);
double FnRad(double degrees);
double FnAsin(double x);
double FnAcos(double x);
double FnAtan2(double y, double x);
double FnLog10(double x);
double FnLog2(double x);
inline double FnMax(double a, double b) { return a >= b ? a : b; }
inline double FnMin(double a, double b) { return a <= b ? a : b; }
inline double FnClamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }
inline bool FnInRange(double x, double a, double b) { return a <= x && x <= b; }
double FnHypot(double x1, double x2, double y1, double y2);
double FnRound(double x, int decimals);  // floor(x 10^n + 0.5) / 10^n
// A new value typed by the user: negative sets 0, 0 keeps the old one.
double FnNewValueRule(double typed, double old);

bool FnIsYes(std::string_view s);
bool FnIsYesNo(std::string_view s);
std::string FnYesNo(bool flag);  // "YES" or " NO"

// Templates I(w), F(w, d), E(w, d), S(n).
std::string FnFmtI(int w);
std::string FnFmtF(int w, int d);
std::string FnFmtE(int w, int d);
std::string FnFmtS(int n);

std::string FnStr(double x);  // shortest text, no leading blank
int FnStrLen(double x);
// The number at the start of characters column .. column + width - 1 (from
// 1), leading blanks skipped; 0 when there is none. Reads every fixed-column
// field of the .PRM, .INV and event files.
double FnValAt(std::string_view s, int column, int width);
std::string FnMid(std::string_view s, int position, int count);

// Key tests on a key code: the digit or sign, or the keypad key of the same
// place with NumLock off (End for 1, Down for 2 ...).
bool FnKey1(int key);
bool FnKey2(int key);
bool FnKey3(int key);
bool FnKey4(int key);
bool FnKey5(int key);
bool FnKey6(int key);
bool FnKey7(int key);
bool FnKey8(int key);
bool FnKey9(int key);
bool FnKeyPlus(int key);
bool FnKeyMinus(int key);
inline bool FnIsEsc(int key) { return key == 27; }
bool FnIsQuit(std::string_view s);

// Extensions look at the last component of a name only, so that a point in
// a directory ("../data/event", "/home/a.b/event") is not taken for one.
std::string FnAddExt(std::string_view name, std::string_view extension);
std::string FnStripExt(std::string_view name);

// The trace-motion code word: |word| holds a low code in bits 0-6, the
// motion (0 displacement, 1 velocity, 2 acceleration) in bits 7-8, and any
// of bits 9-14 marks it unknown; the sign is a flag of its own.
std::string FnMotionWord(int word);
int FnPackCode(int low, int motion);
int FnMotionBits(int word);
int FnLow7(int word);
inline bool FnIsNegative(double x) { return x < 0; }

inline constexpr const char* kNewValueHint = " (value <0 to set to 0, 0 for no change)";

}  // namespace krv
