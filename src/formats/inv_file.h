// The inversion data file (.INV): the hand-over from data preparation to the
// inversion. Plain text:
//   line 1          the event line, kept whole;
//   per seismogram  its station line (fixed columns, below), whose first
//                   character has a code from 65 to 122; the instrument-
//                   response block, whose keyword ends the station line in
//                   columns 87-89; then the samples, free-format numbers
//                   over as many lines as needed.
// Nothing marks the end but the end of the text. Lines that do not begin a
// seismogram are passed over between seismograms.
//
// The samples are the file's numbers as they stand: the ground motion is
// sample x 0.0001 / gain, which the reader of the inversion applies.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/helpers.h"
#include "formats/columns.h"
#include "platform/status.h"

namespace krv {

struct InvTrace {
  std::string Station;            // columns 1-4, trailing blanks removed
  Phase PhaseCode{};              // 1 P, 2 SH in the file
  bool ExternalResponse = false;  // the response comes from an external file
  int Motion = 0;                 // 0 displacement, 1 velocity, 2 acceleration
  int Instrument = 0;             // 1-3 WWSSN, 4, 5, 7 GDSN
  float Distance = 0;             // epicentral, degrees
  float Azimuth = 0;              // from the event to the station, degrees, as written
  float Gain = 0;                 // magnification of the record; 1 for GDSN
  float StartTime = 0;            // of the first sample, s after the origin time
  float Weight = 0;
  int PickSample = 0;          // index of the phase pick among the samples, from 1
  float Peak = 0;              // largest absolute sample, as written
  float SampleInterval = 0;    // s; 0 stands for the default of the phase-data type
  float PredictedArrival = 0;  // s after the first sample; 0 when none was predicted
  float HighPass = 0;          // cut-off periods of the filters applied, s; 0 for none
  float LowPass = 0;
  // The response keyword in force: columns 87-89 trimmed and upper-cased;
  // when they are blank, "XF" for an external response, "PZ" for a GDSN
  // instrument (above 3), else blank.
  std::string Keyword;
  // The response block's lines after the station line, as they stand.
  std::vector<std::string> ResponseLines;
  std::vector<float> Samples;  // their count is the sample count of columns 50-54

  bool operator==(const InvTrace&) const = default;
};

struct InvFile {
  std::string Header;  // line 1, the event line, kept whole
  std::vector<InvTrace> Traces;

  bool operator==(const InvFile&) const = default;
};

inline constexpr std::array<Column, 17> kInvStationColumns = {{
    {"station code", 1, 4, -1, FieldKind::kText},
    {"phase", 5, 1, -1, FieldKind::kInteger},
    {"data-type digit", 6, 1, -1, FieldKind::kFlagDigit},
    {"instrument code", 7, 1, -1, FieldKind::kInteger},
    {"distance", 8, 8, 2, FieldKind::kFixed},
    {"azimuth", 16, 8, 2, FieldKind::kFixed},
    {"gain", 24, 8, -1, FieldKind::kInteger},
    {"start time", 32, 8, 2, FieldKind::kFixed},
    {"weight", 40, 5, 1, FieldKind::kFixed},
    {"pick sample", 45, 5, -1, FieldKind::kInteger},
    {"sample count", 50, 5, -1, FieldKind::kInteger},
    {"peak amplitude", 55, 8, -1, FieldKind::kInteger},
    // 0.025 s keeps its third decimal in the same six columns.
    {"sample interval", 63, 6, 2, FieldKind::kFixedAtLeast},
    {"predicted arrival", 69, 6, 2, FieldKind::kFixed},
    {"high-pass period", 75, 6, 2, FieldKind::kFixed},
    {"low-pass period", 81, 6, 2, FieldKind::kFixed},
    {"response keyword", 87, 3, -1, FieldKind::kText},
}};
static_assert(Contiguous(kInvStationColumns));

// The station line of the synthetic and residual files: the same columns,
// with the data-type digit written as a digit, "0" for displacement.
inline constexpr std::array<Column, 17> kInvStationColumnsDigitWritten = [] {
  std::array<Column, 17> columns = kInvStationColumns;
  columns[2].kind = FieldKind::kInteger;
  return columns;
}();

// Every station line reaches the sample interval; the fields after it read
// as 0 when the line ends before them.
inline constexpr int kInvStationLineMinLength = 68;

// The limit of the inversion's own reader.
inline constexpr int kMaxInvSeismograms = kMaxSeismograms;

struct InvReadNotes {
  std::vector<int> StationLines;  // line number of each seismogram's station line
  bool MoreTraces = false;        // the text went on after the last seismogram taken
  int RefusedStationLine = 0;     // after a refusal: the station line of the seismogram refused
  // After a refusal of a seismogram, those that read whole before it.
  std::vector<InvTrace> ReadBeforeFault;
};

// Reads the file's lines. `maxTraces` above 0 stops after that many
// seismograms, as the inversion's reader does after 50; `notes` then tells
// whether more followed. The file is filled only when the whole text reads;
// after a refusal `notes` holds only RefusedStationLine, 0 when the refusal
// is not of a seismogram, and the seismograms read before it.
//
// Each field of a station line is the number at its start, 0 when none
// starts it. Refused, with the file, the line and the fault: an empty text; a first
// line that is a station line rather than the event line; a station line
// cut short before its sample interval; a phase other than 1 or 2; a data-
// type digit whose motion is not 0-2; an instrument code outside 1-7, or 6,
// which has no phase-data type; a gain of 0 under samples; a pick sample
// beyond the sample count; a sample count below 0 or above 99999; a negative
// sample interval; a sample that is not a number; a number beyond single
// precision in a field that is used or in a sample; an undefined response
// type, or a negative count in its
// parameter line; a response block or a sample run cut short by the end of
// the text or by the next station line.
Status ReadInvFile(std::span<const std::string> lines, std::string_view fileName, InvFile& file,
                   int maxTraces = 0, InvReadNotes* notes = nullptr);

// One station line: the fields, the keyword in force, and Samples sized to
// the sample count (zeros; the samples themselves follow the block). The
// checks of ReadInvFile that the line alone decides.
Status ParseInvSeismogramLine(std::string_view line, LineRef where, InvTrace& trace);

// The station line, ending with the keyword in columns 87-89. Column 6 is
// blank for a displacement trace with its response in the file, unless
// `digitWritten` asks for the "0".
Status FormatInvStationLine(const InvTrace& trace, std::string_view context, std::string& line,
                            bool digitWritten = false);

// Appends the seismogram: station line, response lines, samples. Each sample
// is a blank and the exponent field of one digit, four decimals and E+NN
// (" 1.2345E+02", " -.1235E+03"), `samplesPerLine` a line (6 from trace
// editing, 8 for synthetics and residuals). Refuses what the reader would
// refuse, a gain that is not whole (see MakeGainWhole), a station code that
// does not fit or does not start a station line, and response lines that are
// not one whole block of the keyword in force. `context` starts each message.
// `digitWritten` as for the station line.
Status WriteInvTrace(const InvTrace& trace, int samplesPerLine, std::string_view context,
                     std::string& text, bool digitWritten = false);

// The header line and every seismogram. Refuses a header that the reader
// would take for a station line.
Status WriteInvFile(const InvFile& file, int samplesPerLine, std::string& text,
                    bool digitWritten = false);

// Gives the trace the nearest whole gain (at least 1 in size) and scales the
// samples and the peak by new gain / old gain, so that sample / gain, the
// ground motion, stays as it was. A gain that is whole already is kept.
Status MakeGainWhole(InvTrace& trace);

// The phase-data type of a phase and an instrument code, each rule tested in
// turn and the last match winning; nothing for instrument 6 or codes out of range.
std::optional<Pdt> InvTracePdt(Phase phase, int instrument);

// The interval that data preparation takes for a sample interval of 0:
// 0.5 s for long-period P and SH, 0.1 s for short-period and broadband.
// (The inversion's reader takes the parameter table's default instead.)
float InvDefaultDt(Pdt pdt);

// The keyword in force for what columns 87-89 hold.
std::string ResponseKeywordInForce(std::string_view written, bool externalResponse, int instrument);

}  // namespace krv
