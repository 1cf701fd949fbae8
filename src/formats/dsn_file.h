// The GDSN trace file (.DSN): the hand-over from the retrieval-file reader to
// the interpolation program. Plain text:
//   line 1 (optional)  the event line (event_line.h), when a hypocentre was entered;
//   per trace          a header line and a count line (fixed columns, below);
//                      the zeros, then the poles, each a complex value as two
//                      exponent fields, four values a line; then the samples,
//                      eight a line. Each number is E(6, 4) and a blank: 11
//                      characters.
// Nothing marks the end but the end of the text. Lines that do not begin a
// trace are passed over between traces.
//
// The instrument response is a pole-zero block in rad/s. The count line,
// after its sample count, is that block's parameter line (zeros, poles,
// normalised gain A0), and the zero and pole lines are its values, so that
// a reader that knows blocks takes them as one. A0 scales the bare
// pole-zero product to modulus 1 at the reference frequency (0.04 Hz for
// long-period components, 1 Hz otherwise); the header carries the modulus
// |H(f0)| of the whole response, instrument constant included, by which a
// reader divides the samples to get ground motion.
//
// Samples are the raw values of the retrieval file, the mean not removed.
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/columns.h"
#include "formats/event_line.h"
#include "platform/status.h"

namespace krv {

struct DsnTrace {
  std::string Station;        // columns 1-4, lower case, trailing blanks removed
  int TypeCode = 4;           // 4 long period, 5 short period, 7 broadband
  std::string Component;      // columns 6-8, lower case: "lpz", "bbz"
  float ResponseModulus = 0;  // |H(f0)|, instrument constant included
  std::string Date;           // columns 19-30 as written: " 2010 3 4" (see DsnDateText)
  int Hour = 0;               // of the first sample; not wrapped at 24
  int Minute = 0;
  float Second = 0;
  float SampleInterval = 0;  // s
  float Latitude = 0;        // of the station, degrees, positive north
  float Longitude = 0;       // degrees, positive east
  // The response keyword of columns 59-61 when it names another block than
  // the pole-zero block below; empty for that block, which KRVGDSN writes.
  std::string Keyword;
  float NormalisedGain = 0;                // A0
  std::vector<std::complex<float>> Zeros;  // rad/s
  std::vector<std::complex<float>> Poles;  // rad/s
  // The block of another keyword as its text stands: the count line after
  // its sample count (the parameter line), then the value lines.
  std::vector<std::string> ResponseLines;
  std::vector<float> Samples;

  bool operator==(const DsnTrace&) const = default;
};

struct DsnFile {
  std::optional<EventLine> Event;  // when the first line is an event line
  std::vector<DsnTrace> Traces;

  bool operator==(const DsnFile&) const = default;
};

inline constexpr std::array<Column, 11> kDsnHeaderColumns = {{
    {"station code", 1, 4, -1, FieldKind::kText},
    {"type code", 5, 1, -1, FieldKind::kInteger},
    {"component", 6, 3, -1, FieldKind::kText},
    {"response modulus", 9, 10, 4, FieldKind::kExponent},
    {"date", 19, 12, -1, FieldKind::kText},
    {"hour", 31, 2, -1, FieldKind::kInteger},
    {"minute", 33, 2, -1, FieldKind::kInteger},
    {"seconds", 35, 5, 2, FieldKind::kFixed},
    // 0.025 s and 0.0125 s keep their decimals in the same five columns.
    {"sample interval", 40, 5, 2, FieldKind::kFixedAtLeast},
    {"station latitude", 45, 7, 2, FieldKind::kFixed},
    {"station longitude", 52, 7, 2, FieldKind::kFixed},
}};
static_assert(Contiguous(kDsnHeaderColumns));

// After the header as KRVGDSN writes it, columns 59-61 may hold a response
// keyword: read with its blanks removed, in upper case, without a digit at
// its start (the end of a longitude written in eight columns). Blank or PZ
// stands for the pole-zero block of the count line and the lines after it.
// For another keyword the count line holds the sample count as its first
// item and that block's parameter line after it; the block's values follow.
inline constexpr Column kDsnKeywordColumn = {"response keyword", 59, 3, -1, FieldKind::kText};

inline constexpr std::array<Column, 5> kDsnCountColumns = {{
    {"sample count", 1, 5, -1, FieldKind::kInteger},
    {"zero count", 6, 5, -1, FieldKind::kInteger},
    {"pole count", 11, 5, -1, FieldKind::kInteger},
    {"separator", 16, 1, -1, FieldKind::kBlank},
    {"normalised gain", 17, 10, 4, FieldKind::kExponent},
}};
static_assert(Contiguous(kDsnCountColumns));

inline constexpr int kDsnValuesPerLine = 4;  // complex zeros and poles
inline constexpr int kDsnSamplesPerLine = 8;

// The date text of columns 19-30: year, month and day, each a blank and its
// digits: " 2010 3 4".
std::string DsnDateText(int year, int month, int day);

// Reads the file's lines. Refused, with the file, the line and the fault: an
// event line that does not read; a header or count line whose field holds
// no number; a type code other than 4, 5 or 7; a response keyword of an
// undefined type, or its block cut short; a response modulus or a
// normalised gain of 0 or not finite; a sample interval that is not above
// 0; a negative count; a zero, pole or sample that is not a finite number;
// a run cut short by the end of the text or by the next header line.
// On a refusal `file` holds the event and the traces read before the fault,
// so that a reader may keep them; on success, every trace.
Status ReadDsnFile(std::span<const std::string> lines, std::string_view fileName, DsnFile& file);

// One trace record, each line ended, appended to `text`. Refuses what the
// reader would refuse, a response keyword (only the pole-zero block is
// written), a station code that does not begin with a letter
// (no reader would find the trace), a value that does not fit its columns,
// and a sample interval that five columns cannot hold closely enough to
// keep the last sample's time within half an interval. `context` starts
// each message. `text` is unchanged on a refusal.
Status FormatDsnTrace(const DsnTrace& trace, std::string_view context, std::string& text);

// The whole file: the event line when there is one, then every trace.
Status WriteDsnFile(const DsnFile& file, std::string& text);

// The response block as it stands in the file: the parameter line (the
// count line from column 6 on), then the zero and pole lines. What a
// pole-zero block parser takes after the keyword "PZ".
std::vector<std::string> DsnResponseLines(const DsnTrace& trace);

}  // namespace krv
