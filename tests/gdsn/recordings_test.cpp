// The recordings of a real event, when they are at hand (KRV_RECORDINGS
// names their folder): every trace of the three component files reads, and
// carries the response that the data file made from them holds. They are
// other people's data and are not kept with the project.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "formats/inv_file.h"
#include "gdsn/gdsn_trace.h"
#include "gdsn/retrv_reader.h"
#include "platform/files.h"

namespace krv {
namespace {

TEST(Recordings, EveryTraceReadsAndCarriesTheResponseOfTheDataFile) {
  const char* folder = std::getenv("KRV_RECORDINGS");
  const std::string kRecordings = folder ? std::string(folder) + "/" : "";
  if (!folder || !std::filesystem::exists(kRecordings + "chile.inv")) {
    GTEST_SKIP() << "KRV_RECORDINGS names no folder of recordings";
  }
  std::map<std::string, DsnTrace> written;  // by station and phase
  for (const char* code : {"lpz", "lpn", "lpe"}) {
    const std::string name = kRecordings + "chile." + code;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(files::ReadBytes(name, 0, 1 << 20, bytes).ok());
    RetrvReader reader(bytes, name);
    int traces = 0;
    for (;;) {
      RetrvTrace t;
      Status s;
      const RetrvReader::Outcome outcome = reader.ReadTrace(t, s);
      if (outcome == RetrvReader::Outcome::kEnd) break;
      ASSERT_EQ(outcome, RetrvReader::Outcome::kTrace) << s.message();
      DsnTrace d;
      bool julian = false;
      ASSERT_TRUE(BuildDsnTrace(t, {1, static_cast<int>(t.Samples.size())}, 4, d, julian).ok());
      EXPECT_EQ(d.Date, " 2010 3 4");
      written[d.Station + (code[2] == 'z' ? "1" : "2")] = d;
      ++traces;
    }
    EXPECT_EQ(traces, code[2] == 'z' ? 18 : 15) << code;
  }
  std::vector<std::string> lines;
  ASSERT_TRUE(files::ReadLines(kRecordings + "chile.inv", lines).ok());
  InvFile inv;
  ASSERT_TRUE(ReadInvFile(lines, "chile.inv", inv).ok());
  ASSERT_EQ(inv.Traces.size(), 33u);
  for (const InvTrace& t : inv.Traces) {
    const auto found = written.find(t.Station + std::to_string(static_cast<int>(t.PhaseCode)));
    ASSERT_NE(found, written.end()) << t.Station;
    const std::vector<std::string> block = DsnResponseLines(found->second);
    // The counts and the gain of the parameter line, then every value.
    std::string parameters = t.ResponseLines[0];
    EXPECT_EQ(std::stoi(parameters.substr(0, 3)), static_cast<int>(found->second.Zeros.size()));
    EXPECT_EQ(std::stoi(parameters.substr(3, 3)), static_cast<int>(found->second.Poles.size()));
    EXPECT_NEAR(std::stod(parameters.substr(6)), found->second.NormalisedGain, 5e-5) << t.Station;
    std::vector<float> values;
    for (std::size_t k = 1; k < t.ResponseLines.size(); ++k) {
      std::istringstream in(t.ResponseLines[k]);
      for (float v = 0; in >> v;) values.push_back(v);
    }
    std::vector<float> expected;
    for (const auto& z : found->second.Zeros) expected.insert(expected.end(), {z.real(), z.imag()});
    for (const auto& p : found->second.Poles) expected.insert(expected.end(), {p.real(), p.imag()});
    ASSERT_EQ(values.size(), expected.size()) << t.Station;
    for (std::size_t k = 0; k < values.size(); ++k) EXPECT_NEAR(values[k], expected[k], 5e-4);
  }
}

}  // namespace
}  // namespace krv
