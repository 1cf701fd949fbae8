/*
 * Decodes a retrieval file held in memory into traces, one for each call of ReadTrace. A trace is
 * a header followed by data records up to an end mark, all in 4-byte words grouped in blocks with
 * a 2-byte prefix. The position in the bytes only moves forward and is shared by all the reading
 * functions, so they must run in file order. Faults that lose the place are kept apart from faults
 * in the values, which are judged only once the whole trace has been read.
 */
#include "retrv_reader.h"

#include <bit>
#include <cctype>
#include <cmath>

#include "platform/numfmt.h"

namespace krv {
namespace {

constexpr int kBlockWords = 32;
constexpr std::size_t kBlockPrefix = 2;
// Compared with the value of a record holding a single sample; see the end of ReadRetrvDataRecord.
constexpr float kEndOfTraceValue = 1e9f;

std::int32_t AsInteger(std::uint32_t w) { return static_cast<std::int32_t>(w); }
float AsReal(std::uint32_t w) { return std::bit_cast<float>(w); }
// Each character takes a whole word and sits in its low byte, so a 4-character code fills four
// words.
char AsCharacter(std::uint32_t w) { return static_cast<char>(w & 0xFF); }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trimmed(const std::string& s) {
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

}  // namespace

RetrvReader::RetrvReader(std::vector<std::uint8_t> bytes, std::string fileName)
    : bytes_(std::move(bytes)), fileName_(std::move(fileName)) {}

bool RetrvReader::Skip(std::size_t count) {
  // The position never passes the size, so the subtraction cannot wrap, whereas adding `count` to
  // the position could overflow.
  if (bytes_.size() - at_ < count) return false;
  at_ += count;
  return true;
}

bool RetrvReader::Word(std::uint32_t& word) {
  if (bytes_.size() - at_ < 4) return false;
  // The low byte comes first in the file. Putting the word together by shifts gives the same value
  // whatever the byte order or alignment rules of the machine.
  word = static_cast<std::uint32_t>(bytes_[at_]) |
         static_cast<std::uint32_t>(bytes_[at_ + 1]) << 8 |
         static_cast<std::uint32_t>(bytes_[at_ + 2]) << 16 |
         static_cast<std::uint32_t>(bytes_[at_ + 3]) << 24;
  at_ += 4;
  return true;
}

bool RetrvReader::ReadRetrvWord(std::uint32_t& word) {
  // The prefix is taken only when a further word is wanted, so a header that ends exactly at a
  // block's end leaves the following bytes alone.
  if (headerWords_ == kBlockWords) {
    if (!Skip(kBlockPrefix)) return false;
    headerWords_ = 0;
  }
  ++headerWords_;
  return Word(word);
}

Status RetrvReader::Fault(std::string_view what) const {
  std::string where = fileName_ + ", trace " + std::to_string(traces_);
  if (!label_.empty()) where += " (" + label_ + ")";
  return Status::Fail(where + ": " + std::string(what));
}

RetrvReader::Outcome RetrvReader::ReadRetrvHeader(RetrvHeader& h, Status& status) {
  headerWords_ = kBlockWords;  // the first word starts a block
  const std::size_t start = at_;
  std::array<std::uint32_t, 18> w{};
  bool whole = true;
  for (int k = 0; k < 4 && whole; ++k) whole = ReadRetrvWord(w[static_cast<std::size_t>(k)]);
  // Nothing could be taken, not even the prefix, so the file ended between traces. Once the prefix
  // has been taken, running out of words is a fault.
  if (!whole && start == at_) return Outcome::kEnd;
  // The label still names the previous trace and would mislead in a message about this one.
  label_.clear();
  for (int k = 0; k < 4; ++k) h.Station += AsCharacter(w[static_cast<std::size_t>(k)]);
  // The blank is part of the mark: "END " in any case ends the file, while a station ENDA is read
  // as a trace.
  if (whole && Upper(h.Station) == "END ") return Outcome::kEnd;
  // Counted before the rest of the header is read, so that a fault inside it carries this trace's
  // number.
  ++traces_;
  std::size_t read = 4;
  for (; read < w.size() && whole; ++read) whole = ReadRetrvWord(w[read]);
  // A failed read has still advanced `read`, so the last word counted is left out of the name.
  // Failing at word 5 makes `read` 6 and keeps word 4 only.
  for (std::size_t k = 4; k < 8 && k < read - (whole ? 0 : 1); ++k)
    h.Component += AsCharacter(w[k]);
  label_ = Trimmed(h.Station) + " " + Trimmed(h.Component);
  if (!whole) {
    status = Fault("the file ends inside the trace header");
    return Outcome::kBadFile;
  }
  h.Latitude = AsReal(w[8]);
  h.Longitude = AsReal(w[9]);
  h.Elevation = AsReal(w[10]);
  h.Year = AsInteger(w[11]);
  h.DayOfYear = AsInteger(w[12]);
  h.Hour = AsInteger(w[13]);
  h.Minute = AsInteger(w[14]);
  h.Seconds = AsReal(w[15]);
  h.SamplingRate = AsReal(w[16]);
  h.InstrumentConstant = AsReal(w[17]);

  auto readPairs = [&](const char* what, int limit, std::vector<Complex>& pairs) {
    std::uint32_t count = 0;
    if (!ReadRetrvWord(count)) {
      status = Fault("the file ends inside the trace header");
      return false;
    }
    const std::int32_t n = AsInteger(count);
    // The count is checked before any pair is read, so a damaged one cannot make the loop run over
    // the data that follows.
    if (n < 0 || n > limit) {
      status = Fault(std::string(what) + " count " + std::to_string(n) + " is outside 0 to " +
                     std::to_string(limit));
      return false;
    }
    for (std::int32_t k = 0; k < n; ++k) {
      std::uint32_t re = 0;
      std::uint32_t im = 0;
      if (!ReadRetrvWord(re) || !ReadRetrvWord(im)) {
        status = Fault("the file ends inside the trace header");
        return false;
      }
      pairs.push_back({AsReal(re), AsReal(im)});
    }
    return true;
  };
  // The poles stand before the zeros in the file, and the || keeps that order and stops at the
  // first fault.
  if (!readPairs("pole", kRetrvMaxPoles, h.Poles) || !readPairs("zero", kRetrvMaxZeros, h.Zeros)) {
    return Outcome::kBadFile;
  }
  for (int& flag : h.Flags) {
    std::uint32_t f = 0;
    if (!ReadRetrvWord(f)) {
      status = Fault("the file ends inside the trace header");
      return Outcome::kBadFile;
    }
    flag = AsInteger(f);
  }
  return Outcome::kTrace;
}

bool RetrvReader::ReadRetrvDataRecord(int record, std::size_t before, bool& end,
                                      std::vector<float>& values, Status& status) {
  end = false;
  values.clear();
  std::uint32_t countWord = 0;
  if (!Skip(kBlockPrefix) || !Word(countWord)) {
    status = Fault("the file ends after " + std::to_string(before) +
                   " samples, before the end of the trace");
    return false;
  }
  const std::int32_t count = AsInteger(countWord);
  if (count < 0 || count > kRetrvMaxRecordSamples) {
    status = Fault("data record " + std::to_string(record) + " holds " + std::to_string(count) +
                   " samples; a record holds 0 to " + std::to_string(kRetrvMaxRecordSamples));
    return false;
  }
  values.reserve(static_cast<std::size_t>(count));
  // The count takes the first place in the block, so the first block holds 31 samples and the
  // later ones 32. A record of 40 samples is 31, a prefix, then 9: 168 bytes with the first prefix
  // and the count.
  int inBlock = 1;  // the count word
  for (std::int32_t k = 0; k < count; ++k) {
    if (inBlock == kBlockWords) {
      if (!Skip(kBlockPrefix)) break;
      inBlock = 0;
    }
    std::uint32_t w = 0;
    if (!Word(w)) break;
    ++inBlock;
    values.push_back(AsReal(w));
  }
  // Both breaks above end up here, where the number of values read tells how far the file went.
  if (static_cast<std::int32_t>(values.size()) < count) {
    status = Fault("the file ends inside data record " + std::to_string(record) + ", after " +
                   std::to_string(before + values.size()) + " samples");
    return false;
  }
  // A single value of 2e9 ends the trace; a single value of 5 is a sample, and so are two values
  // of 2e9. The test comes before the check for finite numbers, so a lone positive infinity also
  // counts as the end.
  end = count == 1 && values[0] > kEndOfTraceValue;
  if (end) return true;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (!std::isfinite(values[k])) {
      status = Fault("sample " + std::to_string(before + k + 1) + " (" + ShortestText(values[k]) +
                     ") is not a finite number");
      return false;
    }
  }
  return true;
}

RetrvReader::Outcome RetrvReader::ReadSamples(RetrvTrace& trace, Status& status) {
  bool tooLong = false;
  std::vector<float> values;
  for (int record = 1;; ++record) {
    bool end = false;
    if (!ReadRetrvDataRecord(record, trace.Samples.size(), end, values, status)) {
      return Outcome::kBadFile;
    }
    if (end) break;
    // Nothing of a record that would pass the limit is stored. A shorter one after it may still
    // fit and be added, but the trace is refused as a whole.
    if (trace.Samples.size() + values.size() > static_cast<std::size_t>(kRetrvMaxTraceSamples)) {
      tooLong = true;  // read on to the end of the trace, keeping the place
      continue;
    }
    trace.Samples.insert(trace.Samples.end(), values.begin(), values.end());
  }
  if (tooLong) {
    status = Fault("** Number of amplitude points exceeds array size (" +
                   std::to_string(kRetrvMaxTraceSamples) + ")");
    return Outcome::kTooLong;
  }
  return Outcome::kTrace;
}

RetrvReader::Outcome RetrvReader::ReadTrace(RetrvTrace& trace, Status& status) {
  // ReadRetrvHeader appends to the station, the component, the poles and the zeros, so it needs an
  // empty header; otherwise a reused trace would carry over the previous one's.
  trace = RetrvTrace{};
  status = Status::Ok();
  Outcome outcome = ReadRetrvHeader(trace.Header, status);
  if (outcome != Outcome::kTrace) return outcome;
  // The samples are read before the header's values are judged. A kBadTrace below therefore leaves
  // the reader at the next trace, and the caller may go on.
  outcome = ReadSamples(trace, status);
  if (outcome != Outcome::kTrace) return outcome;

  const RetrvHeader& h = trace.Header;
  const float reals[] = {h.Latitude, h.Longitude, h.Elevation, h.Seconds, h.InstrumentConstant};
  const char* names[] = {"latitude", "longitude", "elevation", "seconds", "instrument constant"};
  for (std::size_t k = 0; k < std::size(reals); ++k) {
    if (!std::isfinite(reals[k])) {
      status =
          Fault(std::string(names[k]) + " " + ShortestText(reals[k]) + " is not a finite number");
      return Outcome::kBadTrace;
    }
  }
  for (const std::vector<Complex>* pairs : {&h.Poles, &h.Zeros}) {
    for (const Complex& c : *pairs) {
      if (!std::isfinite(c.re) || !std::isfinite(c.im)) {
        status =
            Fault(std::string(pairs == &h.Poles ? "a pole" : "a zero") + " is not a finite number");
        return Outcome::kBadTrace;
      }
    }
  }
  // The station has its four characters here, since a header cut short was refused earlier.
  if (!std::isalpha(static_cast<unsigned char>(h.Station[0]))) {
    status = Fault("station code \"" + Trimmed(h.Station) +
                   "\" does not begin with a letter, so no reader of trace files would find it");
    return Outcome::kBadTrace;
  }
  // !(rate > 0) also catches NaN. The interval is tested on its own because it can be infinite
  // while the rate is finite.
  if (!(h.SamplingRate > 0) || !std::isfinite(h.SamplingRate) ||
      !std::isfinite(h.SampleInterval())) {
    status = Fault("sampling rate " + ShortestText(h.SamplingRate) +
                   " samples a second is not a positive number");
    return Outcome::kBadTrace;
  }
  return Outcome::kTrace;
}

}  // namespace krv
