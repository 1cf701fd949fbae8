// Retrieval files: the digital seismograms of one component each, as GDSN
// retrievals deliver them. A file holds traces, each a header record and
// data records, and ends with a header whose station is "END ".
//
// Framing: every value is a 4-byte little-endian word, a 32-bit two's-
// complement integer or an IEEE single, by its place in the record. A record
// is stored as blocks of at most 32 words, each block preceded by 2 bytes
// that carry nothing for the reader. A record begins a new block; its last
// block holds what is left, unpadded.
//
// Header record, words in order:
//   1-4    station, the first byte of each word a character
//   5-8    component, likewise
//   9-11   latitude (north), longitude (east), elevation (m)      reals
//   12-15  year, day of the year (1 = January 1), hour, minute     integers
//   16-18  seconds, sampling rate (per s), instrument constant     reals
//   19     pole count np (at most 30), then np pairs (re, im)
//   next   zero count nz (at most 20), then nz pairs
//   last 3 flags, integers; flag 3 is the decimal exponent of the gain
// Data record: the sample count c, then c samples (at most 3072). A record
// of one sample above 1E9 ends the trace; that sample is not data.
//
// The reader takes bytes, not a file, and refuses damage rather than read
// out of step: a file that ends inside a record or before the end of a
// trace, a negative or too large count, a sampling rate that is not
// positive, and a value that is not finite.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "setup/fourier.h"

namespace krv {

inline constexpr int kRetrvMaxPoles = 30;
inline constexpr int kRetrvMaxZeros = 20;
inline constexpr int kRetrvMaxRecordSamples = 3072;
inline constexpr int kRetrvMaxTraceSamples = 15000;  // the trace store

struct RetrvHeader {
  std::string Station;    // 4 characters as stored: "FDF "
  std::string Component;  // 4 characters: "LPZ "
  float Latitude = 0;     // degrees
  float Longitude = 0;
  float Elevation = 0;  // m
  int Year = 0;
  int DayOfYear = 0;
  int Hour = 0;
  int Minute = 0;
  float Seconds = 0;
  float SamplingRate = 0;  // samples a second
  float InstrumentConstant = 0;
  std::vector<Complex> Poles;  // rad/s
  std::vector<Complex> Zeros;
  std::array<int, 3> Flags{};

  float SampleInterval() const { return 1.0f / SamplingRate; }
  // Seconds of the day of the first sample.
  double RecordStart() const { return Hour * 3600.0 + Minute * 60.0 + Seconds; }
};

struct RetrvTrace {
  RetrvHeader Header;
  std::vector<float> Samples;
};

class RetrvReader {
 public:
  RetrvReader(std::vector<std::uint8_t> bytes, std::string fileName);

  enum class Outcome {
    kTrace,     // a trace, read whole and sound
    kEnd,       // the "END " header, or the end of the bytes between traces
    kBadTrace,  // read whole but unusable: the next trace may follow
    kBadFile,   // the reader lost its place: no further trace can be read
    kTooLong,   // more samples than the trace store holds; read past whole
  };
  // The next trace. Every outcome but kTrace and kEnd comes with a message
  // in `status` that names the file, the trace and the fault.
  Outcome ReadTrace(RetrvTrace& trace, Status& status);

  int TracesStarted() const { return traces_; }

 private:
  bool Skip(std::size_t count);
  bool Word(std::uint32_t& word);
  bool ReadRetrvWord(std::uint32_t& word);
  Outcome ReadRetrvHeader(RetrvHeader& header, Status& status);
  // One data record after `before` samples of the trace; `end` for the
  // end-of-trace record. False, with a message, when the record is broken.
  bool ReadRetrvDataRecord(int record, std::size_t before, bool& end, std::vector<float>& values,
                           Status& status);
  Outcome ReadSamples(RetrvTrace& trace, Status& status);
  Status Fault(std::string_view what) const;

  std::vector<std::uint8_t> bytes_;
  std::string fileName_;
  std::size_t at_ = 0;
  int headerWords_ = 0;  // words read in the current block of the header
  int traces_ = 0;
  std::string label_;  // "FDF LPZ" of the trace being read
};

}  // namespace krv
