// Every kind of file that the programs read, cut and corrupted with a fixed
// seed, and each damaged copy given to the reader that the program uses. No
// copy may crash the reader (the sanitizer build runs this too) or keep it
// past its time; what a reader takes holds no NaN or infinity; a refusal,
// and each line or trace passed over, names the file, the place and the
// fault.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <ranges>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "common/chain_common.h"
#include "digitizing/board_profile.h"
#include "digitizing/tablet_log.h"
#include "formats/inv_file.h"
#include "gdsn/retrv_builder.h"
#include "gdsn/retrv_reader.h"
#include "interpolation/trace_fixture.h"
#include "interpolation/trace_store.h"
#include "launcher/startup.h"
#include "parameters/response_picture.h"
#include "platform/files.h"
#include "plotting/letter_set.h"
#include "plotting/letter_set_text.h"
#include "plotting/page.h"
#include "plotting/plot_file.h"
#include "plotting/saved_screen.h"
#include "setup/data_reader.h"
#include "setup/parameter_reader.h"
#include "setup/response_block.h"
#include "setup/response_store.h"
#include "setup/sample_files.h"
#include "setup/setup_fixture.h"
#include "shared/sample_store.h"
#include "shared/ui.h"
#include "stationlist/station_report.h"

namespace krv {

// What a reader took is checked field by field for values that are not
// finite; the overloads stand before the template that calls them.
bool FiniteFields(const EventLine& e);
bool FiniteFields(const PrmFile& f);
bool FiniteFields(const InvTrace& t);
bool FiniteFields(const Seismogram& s);
bool FiniteFields(const Source& s);
bool FiniteFields(const ResponseBlock& b);
bool FiniteFields(const TraceInfo& t);
bool FiniteFields(const InputTrace& t);
bool FiniteFields(const StationEntry& s);
bool FiniteFields(const TravelTimeBlock& b);
bool FiniteFields(const Complex& c);
bool FiniteFields(const RetrvTrace& t);
bool FiniteFields(const ArrivalRecord& r);
bool FiniteFields(const LogHeader& h);
bool FiniteFields(const LogPoint& p);
bool FiniteFields(const ListEvent& e);

namespace testing {
namespace {

// Picks out std::optional, which is neither a number nor a range, so that Finite can look at the
// value inside instead of searching for a FiniteFields overload.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
// Picks out std::complex, whose two parts Finite must test one by one, as std::isfinite takes a
// single real number.
template <class T>
struct IsComplex : std::false_type {};
template <class T>
struct IsComplex<std::complex<T>> : std::true_type {};

// Chooses the test at compile time and recurses: a vector of optional floats goes to the range
// branch, then to the optional branch for each element, then to isfinite. A struct lands in
// FiniteFields, whose overload lists its fields to AllFinite, which comes back here. A struct
// without an overload does not compile, so a new reader type needs one.
template <class T>
bool Finite(const T& v) {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    // Integers and enums have no NaN or infinity, so they pass without a look at the value.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(v);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    // Stands before the range branch, because a string is also a range and would be walked
    // character by character.
    return true;
  } else if constexpr (IsOptional<T>::value) {
    // An absent value counts as finite; a present one is tested by its own type.
    return !v || Finite(*v);
  } else if constexpr (IsComplex<T>::value) {
    return std::isfinite(v.real()) && std::isfinite(v.imag());
  } else if constexpr (std::ranges::range<T>) {
    // An empty range is finite, so a reader that gives back an empty list passes this check.
    for (const auto& x : v)
      if (!Finite(x)) return false;
    return true;
  } else {
    return FiniteFields(v);
  }
}
// Folds with &&, so testing stops at the first value that fails, and a call with no values gives
// true.
template <class... T>
bool AllFinite(const T&... v) {
  return (Finite(v) && ...);
}

}  // namespace
}  // namespace testing

using testing::AllFinite;

bool FiniteFields(const EventLine& e) {
  return AllFinite(e.Hour, e.Minute, e.Second, e.Latitude, e.Longitude, e.Depth);
}
// Goes through the four lists of the parameter file first and its single values last, leaving at
// the first that is not finite. A field left out of these lists is not tested, so a new numeric
// field must be added here.
bool FiniteFields(const PrmFile& f) {
  for (const PrmPdt& p : f.Pdts) {
    if (!AllFinite(p.PdtPlotScale, p.PdtSeisLength, p.PdtPlotLength, p.PdtDefaultDt,
                   p.PdtDefaultTStar, p.PdtMagnification))
      return false;
  }
  for (const PrmLayer& l : f.Layers)
    if (!AllFinite(l.LayerTop, l.LayerVp, l.LayerVs, l.LayerRho)) return false;
  for (const PrmStation& s : f.Stations)
    if (!AllFinite(s.SeismogramWeight, s.TStar, s.SavedWeight, s.Magnification)) return false;
  for (const PrmSource& s : f.Sources) {
    if (!AllFinite(s.SourceParams, s.IsotropicMoment, s.Moment, s.Atau, s.AdjustmentMultipliers,
                   s.StfMultiplier))
      return false;
  }
  return AllFinite(f.Tau, f.WaterDepth, f.LeastSquaresDamper, f.RuptureVelocity, f.RuptureAzimuth,
                   f.RupturePlunge, f.SpTimeScale, f.LpTimeScale, f.FormatWidth2, f.FormatHeight2);
}
// Takes in the samples as well as the head of the trace, so that one bad sample among thousands is
// enough to fail it.
bool FiniteFields(const InvTrace& t) {
  return AllFinite(t.Distance, t.Azimuth, t.Gain, t.StartTime, t.Weight, t.Peak, t.SampleInterval,
                   t.PredictedArrival, t.HighPass, t.LowPass, t.Samples);
}
bool FiniteFields(const Seismogram& s) {
  return AllFinite(s.Magnification, s.Distance, s.Azimuth, s.Gain, s.TStar, s.HighPass, s.LowPass,
                   s.ArrivalOffset, s.WindowTime, s.SampleInterval, s.SeismogramWeight,
                   s.SavedWeight, s.ApparentTau, s.PeakAmplitude, s.Slowness, s.TakeOffAngle,
                   s.RespValue, s.GainAsRead, s.RespValueAsRead);
}
bool FiniteFields(const Source& s) {
  return AllFinite(s.SourceParams, s.AdjustmentMultipliers, s.Atau, s.StfMultiplier, s.Moment,
                   s.IsotropicMoment);
}
bool FiniteFields(const ResponseBlock& b) {
  return AllFinite(b.RealsBefore, b.RealsAfter, b.Values);
}
bool FiniteFields(const TraceInfo& t) {
  return AllFinite(t.Dt, t.Gain, t.ResponseGain, t.StartTime, t.EndTime, t.StationLatitude,
                   t.StationLongitude, t.Distance, t.Azimuth, t.BackAzimuth, t.Predicted);
}
// Info is a struct, so Finite hands it to the TraceInfo overload above; the other three are tested
// by their own types.
bool FiniteFields(const InputTrace& t) { return AllFinite(t.Info, t.Times, t.Values, t.Response); }
bool FiniteFields(const StationEntry& s) { return AllFinite(s.Latitude, s.Longitude); }
// Looks at the whole array of times, indexed from 1 in both directions, and not just at the part
// that a file filled. Entries that a file leaves alone must therefore hold a finite value too.
bool FiniteFields(const TravelTimeBlock& b) {
  for (int k = 1; k <= kMaxTravelTimeDepths; ++k)
    for (int j = 1; j <= kMaxTravelTimeDistances; ++j)
      if (!std::isfinite(b.Times(k, j))) return false;
  return AllFinite(b.FirstDistance, b.DistanceStep, b.Depths);
}
bool FiniteFields(const Complex& c) { return AllFinite(c.re, c.im); }
bool FiniteFields(const RetrvTrace& t) {
  const RetrvHeader& h = t.Header;
  return AllFinite(h.Latitude, h.Longitude, h.Elevation, h.Seconds, h.SamplingRate,
                   h.InstrumentConstant, h.Poles, h.Zeros, t.Samples);
}
bool FiniteFields(const ArrivalRecord& r) { return AllFinite(r.delay, r.amplitude1, r.amplitude2); }
bool FiniteFields(const LogHeader& h) {
  return AllFinite(h.Seconds, h.Magnification, h.ClockCorrection, h.PenRadius, h.MinutesPerTrace,
                   h.MmPerMinute);
}
bool FiniteFields(const LogPoint& p) { return AllFinite(p.X, p.Y); }
// OriginSeconds() is computed from the event, so a derived time that is not finite is caught even
// where the stored fields pass.
bool FiniteFields(const ListEvent& e) {
  return AllFinite(e.Second, e.Latitude, e.Longitude, e.Depth, e.OriginSeconds());
}

namespace testing {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Damaged copies of a good file.

struct Damaged {
  // Names the damage in the failure trace and in the watchdog's message, with the line or byte
  // where it has one, so that the case can be found again.
  std::string what;
  // The complete contents of the damaged file, not a difference from the good one.
  std::string bytes;
};

// An offset and a length in bytes within a text, used for lines and numbers alike.
struct Span {
  std::size_t at, size;
};

// Runs of characters that make a number: digits with their sign, point and
// exponent.
std::vector<Span> NumberSpans(const std::string& text) {
  std::vector<Span> spans;
  // Takes E and e for parts of a number wherever they stand, so letters inside words form runs
  // too; the digit flag below sorts those out.
  const auto part = [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e';
  };
  for (std::size_t k = 0; k < text.size();) {
    if (!part(text[k])) {
      ++k;
      continue;
    }
    std::size_t end = k;
    // A run counts only if it holds a digit. "1.0E-05" gives one span of 7 characters, while the
    // lone "e" in "Time" or a dash between words gives none.
    bool digit = false;
    for (; end < text.size() && part(text[end]); ++end)
      digit |= text[end] >= '0' && text[end] <= '9';
    if (digit) spans.push_back({k, end - k});
    // The run has at least one character, so k moves on and the loop ends.
    k = end;
  }
  return spans;
}

std::vector<Span> LineSpans(const std::string& text) {
  std::vector<Span> spans;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    // A line's span includes its newline, so that a line copied or erased by its span stays whole.
    // "ab\ncd" gives {0, 3} and {3, 2}; a last line without a newline runs to the end of the text,
    // and an empty text gives no spans.
    end = end == std::string::npos ? text.size() : end + 1;
    spans.push_back({start, end - start});
    start = end;
  }
  return spans;
}

// Builds each copy from the untouched good bytes. The draws all come from one generator, so a copy
// depends on the draws made before it: a new kind of damage put in the middle changes the copies
// that follow. The distribution's method is left to the standard library, so the same seed can
// give other copies on another platform.
class DamageMaker {
 public:
  DamageMaker(std::string good, std::uint32_t seed) : good_(std::move(good)), random_(seed) {}

  // Makes 85 copies: 9 from Common, 2 cuts, 4 with a line doubled or removed, 65 from the 13
  // values at five places each, 2 with overlong lines, and 3 with changed line ends or a control
  // character.
  std::vector<Damaged> TextCopies() {
    std::vector<Damaged> out = Common();
    const std::vector<Span> lines = LineSpans(good_);
    const std::vector<Span> numbers = NumberSpans(good_);
    {
      const Span line = Pick(lines);
      // Half of the line's length is kept, so a line of 10 bytes at offset 30 leaves a file of 35
      // bytes with no newline at its end.
      out.push_back({"cut mid-line", good_.substr(0, line.at + line.size / 2)});
      const Span number = Pick(numbers);
      // Rounds up, so at least one character of the number stays: "12.5" is cut to "12", and a
      // single digit is kept while the rest of the file goes.
      out.push_back({"cut mid-number", good_.substr(0, number.at + (number.size + 1) / 2)});
    }
    for (int k = 0; k < 2; ++k) {
      const Span line = Pick(lines);
      std::string copy = good_;
      // The line goes in before itself with its newline, so the two stand one after the other and
      // the later lines move down by one.
      copy.insert(line.at, good_.substr(line.at, line.size));
      out.push_back({"line " + Place(good_, line.at) + " twice", copy});
      copy = good_;
      copy.erase(line.at, line.size);
      out.push_back({"line " + Place(good_, line.at) + " removed", copy});
    }
    // A value in place of a number, right-aligned in its columns, so that
    // fixed-column readers meet it in their fields; and the value written
    // over a line from any column.
    for (const char* value : {"99999999999", "1E38", "-1E38", "1e99", "-1", "0", "-0", "NaN", "inf",
                              "-inf", "1e999", "Q", "2147483648"}) {
      const std::string v = value;
      for (int k = 0; k < 3; ++k) {
        const Span number = Pick(numbers);
        // A wider value takes the blanks before the number first, as it
        // would stand in the number's field.
        const std::size_t end = number.at + number.size;
        // With "-1E38" over the "5.0" of "   5.0", begin moves from 3 back to 1, and the 5
        // characters from there to the end of the number are replaced. The line keeps its length
        // and its later columns stay where they were. Where too few blanks precede the number, the
        // line grows and the later columns shift right.
        std::size_t begin = number.at;
        while (begin > 0 && end - begin < v.size() && good_[begin - 1] == ' ') --begin;
        std::string with = v;
        // A value shorter than the number is filled with blanks on its left: "0" over "12.50"
        // becomes four blanks and the 0, so the columns hold here too.
        if (with.size() < end - begin) with.insert(0, end - begin - with.size(), ' ');
        std::string copy = good_;
        copy.replace(begin, end - begin, with);
        out.push_back({"\"" + v + "\" at line " + Place(good_, number.at), copy});
      }
      for (int k = 0; k < 2; ++k) {
        const Span line = Pick(lines);
        // Leaves out the line's last byte, normally its newline, as a starting point. A line of
        // one byte has no other, and Below(1) gives offset 0.
        const std::size_t at = line.at + Below(line.size > 1 ? line.size - 1 : 1);
        std::string copy = good_;
        // The value can run over the newline and so join two lines, and close to the end of the
        // text it makes the text longer.
        copy.replace(at, std::min(v.size(), copy.size() - at), v);
        out.push_back({"\"" + v + "\" over line " + Place(good_, at) + " column " +
                           std::to_string(at - line.at + 1),
                       copy});
      }
    }
    {
      const Span line = Pick(lines);
      std::string copy = good_;
      // The long number is a line of its own. It is far beyond any numeric type and would overrun
      // a line buffer of fixed size.
      copy.insert(line.at, std::string(100000, '7') + "\n");
      out.push_back({"100000 digits before line " + Place(good_, line.at), copy});
      copy = good_;
      // Goes in before the line's last byte, so that in a line that ends with a newline the added
      // characters belong to it and not to the next one. The size is 0 only when the text has no
      // lines.
      copy.insert(line.at + line.size - (line.size > 0 ? 1 : 0), std::string(100000, 'x'));
      out.push_back({"line " + Place(good_, line.at) + " 100000 characters longer", copy});
    }
    // With each newline turned into a CR, a reader that splits on newlines alone sees the whole
    // file as one line.
    std::string cr = good_, crlf;
    for (char& c : cr)
      if (c == '\n') c = '\r';
    out.push_back({"CR line ends", cr});
    for (char c : good_) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    out.push_back({"CR LF line ends", crlf});
    std::string eof = good_;
    // Byte 0x1A is the end-of-file mark of DOS text. It stands at the start of a line here, so a
    // reader that honours it sees a file cut after a whole line, and one that does not meets a
    // stray control character.
    eof.insert(Pick(lines).at, "\x1a");
    out.push_back({"Ctrl-Z inside", eof});
    return out;
  }

  // Words of 4 bytes at any offset: records of singles and integers.
  std::vector<Damaged> BinaryCopies() {
    // Makes 39 copies: 9 from Common, 1 cut inside a word, 27 from nine words at three places
    // each, and 2 with bytes repeated or removed.
    std::vector<Damaged> out = Common();
    // The length left is a multiple of 4 plus 2: with 256 good bytes and word 10 drawn, 42 bytes
    // stay, so the last record is half there.
    out.push_back({"cut inside a word", good_.substr(0, (Below(good_.size() / 4) * 4) + 2)});
    // Patterns that hurt as a single or as an integer. As IEEE singles the first four are a NaN,
    // the two infinities and the largest finite value; as 32-bit integers 0xffffffff is -1, and
    // 0x7fffffff and 0x80000000 are the largest and the smallest.
    const std::uint32_t words[] = {0x7fc00000u, 0x7f800000u, 0xff800000u, 0x7f7fffffu, 0xffffffffu,
                                   0u,          0x7fffffffu, 0x4e6e6b28u, 0x80000000u};
    for (std::uint32_t word : words) {
      for (int k = 0; k < 3; ++k) {
        // Anywhere, and among the first words, where heads and counts stand.
        std::string copy = good_;
        // The third copy of each word lands in the first 8 words, at byte 0 to 28. A good file
        // shorter than that may be left unchanged, as the loop below does not write past its end.
        const std::size_t at = Below(k == 2 ? 8 : copy.size() / 4) * 4;
        // Writes the low byte first, the byte order of the files: 0x7f800000 is stored as 00 00 80
        // 7f.
        for (std::size_t b = 0; b < 4 && at + b < copy.size(); ++b)
          copy[at + b] = static_cast<char>((word >> (8 * b)) & 0xffu);
        // The longest name has 22 fixed characters and hexadecimal digits, up to 20 digits of the
        // offset and the closing null, 43 in all, and so fits.
        char name[48];
        std::snprintf(name, sizeof name, "word %08x at byte %zu", word, at);
        out.push_back({name, copy});
      }
    }
    {
      // At least 1 and at most 64 bytes, and never past the end, since at is below the length. The
      // count need not be a multiple of 4, so the words after it may lose their alignment.
      const std::size_t at = Below(good_.size()),
                        size = 1 + Below(std::min<std::size_t>(good_.size() - at, 64));
      std::string copy = good_;
      copy.insert(at, good_.substr(at, size));
      out.push_back({"bytes repeated at " + std::to_string(at), copy});
      copy = good_;
      copy.erase(at, size);
      out.push_back({"bytes removed at " + std::to_string(at), copy});
    }
    return out;
  }

 private:
  // Cuts, flipped bytes and junk: for text and records alike.
  std::vector<Damaged> Common() {
    std::vector<Damaged> out;
    out.push_back({"empty", ""});
    for (int k = 0; k < 3; ++k) {
      // Draws from 0 to the length less one, so the cut removes at least one byte.
      const std::size_t at = Below(good_.size());
      out.push_back({"cut at byte " + std::to_string(at), good_.substr(0, at)});
    }
    for (int flips : {1, 4, 16}) {
      std::string copy = good_;
      // The mask is 1 to 255 and never 0, so each step changes the byte it picks. A byte can be
      // picked twice, so the number in the name is an upper limit. The good text must not be
      // empty, since there would be no byte to pick; the test asserts that beforehand.
      for (int k = 0; k < flips; ++k) copy[Below(copy.size())] ^= static_cast<char>(1 + Below(255));
      out.push_back({std::to_string(flips) + " bytes flipped", copy});
    }
    {
      std::string copy = good_;
      // Overwrites up to 64 bytes and keeps the length, so that checks on the file's size alone do
      // not find it.
      const std::size_t at = Below(copy.size());
      for (std::size_t k = at; k < std::min(copy.size(), at + 64); ++k)
        copy[k] = static_cast<char>(Below(256));
      out.push_back({"junk over byte " + std::to_string(at), copy});
      copy = good_;
      // The good contents stand complete before the junk, so this copy tries how a reader treats
      // what comes after the part it expects.
      for (int k = 0; k < 256; ++k) copy += static_cast<char>(Below(256));
      out.push_back({"junk appended", copy});
    }
    return out;
  }

  // Gives 0 to n - 1. For n of 0 the upper limit n - 1 would wrap to the largest size_t and give a
  // wild offset, so 0 is returned instead.
  std::size_t Below(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  // A text without lines or numbers gives an empty span at 0, and the callers then insert at the
  // start of the text instead of indexing an empty vector.
  Span Pick(const std::vector<Span>& spans) {
    return spans.empty() ? Span{0, 0} : spans[Below(spans.size())];
  }
  static std::string Place(const std::string& text, std::size_t at) {
    return std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
  }

  std::string good_;
  std::mt19937 random_;
};

// ---------------------------------------------------------------------------
// A bound on each case: a reader that keeps it longer ends the test program
// with the case named, since a hung call cannot be taken back.

class Watchdog {
 public:
  // The thread starts here and stays idle until Start sets a deadline, so one watchdog serves many
  // cases one after the other.
  explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      // The lock is let go before the join, because Watch needs the mutex to wake, see done_ and
      // return.
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    // A std::thread destroyed while still joinable ends the program, so the join cannot be left
    // out.
    thread_.join();
  }
  void Start(std::string what) {
    std::lock_guard lock(mutex_);
    what_ = std::move(what);
    // The steady clock does not jump when the system's time is set, so a case is neither cut short
    // nor given extra time.
    deadline_ = std::chrono::steady_clock::now() + limit_;
    running_ = true;
  }
  void Stop() {
    std::lock_guard lock(mutex_);
    // The old deadline stays in place but is ignored while running_ is false.
    running_ = false;
  }

 private:
  // Holds the mutex except while it waits, so Start and Stop never change the state halfway
  // through a check. Start does not wake it: it looks about every 100 ms, and a hang is reported
  // that much after the limit at the latest, give or take scheduling.
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!done_) {
      // Waits without a condition; a wake without cause does no harm, since both done_ and the
      // deadline are tested again after it.
      wake_.wait_for(lock, std::chrono::milliseconds(100));
      if (running_ && std::chrono::steady_clock::now() > deadline_) {
        std::fprintf(stderr, "HANG: %s took more than %lld s\n", what_.c_str(),
                     static_cast<long long>(limit_.count()));
        // Leaves without running destructors or exit handlers, since the hung reader is still at
        // work on the main thread and may be using what they would destroy.
        std::_Exit(1);
      }
    }
  }

  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string what_;
  std::chrono::steady_clock::time_point deadline_;
  bool running_ = false;
  bool done_ = false;
  // Declared last, so that the mutex, the flags and the limit exist before the thread that uses
  // them starts.
  std::thread thread_;
};

// ---------------------------------------------------------------------------
// The readers.

struct Verdict {
  bool taken = false;                 // the reader accepted the file, or part of it
  std::vector<std::string> messages;  // the refusal, and each part passed over
  bool finite = true;                 // nothing taken holds a NaN or an infinity
};

// A refusal takes nothing, so it counts as finite and carries its message as the single entry.
Verdict Refused(const Status& s) { return {false, {s.message()}, true}; }

// The status comes back through `read`, and callers test it before they use the lines. Text and
// Bytes below work in the same way.
std::vector<std::string> Lines(const std::string& name, Status& read) {
  std::vector<std::string> lines;
  read = files::ReadLines(name, lines);
  return lines;
}

std::string Text(const std::string& name, Status& read) {
  std::string text;
  read = files::ReadText(name, text);
  return text;
}

std::vector<std::uint8_t> Bytes(const std::string& name, Status& read) {
  std::vector<std::uint8_t> bytes;
  const std::optional<std::int64_t> length = files::FileLength(name);
  // Reads the file from offset 0 for its full length; when the length cannot be found, the failure
  // is given a message that names the file.
  read = length ? files::ReadBytes(name, 0, static_cast<std::size_t>(*length), bytes)
                : Status::Fail(name + ": no length");
  return bytes;
}

// Reads in binary, so that line ends arrive as they are stored. A file that cannot be opened gives
// an empty string, which the test stops on before it makes any copies.
std::string Shipped(const std::string& relative) {
  std::ifstream in(std::string(KRV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The files that XF blocks name, from the current directory.
Status FileLoader(std::string_view file, std::string& resolved, std::vector<std::string>& lines) {
  resolved = std::string(file);
  return files::ReadLines(file, lines);
}

// NaN anywhere in the block makes a group unequal to itself; infinities are
// looked for in the values that files feed.
bool FiniteCommon(const ChainCommon& c) {
  // An infinity equals itself and so passes here. The groups not named in the return line, such as
  // pdt, crust and plot, are therefore checked for NaN alone.
  const bool noNaN = c.stores == c.stores && c.seis == c.seis && c.sources == c.sources &&
                     c.pdt == c.pdt && c.data == c.data && c.crust == c.crust &&
                     c.inversion == c.inversion && c.plot == c.plot;
  return noNaN && AllFinite(c.stores.SampleStore, c.stores.InstResponses, c.seis, c.sources);
}

// The folder that a row runs in, with the state that its readers start from.
struct Folder {
  Folder() {
    // The value is copied into a string before setenv runs, as changing the environment may make
    // the pointer from getenv invalid. The members are built before this body, so setup.Folder()
    // is ready.
    if (const char* root = std::getenv("KRV_ROOT")) savedRoot = root;
    ::setenv("KRV_ROOT", setup.Folder().c_str(), 1);
  }
  // Puts the variable back, or removes it if it was not set before, so that one row's folder does
  // not leak into the next. This runs before setup is destroyed.
  ~Folder() {
    if (savedRoot)
      ::setenv("KRV_ROOT", savedRoot->c_str(), 1);
    else
      ::unsetenv("KRV_ROOT");
  }
  // A copy would restore the environment a second time, so copying is ruled out.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::optional<std::string> savedRoot;
  SetupFixture setup;  // the current directory and drive C: while the row runs
  // Initialized from setup, and so must stay declared after it. The readers that fill the common
  // state copy this back first, so that nothing left by one damaged copy reaches the next.
  ChainCommon pristine = *setup.common;
  InputSet inputs;  // the station list and the travel times of the trace readers
};

Verdict ReadParameters(const std::string& name, Folder& f) {
  Status read;
  const std::vector<std::string> lines = Lines(name, read);
  if (!read) return Refused(read);
  PrmFile file;
  // The same lines go through two readers, and ReadParameterLines below decides on refusal. If it
  // takes a file that ReadPrmFile refuses, format.ok() makes finite false and the case fails, so
  // the two must agree on what they take.
  const Status format = ReadPrmFile(lines, name, file);
  ChainCommon& c = *f.setup.common;
  c = f.pristine;
  c.protocol.NewPrefix = true;  // a parameter file of its own, not matched to data in memory
  const Status s = ReadParameterLines(lines, name, c);
  if (!s) return Refused(s);
  return {true, {}, format.ok() && FiniteFields(file) && FiniteCommon(c)};
}

Verdict ReadData(const std::string& name, Folder& f) {
  Status read;
  const std::vector<std::string> lines = Lines(name, read);
  if (!read) return Refused(read);
  ChainCommon& c = *f.setup.common;
  // Starts from the pristine state, so that the check at the end sees what this file set and not
  // what an earlier copy left.
  c = f.pristine;
  DataReadHooks hooks;
  hooks.Loader = FileLoader;
  const DataReadResult r =
      LoadDataFile(lines, name, files::FileLength(name).value_or(0), 1L << 26, hooks, c);
  if (!r.Outcome) return Refused(r.Outcome);
  return {true, {}, FiniteCommon(c)};  // its notes are remarks, not faults
}

Verdict ReadInv(const std::string& name) {
  Status read;
  const std::vector<std::string> lines = Lines(name, read);
  if (!read) return Refused(read);
  InvFile file;
  if (Status s = ReadInvFile(lines, name, file); !s) return Refused(s);
  return {true, {}, AllFinite(file.Traces)};
}

// A response file as an XF block of a data file names it.
Verdict ReadResponseFile(const std::string& name) {
  // The cursor holds one made-up line, the file's name and a 1, as it would follow the XF keyword
  // in a data file. The parser then gets the damaged file through FileLoader.
  TextCursor cursor("EVENT.INV", {name + " 1"});
  const ParsedResponse r = ParseInstrumentResponse(cursor, "XF", "", 1.0f, FileLoader);
  if (!r.Outcome) return Refused(r.Outcome);
  return {true, {}, AllFinite(r.Blocks, r.ResponseGain)};
}

Verdict ReadTraces(const std::string& name, TraceFileKind kind, Folder& f) {
  Status read;
  const std::vector<std::string> lines = Lines(name, read);
  if (!read) return Refused(read);
  Verdict v;
  TraceReadingContext c;
  c.Stations = &f.inputs.stations;
  c.Table = &f.inputs.table;
  c.Event = TestEvent();
  // Copies each message, because a string_view need not outlive the call that passes it. A file
  // can give messages and good traces together.
  c.Fault = [&](std::string_view m) { v.messages.emplace_back(m); };
  c.Loader = FileLoader;
  const TraceFileReading r = ReadTraceFile(lines, name, kind, c);
  v.taken = !r.Traces.empty();
  v.finite = AllFinite(r.Traces);
  return v;
}

Verdict ReadRetrieval(const std::string& name) {
  Status read;
  // Bytes sets `read` while the reader is being built; on failure the reader is dropped without
  // being used.
  RetrvReader reader(Bytes(name, read), name);
  if (!read) return Refused(read);
  Verdict v;
  for (;;) {
    // A fresh trace in each pass, so that values from the trace before cannot be mistaken for
    // those of this one.
    RetrvTrace trace;
    Status s;
    const RetrvReader::Outcome o = reader.ReadTrace(trace, s);
    if (o == RetrvReader::Outcome::kEnd) break;
    if (o == RetrvReader::Outcome::kTrace) {
      v.taken = true;
      v.finite = v.finite && FiniteFields(trace);
      continue;
    }
    v.messages.push_back(s.message());
    // A bad file ends the reading; after any other fault the loop goes on to the next trace. Each
    // message is kept in both cases.
    if (o == RetrvReader::Outcome::kBadFile) break;
  }
  return v;
}

Verdict ReadEventFile(const std::string& name) {
  Status read;
  const std::vector<std::string> lines = Lines(name, read);
  if (!read) return Refused(read);
  Verdict v;
  for (const std::string& line : lines) {
    // A line that gives no event is passed over in silence, so damage shows here only as fewer
    // events; one good line is enough for the file to count as taken.
    if (const std::optional<ListEvent> e = EventFromLine(line)) {
      v.taken = true;
      v.finite = v.finite && FiniteFields(*e);
    }
  }
  return v;
}

Verdict ReadStationList(const std::string& name) {
  Status read;
  const std::string text = Text(name, read);
  if (!read) return Refused(read);
  const StationListReading r = ParseStationList(text, name);
  // Stations and faults can come from the same file: it counts as taken once one station is read,
  // and the faults are still checked as messages.
  return {r.List.Count() > 0, r.Faults, AllFinite(r.List.Stations)};
}

Verdict ReadTravelTimes(const std::string& name) {
  Status read;
  const std::string text = Text(name, read);
  if (!read) return Refused(read);
  TravelTimeTable table;
  if (Status s = ReadTravelTimeTable(text, name, table); !s) return Refused(s);
  // What the program then asks of the table, across and beyond its range.
  bool finite = AllFinite(table.Blocks(1), table.Blocks(2));
  for (WavePhase phase : {WavePhase::P, WavePhase::S}) {
    for (float distance : {0.5f, 30.0f, 95.0f, 179.0f}) {
      const TravelTimeValue t = TravelTime(table, phase, distance, 33);
      finite = finite && AllFinite(t.Time, t.Slowness, t.DepthDerivative);
    }
  }
  return {true, {}, finite};
}

Verdict ReadLetterText(const std::string& name) {
  Status read;
  const std::string text = Text(name, read);
  if (!read) return Refused(read);
  plot::LetterSetGlyphs glyphs;
  std::string error;
  // The parser is given the text and not the file's name, so the name is put before its error to
  // meet the rule that a message names the file.
  if (!plot::ParseLetterSetText(text, glyphs, error)) return {false, {name + " " + error}, true};
  return {true, {}, true};
}

Verdict ReadLetterRecords(const std::string& name) {
  plot::LetterSet letters;
  if (Status s = letters.Load(name); !s) return Refused(s);
  // Lays out 13 characters from the damaged records. A result of 100000 strokes or more also sets
  // finite to false, which catches records that are finite but make the layout run away.
  const std::vector<plot::LetterStroke> strokes =
      plot::LayOutLetterSetText(letters, 10, 100, "Mw 7.1 ABCxyz", 30, 20, 1.2);
  return {true, {}, AllFinite(letters.TextAdvance("Mw 7.1 ABCxyz")) && strokes.size() < 100000};
}

// \krv.set as each entry program reads it at its start (KRV_ROOT is the
// row's folder), and the colours and modes it sets then put to use.
Verdict ReadConfig(const std::string&) {
  // The scripted front end has 40 returns ready as keystrokes for any prompt that comes up.
  Console console(MakeScriptFrontEnd(std::string(40, '\r')), std::make_unique<FixedClock>());
  DisplayConfig config;
  config.ProgramTitle = "KRVMAIN";
  Ui ui(console, config);
  try {
    // A ProgramExit is an accepted end of the reading; what the configuration holds by then is
    // still put to use below. This reader never reports a refusal, so its tests are that nothing
    // crashes or hangs and that AspectRatio is finite.
    ReadConfigFile(ui);
  } catch (const ProgramExit&) {
  }
  ui.SetScreenMode(config.ScreenType);
  for (int pen = 1; pen <= 3; ++pen)
    ui.DrawLine(0, 0, config.XMax, config.YMax, config.GraphColours[static_cast<std::size_t>(pen)]);
  ui.SetScreenMode(0);
  for (int role = 1; role <= 6; ++role) {
    ui.SetTextColour(role);
    ui.PrintAt(role, 1, "colour");
  }
  return {true, {}, AllFinite(config.AspectRatio)};
}

Verdict ReadDigSet(const std::string& name) {
  Status read;
  const std::vector<std::string> lines = Lines(name, read);
  if (!read) return Refused(read);
  BoardProfile profile;
  if (Status s = ParseDigSet(lines, name, profile); !s) return Refused(s);
  return {true, {}, true};
}

// A replay takes each header and the points after it; a damaged line is
// passed over with its message.
Verdict ReadTabletLog(const std::string& name) {
  Status read;
  const std::vector<std::string> lines = Lines(name, read);
  if (!read) return Refused(read);
  Verdict v;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Lines are numbered from 1 for the messages, while k counts from 0.
    const LineRef where{name, static_cast<int>(k) + 1};
    const std::string& line = lines[k];
    Status s;
    // A first letter marks a header; the other lines, blank ones included, go to the point parser.
    // The cast matters because damaged bytes above 127 may be negative as char, and std::isalpha
    // is undefined for those.
    if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0]))) {
      LogHeader header;
      s = ParseLogHeader(line, where, header);
      v.finite = v.finite && (!s || FiniteFields(header));
    } else {
      LogLine kind = LogLine::kEnd;
      LogPoint point;
      s = ParseLogPoint(line, where, kind, point);
      // The fields are tested only when the line was accepted as a point, since other kinds of
      // line, such as kEnd, need not fill them.
      v.finite = v.finite && (!s || kind != LogLine::kPoint || FiniteFields(point));
    }
    if (s)
      v.taken = true;
    else
      v.messages.push_back(s.message());
  }
  return v;
}

Verdict ReadAmps(const std::string& name) {
  Status read;
  const std::vector<std::string> lines = Lines(name, read);
  if (!read) return Refused(read);
  std::vector<ArrivalRecord> records;
  const Status s = ReadArrivalRecords(lines, name, 20, records);
  // Records read before a fault are kept, so a file can be taken in part and still have a message.
  Verdict v{!records.empty(), {}, AllFinite(records)};
  if (!s) v.messages.push_back(s.message());
  return v;
}

Verdict ReadResponseStore(const std::string& name) {
  Status read;
  const std::vector<std::uint8_t> bytes = Bytes(name, read);
  if (!read) return Refused(read);
  const ReloadedResponse r = DecodeResponseBlocks(
      [&](int record, StoreRecord& out) {
        // Records are 4 bytes long and numbered from 1, so record 3 is bytes 8 to 11. Returning
        // false for a number outside the file keeps a damaged count from reading past the end of
        // bytes.
        const std::size_t at = static_cast<std::size_t>(record - 1) * 4;
        if (record < 1 || at + 4 > bytes.size()) return false;
        std::copy_n(bytes.begin() + static_cast<long>(at), 4, out.begin());
        return true;
      },
      1);
  if (!r.Outcome) return Refused(r.Outcome);
  return {true, {}, AllFinite(r.Blocks)};
}

// Ties the good files to their readers: 64 singles are 256 bytes, read whole by ReadSingles, as
// two components of 32 by ReadSpooled, and as 32 pairs of time and amplitude by ReadInputSetStore.
// A change here changes all of them together.
inline constexpr int kSingles = 64;

Verdict ReadSingles(const std::string& name) {
  std::vector<float> values(kSingles);
  // ReadSingleFile answers with yes or no, so the refusal has no message for ExpectNamed to look
  // at.
  if (!ReadSingleFile(name, values)) return {};
  return {true, {}, AllFinite(values)};
}

// A spooled store as the inversion fetches one trace of it.
Verdict ReadSpooled(const std::string& name) {
  // On the heap, as the array has room for kMaxSeismograms entries; its index starts at 1.
  auto seis = std::make_unique<Array1<Seismogram, kMaxSeismograms>>();
  (*seis)(1).DataPoints = kSingles / 2;
  (*seis)(1).ElemStoreOffset = 0;
  std::vector<float> x(kSingles / 2);
  Verdict v;
  // The two components are fetched separately, so one can fail with a message while the other is
  // taken and checked.
  for (int component : {1, 2}) {
    if (Status s = ReadTraceFromFile(StoreMode::Fetch, *seis, 1, component, x, name); !s) {
      v.messages.push_back(s.message());
      continue;
    }
    v.taken = true;
    v.finite = v.finite && AllFinite(x);
  }
  return v;
}

// KRVINT's store of the traces read, as trace editing loads one of them:
// 32 points of a digitized record, time and amplitude.
Verdict ReadInputSetStore(const std::string&) {
  TraceStore store;
  store.Begin("");
  TraceInfo info;
  info.Net = Network::Wwssn;
  info.PointCount = kSingles / 2;
  info.RecordStart = 1;
  LoadedSpan span;
  if (Status s = store.LoadTrace(info, 0, 20, 0.25f, span); !s) return Refused(s);
  return {true, {}, AllFinite(span.X, span.T0)};
}

// A plot file that a page is added to: the old file is read back for its
// trailer.
Verdict ReadPlotToAppend(const std::string& name) {
  auto page = plot::MakePlotFilePage(plot::PlotLanguage::PostScript, false);
  page->OpenToAppend(name);
  // Draws a line so that the page has contents to write. The outcome of the whole addition is read
  // from the status of Close.
  page->Line(0, 0, 100, 50, plot::kPenData);
  if (Status s = page->Close(); !s) return Refused(s);
  return {true, {}, true};
}

// Used by both the good file and the reader, so that the buffer that takes the bytes has the shape
// they were stored from.
plot::SavedScreenShape ScreenShape() { return plot::SavedScreenShapeOf(4, 639, 479, 30); }

Verdict ReadSavedScreen(const std::string& name) {
  Status read;
  const std::vector<std::uint8_t> bytes = Bytes(name, read);
  if (!read) return Refused(read);
  plot::ScreenBuffer buffer(ScreenShape());
  // Take gives no reason for a refusal, so the verdict is empty: not taken and without a message.
  if (!buffer.Take(bytes)) return {};
  return {true, {}, AllFinite(buffer.RowPosition())};
}

// ---------------------------------------------------------------------------
// The good files.

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

std::string GoodDig() {
  PulseTrace p;
  p.centre = 400, p.start = 300, p.length = 40, p.size = 100;
  DigTrace a = DigPulse(p, 1500);
  // Only the station changes; the second trace reuses the pulse with another second argument, so
  // the file holds two traces that can be told apart.
  p.station = "tst2";
  DigTrace b = DigPulse(p, 750);
  return Joined(DigFileLines({a, b}));
}

std::string GoodDsn() {
  PulseTrace p;
  p.centre = 400, p.start = 300, p.length = 60, p.size = 100;
  DsnTrace a = DsnPulse(p, 1, 1000, 1);
  p.station = "tst3";
  DsnTrace b = DsnPulse(p, 1, 500, 2);
  return Joined(DsnFileLines({a, b}));
}

std::string GoodRetrieval() {
  RetrvBuilder file;
  RetrvBuilder::Header h;
  std::vector<float> samples;
  for (int k = 0; k < 40; ++k) samples.push_back(static_cast<float>(100 * std::sin(0.3 * k)));
  file.Trace(h, {samples, samples});
  // The trace that follows has another station and component and one run of samples instead of
  // two, so a reader that passes over a damaged first trace has another one to find. Names are
  // filled to four characters with a blank.
  h.station = "FDF ";
  h.component = "LPN ";
  file.Trace(h, {samples});
  file.End();
  return {file.bytes.begin(), file.bytes.end()};
}

std::string GoodEvents() {
  std::string text, line;
  for (const EventLine& e : {TestEvent(), EventLine{"100227", 6, 34, 11, -36.3f, -73.05f, 35, "x"},
                             EventLine{"040326", 23, 10, 0, 12, 95, 15, "another"}}) {
    EXPECT_TRUE(FormatEventLine(e, line).ok());
    text += line + "\n";
  }
  // The last line is no event, so even the good file makes the reader pass over a line.
  return text + "not an event line\n";
}

std::string GoodTabletLog() {
  LogHeader h;
  h.Station = "anmo";
  h.Component = "lpz";
  h.Hours = 23, h.Minutes = 51, h.Seconds = 12.5f, h.PenRadius = 0.3f;
  h.MinutesPerTrace = 15, h.MmPerMinute = 15;
  std::string text, line;
  EXPECT_TRUE(FormatLogHeader(h, line).ok());
  text += line + "\n";
  for (int k = 1; k <= 20; ++k) {
    // Points from (1037, 2011) for k = 1 to (1740, 2000) for k = 20.
    EXPECT_TRUE(FormatLogPoint({1000.0 + 37 * k, 2000.0 + (k % 5) * 11, k}, line).ok());
    text += line + "\n";
  }
  // The same record twice with a blank line between, 43 lines in all, so that the replay has a
  // second header to go on to after damage in the first.
  return text + "\n" + text;
}

// The number alone on a line is the count of rows below it, 3 and then 1. Rows added or removed
// here need the count changed as well, or the good file itself would be at fault.
std::string GoodAmps() {
  return "Station tst1   Phase 1 Inst 4\n"
         "           3\n"
         "  0.0000E+00  1.0000E+00  5.0000E-01\n"
         "  2.1000E+00 -3.0000E-01  2.0000E-01\n"
         "  4.5000E+00  1.0000E-01  0.0000E+00\n"
         "Station tst2   Phase 2 Inst 1\n"
         "           1\n"
         "  0.0000E+00  1.0000E+00  0.0000E+00\n";
}

// The counts 2 and 3 on the second line match the two and the three pairs of numbers on the lines
// after it, and must be kept in step with them.
std::string GoodResponseFile() {
  return "PZA\n"
         "  2  3  4.0  1.0\n"
         "  0.0 0.0  0.0 0.0\n"
         "  -0.2 0.2  -0.2 -0.2  -10.0 0.0\n";
}

std::string GoodResponseStore() {
  TextCursor cursor("GOOD.RSP", files::SplitLines(GoodResponseFile()));
  std::string keyword;
  // Takes the first line, "PZA", as the keyword; the parser then goes on from the line after it.
  EXPECT_TRUE(cursor.ReadLine(keyword));
  const ParsedResponse r = ParseInstrumentResponse(cursor, keyword, "", 1.0f);
  EXPECT_TRUE(r.Outcome.ok()) << r.Outcome.message();
  std::string bytes;
  // Joins the records in order, which puts record n at byte (n - 1) * 4, where ReadResponseStore
  // looks for it. Both sides start from 1.
  for (const StoreRecord& record : EncodeResponseBlocks(r.Blocks, 1))
    bytes.append(record.begin(), record.end());
  return bytes;
}

std::string GoodSingles() {
  std::string bytes(4 * kSingles, '\0');
  std::span<std::uint8_t> out(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  for (int k = 0; k < kSingles; ++k)
    files::PutSingle(out.subspan(4 * static_cast<std::size_t>(k), 4),
                     std::cos(0.2f * static_cast<float>(k)));
  return bytes;
}

std::string GoodPoints() {
  std::string bytes(4 * kSingles, '\0');
  std::span<std::uint8_t> out(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  for (int k = 0; k < kSingles; ++k) {
    // Whole-number division gives both members of a pair the same time: k = 6 stores the time 1.5
    // and k = 7 stores sin(1.5).
    const float t = 0.5f * static_cast<float>(k / 2);
    files::PutSingle(out.subspan(4 * static_cast<std::size_t>(k), 4), k % 2 ? std::sin(t) : t);
  }
  return bytes;
}

std::string GoodPlot() {
  auto page = plot::MakePlotFilePage(plot::PlotLanguage::PostScript, false);
  // Writes into the current directory, so it has to run while a Folder stands.
  page->Open("GOOD.PS");
  page->WriteHeader();
  page->Line(10, 10, 200, 80, plot::kPenData);
  EXPECT_TRUE(page->Close().ok());
  std::string text;
  EXPECT_TRUE(files::ReadText("GOOD.PS", text).ok());
  return text;
}

std::string GoodSavedScreen() {
  plot::ScreenBuffer buffer(ScreenShape());
  // 100 rows of 640 pixels, the width of a screen whose last column is 639, with the values 0 to
  // 15 in turn.
  std::vector<std::uint8_t> pixels(640 * 100);
  for (std::size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<std::uint8_t>(k % 16);
  buffer.Store(pixels, 640, 123.5);
  const std::vector<std::uint8_t> bytes = buffer.FileBytes();
  return {bytes.begin(), bytes.end()};
}

std::string GoodConfig() {
  return "/krv/bin/\n/krv/tmp/\n 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3\n1.2\n";
}

// ---------------------------------------------------------------------------
// The table: each kind of file, the name it is read under, its good bytes,
// the reader, and how a message names the place.

struct Kind {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits, as
  // GoogleTest requires.
  const char* name;
  std::string fileName;
  // Chooses between BinaryCopies and TextCopies.
  bool binary;
  // A function and not a string, so that the contents are made inside the test once its folder
  // exists, and not when the table is built to register the tests.
  std::function<std::string()> good;
  std::function<Verdict(const std::string&, Folder&)> read;
  const char* place;  // the word before the number of a place: "line "; empty: no messages
};

// A reader that needs nothing of the folder.
std::function<Verdict(const std::string&, Folder&)> Plain(Verdict (*read)(const std::string&)) {
  return [read](const std::string& name, Folder&) { return read(name); };
}

std::vector<Kind> Kinds() {
  const auto traces = [](TraceFileKind kind) {
    // Captures the kind by value, since the outer lambda's parameter is gone by the time the
    // reader is called.
    return [kind](const std::string& n, Folder& f) { return ReadTraces(n, kind, f); };
  };
  return {
      {"ParameterFile", "DAMAGED.PRM", false, [] { return Shipped("tests/setup/data/ocean.prm"); },
       ReadParameters, "line "},
      {"DataFile", "DAMAGED.INV", false, [] { return Shipped("tests/setup/data/ocean.inv"); },
       ReadData, "line "},
      {"DataFileForEditing", "DAMAGED.INV", false,
       [] { return Shipped("tests/setup/data/ocean.inv"); }, Plain(ReadInv), "line "},
      {"ResponseFile", "DAMAGED.RSP", false, GoodResponseFile, Plain(ReadResponseFile), "line "},
      {"DigitizedTraces", "DAMAGED.DIG", false, GoodDig, traces(TraceFileKind::Dig), "line "},
      {"GdsnTraces", "DAMAGED.DSN", false, GoodDsn, traces(TraceFileKind::Dsn), "line "},
      {"RetrievalFile", "RETRV.001", true, GoodRetrieval, Plain(ReadRetrieval), "trace "},
      {"EventFile", "EVENTS.DAT", false, GoodEvents, Plain(ReadEventFile), ""},
      {"StationList", "KRSTATIO.DAT", false, [] { return Shipped("data/krstatio.dat"); },
       Plain(ReadStationList), "line "},
      {"TravelTimes", "KRJ-B.DAT", false, [] { return Shipped("data/krj-b.dat"); },
       Plain(ReadTravelTimes), "line "},
      {"LetterSetText", "KRLETSET.TXT", false, [] { return Shipped("data/krletset.txt"); },
       Plain(ReadLetterText), "line "},
      {"LetterSetRecords", "KRLETSET.RAF", true,
       [] {
         // Encoded from the text form of the letter set, so the records row and the text row start
         // from the same glyphs.
         plot::LetterSetGlyphs glyphs;
         std::string error;
         EXPECT_TRUE(plot::ParseLetterSetText(Shipped("data/krletset.txt"), glyphs, error));
         const std::vector<std::uint8_t> bytes = plot::EncodeLetterSet(glyphs);
         return std::string(bytes.begin(), bytes.end());
       },
       Plain(ReadLetterRecords), ""},
      {"Configuration", "KRV.SET", false, GoodConfig, Plain(ReadConfig), ""},
      {"TabletProfile", "DIG.SET", false, [] { return FormatDigSet(BoardProfile{}); },
       Plain(ReadDigSet), "line "},
      {"TabletLog", "DIGIT.TMP", false, GoodTabletLog, Plain(ReadTabletLog), "line "},
      {"CrustalArrivals", "amps.tmp", false, GoodAmps, Plain(ReadAmps), "line "},
      {"ResponseStore", "instcons.tmp", true, GoodResponseStore, Plain(ReadResponseStore),
       "record "},
      {"WholeSampleFile", "inst.tmp", true, GoodSingles, Plain(ReadSingles), ""},
      {"SpooledSamples", "gfxi.tmp", true, GoodSingles, Plain(ReadSpooled), "record "},
      {"InputSetStore", "data.tmp", true, GoodPoints, Plain(ReadInputSetStore), "record "},
      {"PlotFileAddedTo", "QUAKE.PS", false, GoodPlot, Plain(ReadPlotToAppend), ""},
      {"SavedScreen", "screen.tmp", true, GoodSavedScreen, Plain(ReadSavedScreen), ""},
  };
}

std::string Lower(std::string s) {
  // The cast to unsigned char keeps bytes above 127 within the range that std::tolower accepts.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// `word` followed by a number: "line 14".
bool NamesPlace(const std::string& message, const std::string& word) {
  for (std::size_t at = message.find(word); at != std::string::npos;
       at = message.find(word, at + 1)) {
    const std::size_t digit = at + word.size();
    if (digit < message.size() && std::isdigit(static_cast<unsigned char>(message[digit])))
      return true;
  }
  return false;
}

// The message names the file, the place, and the fault in words of its own.
// A fault of the whole text (empty, ended early) has its end for a place.
void ExpectNamed(const Kind& kind, const std::string& message) {
  // Compares in lower case, so a message may write the file's name in either case. The place words
  // in the table must be lower case for the same reason.
  std::string rest = Lower(message);
  const std::string file = Lower(kind.fileName);
  const std::size_t named = rest.find(file);
  EXPECT_NE(named, std::string::npos) << message;
  // For a kind with no place word, naming the file is enough.
  if (*kind.place == '\0') return;
  const bool wholeText = rest.find("empty") != std::string::npos ||
                         rest.find(" ends") != std::string::npos ||
                         rest.find("in the file") != std::string::npos ||
                         rest.find(" lines, where") != std::string::npos;
  EXPECT_TRUE(wholeText || NamesPlace(rest, kind.place)) << message;
  // The file's name is taken out first, or its own letters would pass for a description of the
  // fault.
  if (named != std::string::npos) rest.erase(named, file.size());
  int letters = 0;
  for (char c : rest) {
    // Counts letters in a row and starts again at anything else; the break leaves the count at 3,
    // which the check below expects.
    letters = std::isalpha(static_cast<unsigned char>(c)) ? letters + 1 : 0;
    if (letters == 3) break;
  }
  EXPECT_EQ(letters, 3) << "no fault named: " << message;
}

// GoogleTest finds this by the argument's namespace and prints the row's name instead of the raw
// bytes of the Kind.
void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

class DamagedInput : public ::testing::TestWithParam<Kind> {};

TEST_P(DamagedInput, IsRefusedOrTakenWithoutCrashHangOrNonFiniteValue) {
  const Kind& kind = GetParam();
  // Stands before the good file is made, since that and the readers work in the current directory
  // that it sets up.
  Folder folder;
  const std::string good = kind.good();
  ASSERT_FALSE(good.empty());
  ASSERT_TRUE(files::ReplaceFile(kind.fileName, good).ok());
  {
    // The good file must be taken, be finite and give no messages; otherwise a refused copy would
    // show nothing about its damage. The first two stop the row at once.
    const Verdict v = kind.read(kind.fileName, folder);
    ASSERT_TRUE(v.taken) << kind.name << ": the good file is not taken";
    ASSERT_TRUE(v.finite);
    for (const std::string& m : v.messages) ADD_FAILURE() << "good file: " << m;
  }

  DamageMaker maker(good, 19910523u);
  const std::vector<Damaged> copies = kind.binary ? maker.BinaryCopies() : maker.TextCopies();
  // One thread watches the whole row, and each damaged copy gets its own 30 seconds. The good file
  // above is read before the watch exists.
  Watchdog watchdog(std::chrono::seconds(30));
  int taken = 0, refused = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const Damaged& d : copies) {
    SCOPED_TRACE(d.what);
    ASSERT_TRUE(files::ReplaceFile(kind.fileName, d.bytes, false).ok());
    // Started after the file is written, so that the limit applies to the reader alone.
    watchdog.Start(std::string(kind.name) + ", " + d.what);
    const Verdict v = kind.read(kind.fileName, folder);
    watchdog.Stop();
    (v.taken ? taken : refused) += 1;
    // How many copies are taken or refused is not tested, just printed, as either is allowed. What
    // fails the test is a value that is not finite or a message that ExpectNamed rejects.
    EXPECT_TRUE(v.finite) << "a value that is not finite was taken";
    for (const std::string& m : v.messages) ExpectNamed(kind, m);
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::cout << kind.name << ": " << copies.size() << " damaged copies, " << taken << " taken, "
            << refused << " refused, " << ms << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DamagedInput, ::testing::ValuesIn(Kinds()),
                         [](const ::testing::TestParamInfo<Kind>& row) { return row.param.name; });

}  // namespace
}  // namespace testing
}  // namespace krv
