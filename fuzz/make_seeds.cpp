// Writes small good files of the kinds that the repository holds no sample
// of, with the project's own writers, and the response blocks of the data
// files named on the command line:
//   make_seeds OUTPUT_DIR FILE.INV...
// Each kind lands in OUTPUT_DIR/<target name>/.
#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "digitizing/board_profile.h"
#include "digitizing/tablet_log.h"
#include "formats/dig_file.h"
#include "formats/dsn_file.h"
#include "formats/event_line.h"
#include "formats/inv_file.h"
#include "launcher/config_file.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// Set by main before the first seed is written, since Put builds every path from it.
fs::path root;

// Binary mode keeps the bytes exactly as given, which the retrieval records need. A file of the
// same name is replaced.
void Put(const std::string& kind, const std::string& name, const std::string& bytes) {
  fs::create_directories(root / kind);
  std::ofstream(root / kind / name, std::ios::binary) << bytes;
}

// Shared by the .DIG, .DSN and event line seeds, so that they describe the same event.
krv::EventLine Event() {
  krv::EventLine e;
  e.Date = "100227";
  e.Hour = 6;
  e.Minute = 34;
  e.Second = 11.5f;
  e.Latitude = -36.12f;
  e.Longitude = -72.9f;
  e.Depth = 35;
  e.Title = " chile";
  return e;
}

void DigSeed() {
  krv::DigFile file;
  file.Event = Event();
  krv::DigTrace t;
  t.Station = "bog";
  t.Instrument = 1;
  t.Component = "lpz";
  t.Magnification = 1500;
  t.Header = "march 3";
  t.Hour = 6;
  t.Minute = 40;
  t.Second = 12.3f;
  for (int k = 0; k < 7; ++k) t.Points.push_back({1.01f * k, -100.0f * k});
  // Two traces that differ only in station, so that the seed also leads the reader past the end of
  // a first trace.
  file.Traces = {t, t};
  file.Traces[1].Station = "kev";
  std::string text;
  // A seed that its writer refuses is left out, and the other kinds are still written.
  if (krv::WriteDigFile(file, text)) Put("dig", "two_traces.dig", text);
}

void DsnSeed() {
  krv::DsnFile file;
  file.Event = Event();
  krv::DsnTrace t;
  t.Station = "anmo";
  t.Component = "lpz";
  t.ResponseModulus = 1200;
  // The same day as the event's date, 100227; the retrieval seed gives it as day 58 of 2010 (31 +
  // 27).
  t.Date = krv::DsnDateText(2010, 2, 27);
  t.Hour = 6;
  t.Minute = 45;
  t.Second = 8.5f;
  t.SampleInterval = 1;
  t.Latitude = 34.95f;
  t.Longitude = -106.46f;
  t.NormalisedGain = 0.9f;
  t.Zeros = {{0, 0}, {0, 0}};
  t.Poles = {{-0.3896f, 0.154f}, {-0.3896f, -0.154f}, {-6.0f, 0}};
  // Runs from -40 to 81, so the samples hold both signs.
  for (int k = 0; k < 12; ++k) t.Samples.push_back(static_cast<float>(k * k) - 40);
  file.Traces = {t};
  std::string text;
  if (krv::WriteDsnFile(file, text)) Put("dsn", "one_trace.dsn", text);
}

// A retrieval file of one trace and the end header, framed as the reader expects.
void RetrievalSeed() {
  std::string bytes;
  // Lowest byte first, whatever the byte order of the machine: 0x20202041 goes out as 41 20 20 20.
  auto word = [&](std::uint32_t w) {
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>(w >> (8 * k)));
  };
  // A two-byte mark precedes each group of up to 32 words. The header's 29 words take one mark;
  // the 41 words of the data record take two.
  auto record = [&](const std::vector<std::uint32_t>& words) {
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (k % 32 == 0) bytes += "\x04\x01";
      word(words[k]);
    }
  };
  // Each character fills a word of its own, in the low byte with three blanks above it: A becomes
  // 0x20202041.
  auto text = [](std::vector<std::uint32_t>& w, const char* four) {
    for (int k = 0; k < 4; ++k) w.push_back(static_cast<std::uint8_t>(four[k]) | 0x20202000u);
  };
  auto real = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  std::vector<std::uint32_t> h;
  text(h, "ANMO");
  text(h, "LPZ ");
  for (float v : {34.95f, -106.46f, 1850.0f}) h.push_back(real(v));
  for (int v : {2010, 58, 6, 45}) h.push_back(static_cast<std::uint32_t>(v));
  for (float v : {8.5f, 1.0f, 477.2f}) h.push_back(real(v));
  // A count, then that many pairs of real and imaginary parts: two pairs here, and one pair after
  // the count of 1 below.
  h.push_back(2);
  for (float v : {-0.3896f, 0.154f, -0.3896f, -0.154f}) h.push_back(real(v));
  h.push_back(1);
  for (float v : {0.0f, 0.0f}) h.push_back(real(v));
  for (int v : {0, 0, 2}) h.push_back(static_cast<std::uint32_t>(v));
  record(h);
  // The count of samples leads the record and must match the 40 values that the loop appends.
  std::vector<std::uint32_t> data{40};
  for (int k = 0; k < 40; ++k) data.push_back(real(static_cast<float>(k % 7) - 3));
  record(data);
  record({1, real(2e9f)});
  std::vector<std::uint32_t> end;
  text(end, "END ");
  record(end);
  Put("retrieval", "one_trace.lpz", bytes);
}

void LineSeeds() {
  std::string line;
  if (krv::FormatEventLine(Event(), line)) Put("event_line", "chile.txt", line);

  Put("dig_set", "default.set", krv::FormatDigSet(krv::BoardProfile{}));

  krv::DisplayConfig config;
  config.ScreenType = 4;
  config.ProgramDir = "C:\\KRV\\";
  config.TempDir = "C:\\TMP\\";
  krv::SetDefaultColours(config);
  krv::SetScreenGeometry(config);
  // The line in front starts with a quote, so the seed also holds a comment line, which the target
  // must drop before parsing.
  Put("krv_set", "vga.set", "' settings\n" + krv::FormatConfigFile(config));

  krv::LogHeader header;
  header.Station = "bog";
  header.Component = "lpz";
  header.Seconds = 12.5f;
  header.MinutesPerTrace = 15;
  header.MmPerMinute = 15;
  std::string log;
  // Without a header there is no log to write; this seed comes last, so leaving here skips no
  // other.
  if (!krv::FormatLogHeader(header, log)) return;
  log += "\n";
  for (int k = 1; k <= 9; ++k) {
    std::string point;
    if (krv::FormatLogPoint({100.0 * k, 2000.0 - 30.0 * k, k}, point)) log += point + "\n";
  }
  // The log is written twice with an empty line between, so that the seed holds a second header
  // after the first one's points.
  Put("tablet_log", "digit.tmp", log + "\n" + log);
}

// A block of each kind that the data files of the repository do not hold.
void ResponseKinds() {
  // Written by hand in the form that ResponseSeeds gives its files: the keyword on the first line,
  // then the block's lines. The counts 2 and 3 must match the pairs that follow, two on the next
  // line and three on the last two.
  Put("response", "pole_zero.txt",
      "PZ\n 2  3  8.7162E+00\n 0.0 0.0 0.0 0.0\n -0.377 0.183 -0.377 -0.183\n -6.0 0.0\n");
  Put("response", "external.txt", "XF\nresp.dat 3\nPZA\n 1 1 4.0 1.0\n0 0\n-2 0\n");
  Put("response", "chain.txt",
      "MU\nPZ 1.0 1.0\n 1 1 2.0\n 0 0 -1 0\nRL\n 2 0.1 5 0.04\n 0 10 1 20\nEND\n");
  Put("response", "series.txt", "TS\n0.5 2.0 4\n0 1 2 1\n");
  Put("response", "constants.txt", "CO\n15 0.93 100 1 15\n");
}

// The response block of every seismogram: its keyword, then its lines.
void ResponseSeeds(const char* invName) {
  std::vector<std::string> lines;
  // A data file that cannot be read or parsed is passed over, and the remaining ones still give
  // their seeds.
  if (!krv::files::ReadLines(invName, lines)) return;
  krv::InvFile file;
  if (!krv::ReadInvFile(lines, invName, file)) return;
  int n = 0;
  for (const krv::InvTrace& t : file.Traces) {
    std::string text = t.Keyword + "\n";
    for (const std::string& l : t.ResponseLines) text += l + "\n";
    // Numbered from 1 within each data file, so largest.inv gives largest_1.txt, largest_2.txt and
    // so on.
    Put("response", fs::path(invName).stem().string() + "_" + std::to_string(++n) + ".txt", text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Only the output folder is required; without data files the fixed seeds are still written.
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_seeds OUTPUT_DIR FILE.INV...\n");
    return 2;
  }
  root = argv[1];
  DigSeed();
  DsnSeed();
  RetrievalSeed();
  LineSeeds();
  ResponseKinds();
  for (int k = 2; k < argc; ++k) ResponseSeeds(argv[k]);
  return 0;
}
