/*
 * Turns the text of the arrival file into records, and one record with its seismogram into lines
 * and points in pixels. The reader walks the lines with a single index and adds a record once it
 * is complete, so damage leaves the sound records before it usable. The picture builder then
 * scales time across and amplitude up the screen and fills one panel per component. Nothing is
 * drawn here; the caller reads the traces and draws the result.
 */
#include "parameters/response_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/helpers.h"
#include "platform/numfmt.h"

namespace krv {
namespace {

std::string Where(std::string_view file, std::size_t index) {
  return std::string(file) + ", line " + std::to_string(index + 1);
}

// Takes the first `wanted` numbers, separated by blanks, tabs or commas, and ignores the rest of
// the line. After a failure `values` may hold the numbers read so far.
bool ReadNumbers(std::string_view line, int wanted, std::vector<double>& values) {
  values.clear();
  std::size_t at = 0;
  while (static_cast<int>(values.size()) < wanted) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == ',')) ++at;
    if (at >= line.size()) return false;
    std::size_t used = 0;
    const auto v = LeadingNumber(line.substr(at), &used);
    // A value beyond the range of a single would be stored as an infinity.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max() ||
        used == 0) {
      return false;
    }
    values.push_back(*v);
    at += used;
  }
  return true;
}

}  // namespace

Status ReadArrivalRecords(std::span<const std::string> lines, std::string_view fileName,
                          int maxKept, std::vector<ArrivalRecord>& records) {
  records.clear();
  std::size_t at = 0;
  std::vector<double> numbers;
  while (at < lines.size()) {
    if (lines[at].find_first_not_of(' ') == std::string::npos) {
      ++at;  // a blank line between records
      continue;
    }
    // rfind with position 0 tests the start of the line alone, without searching the rest.
    if (lines[at].rfind("Station ", 0) != 0) {
      return Status::Fail(Where(fileName, at) + ": \"" + lines[at].substr(0, 20) +
                          "\" is not the title of a station's arrivals");
    }
    ArrivalRecord r;
    r.label = FnMid(lines[at], 9, 4);
    if (++at >= lines.size()) {
      return Status::Fail(std::string(fileName) + ": the record of " + r.label +
                          " ends before its count of arrivals");
    }
    if (!ReadNumbers(lines[at], 1, numbers) || numbers[0] < 0 ||
        numbers[0] != std::floor(numbers[0]) || numbers[0] > 1e6) {
      return Status::Fail(Where(fileName, at) + ": the count of arrivals of " + r.label +
                          " is not a whole number of 0 or more");
    }
    // The checks above bound the value to 0 to 1e6 and to whole numbers, so the cast is exact.
    r.count = static_cast<int>(numbers[0]);
    // The index moves on before each read and so ends on the record's last line, or on the count
    // line when there are no arrivals; the step after the loop then reaches the next title.
    for (int k = 1; k <= r.count; ++k) {
      if (++at >= lines.size()) {
        return Status::Fail(std::string(fileName) + ": the record of " + r.label + " ends after " +
                            std::to_string(k - 1) + " of its " + std::to_string(r.count) +
                            " arrivals");
      }
      if (!ReadNumbers(lines[at], 3, numbers)) {
        return Status::Fail(Where(fileName, at) + ": arrival " + std::to_string(k) + " of " +
                            r.label + " is not a delay and two amplitudes");
      }
      // Surplus arrivals are still read and checked, since the next title is found by counting
      // lines. `count` can therefore exceed the size of the vectors, and loops over arrivals must
      // use the latter.
      if (k > maxKept) continue;
      r.delay.push_back(static_cast<float>(numbers[0]));
      r.amplitude1.push_back(static_cast<float>(numbers[1]));
      r.amplitude2.push_back(static_cast<float>(numbers[2]));
    }
    ++at;
    records.push_back(std::move(r));
  }
  return Status::Ok();
}

int ComponentsOf(const Seismogram& s) { return FnIsP(s) ? 2 : 1; }

ResponsePicture ResponsePictureOf(const DisplayConfig& screen, const Seismogram& s,
                                  const ArrivalRecord& record,
                                  const std::vector<std::vector<float>>& traces) {
  ResponsePicture p;
  const int type = Code(s.StationTypeCode);
  const int tic = PdtIsLongPeriod(type) ? 5 : 1;
  const double dt = s.SampleInterval;
  const double window = (s.SynthPoints + 1) * dt;
  // The window takes 1/2.5 of the width, so two panels fit side by side. With XMax 640 and a
  // window of 50 s, sx is 630 / 125 = 5.04 pixels a second and a panel's curve is 252 pixels wide.
  const double sx = window > 0 ? (screen.XMax - 10) / (2.5 * window) : 0;
  const int top = RoundHalfEven(3.0 * screen.YMax / std::max(1, screen.TextRows));
  // With YMax 480 and 30 text rows, top is 48 and height 86.4. The spikes then stand on y0 = 134
  // and the trace swings about y1 = 307, each reaching up to 86.4 pixels either way.
  const double height = (screen.YMax - top) / 5.0;
  double largest = 0;
  for (std::size_t k = 0; k < record.delay.size(); ++k) {
    largest = std::max({largest, std::fabs(static_cast<double>(record.amplitude1[k])),
                        std::fabs(static_cast<double>(record.amplitude2[k]))});
  }
  // Both amplitude columns share this scale, so spikes can be compared between panels. The 1
  // avoids a division by zero when there are no arrivals or all are zero.
  if (largest == 0) largest = 1;

  p.title = record.label + " " + FnTypeName(type) + " " +
            FnMotionWord(s.DataTypeFlags).substr(0, 1) +
            "  Crustal response functions and seismograms";
  p.maximum = "Maximum amplitude of response functions: " + ShortestText(largest);
  p.ticsLabel = "Tics: " + std::to_string(tic) + " sec";
  p.components = ComponentsOf(s);
  const char* labels[] = {FnIsP(s) ? "pP" : "sS", "sP"};
  const int y0 = RoundHalfEven(height + top);
  const int y1 = RoundHalfEven(3 * height + top);
  for (int c = 1; c <= p.components; ++c) {
    ResponsePanel panel;
    panel.label = labels[c - 1];
    panel.labelCol = RoundHalfEven(screen.TextCols * (c - 1) / 2.0 + 1) + 1;
    const int x0 = RoundHalfEven((c - 1) * screen.XMax / 2.0 + 15);
    panel.axis = {{x0 - 10, screen.YMax}, {x0 - 10, top}};
    const std::vector<float>& amplitudes = c == 1 ? record.amplitude1 : record.amplitude2;
    for (std::size_t k = 0; k < record.delay.size(); ++k) {
      const int x = x0 + RoundHalfEven(record.delay[k] * sx);
      // Pixel rows count downwards, so a positive amplitude is subtracted to point up.
      panel.spikes.push_back({{x, y0}, {x, RoundHalfEven(y0 - amplitudes[k] * height / largest)}});
    }
    if (static_cast<std::size_t>(c) <= traces.size()) {
      const std::vector<float>& trace = traces[static_cast<std::size_t>(c - 1)];
      double peak = 0;
      for (float v : trace) peak = std::max(peak, std::fabs(static_cast<double>(v)));
      // Unlike the spikes, each trace is scaled to its own peak; a flat trace is drawn as a
      // straight line at y1.
      if (peak == 0) peak = 1;
      for (std::size_t k = 0; k < trace.size(); ++k) {
        const double t = static_cast<double>(k) * dt;
        panel.trace.push_back(
            {RoundHalfEven(x0 + t * sx), RoundHalfEven(y1 - trace[k] * height / peak)});
      }
    }
    const int mark = RoundHalfEven(screen.YMax / 80.0);
    for (int t = 0; t <= RoundHalfEven(window) && tic > 0; t += tic) {
      const int x = RoundHalfEven(x0 + t * sx);
      panel.tics.push_back({{x, y1 - mark}, {x, y1 + mark}});
    }
    p.panels.push_back(std::move(panel));
  }
  return p;
}

}  // namespace krv
