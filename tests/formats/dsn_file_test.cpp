#include "formats/dsn_file.h"

#include <gtest/gtest.h>

#include "formats/format_text.h"
#include "setup/response_block.h"

namespace krv {
namespace {

DsnTrace LongPeriodTrace() {
  DsnTrace t;
  t.Station = "anmo";
  t.TypeCode = 4;
  t.Component = "lpz";
  t.ResponseModulus = 1234.5f;
  t.Date = DsnDateText(2010, 3, 4);
  t.Hour = 22;
  t.Minute = 45;
  t.Second = 7.5f;
  t.SampleInterval = 1;
  t.Latitude = 34.95f;
  t.Longitude = -106.46f;
  t.NormalisedGain = 0.95439f;
  t.Zeros = {{0, 0}, {0, 0}, {0, 0}, {-1, 2}, {-3, -4}};  // five: a line of four, a line of one
  t.Samples = {1, -2, 3.5f, 4, 5, 6, 7, 8, -123.45f};     // nine: a line of eight, a line of one
  return t;
}

DsnTrace ShortPeriodTrace() {
  DsnTrace t = LongPeriodTrace();
  t.Station = "kev";
  t.TypeCode = 5;
  t.Component = "spz";
  t.SampleInterval = 0.025f;
  t.Zeros.clear();
  t.Poles = {{-0.5f, 0.25f}};
  t.Samples = {0, 0};
  return t;
}

TEST(DsnFile, WritesTheColumnsOfATraceAndReadsItBack) {
  DsnFile file;
  file.Event = EventLine{"100304", 22, 39, 26.5f, -22.23f, -68.33f, 114, ""};
  file.Traces = {LongPeriodTrace(), ShortPeriodTrace()};
  std::string text;
  ASSERT_TRUE(WriteDsnFile(file, text).ok());
  const std::vector<std::string> lines = test::Lines(text);
  ASSERT_EQ(lines.size(), 1u + 6 + 4);
  EXPECT_EQ(lines[0], "1003042239265-2223 -6833114");
  EXPECT_EQ(lines[1], "anmo4lpz1.2345E+03 2010 3 4   2245 7.50 1.00  34.95-106.46");
  EXPECT_EQ(lines[2], "    9    5    0 9.5439E-01");
  EXPECT_EQ(lines[3].size(), 88u);
  EXPECT_EQ(test::Cols(lines[3], 67, 88), "-.1000E+01 2.0000E+00 ");
  EXPECT_EQ(lines[4], "-.3000E+01 -.4000E+01 ");
  EXPECT_EQ(lines[5].size(), 88u);
  EXPECT_EQ(lines[6], "-.1235E+03 ");
  // 40 samples a second keep their third decimal; no zero lines when there are none.
  EXPECT_EQ(test::Cols(lines[7], 40, 44), "0.025");
  EXPECT_EQ(lines[8], "    2    0    1 9.5439E-01");
  EXPECT_EQ(lines[9], "-.5000E+00 2.5000E-01 ");

  DsnFile back;
  ASSERT_TRUE(ReadDsnFile(lines, "RETRV.DSN", back).ok());
  DsnFile expected = file;
  expected.Traces[0].Samples[8] = -123.5f;  // four digits kept
  EXPECT_EQ(back, expected);
}

TEST(DsnFile, KeepsTheSampleIntervalCloseEnoughForTheWholeTrace) {
  DsnTrace t = ShortPeriodTrace();
  std::string text;
  t.SampleInterval = 0.0125f;  // 80 samples a second: ".0125"
  ASSERT_TRUE(FormatDsnTrace(t, "trace 1", text).ok());
  EXPECT_EQ(test::Cols(test::Lines(text)[0], 40, 44), ".0125");

  // A third of a second is written ".3333": good for a short trace, not for a long one.
  t.SampleInterval = 1.0f / 3;
  t.Samples.assign(100, 0);
  text.clear();
  ASSERT_TRUE(FormatDsnTrace(t, "trace 1", text).ok());
  EXPECT_EQ(test::Cols(test::Lines(text)[0], 40, 44), ".3333");
  t.Samples.assign(15000, 0);
  const Status s = FormatDsnTrace(t, "trace 1", text);
  EXPECT_NE(s.message().find("would be read back as 0.3333 s"), std::string::npos) << s.message();
}

TEST(DsnFile, TheResponseLinesAreAPoleZeroBlock) {
  const DsnTrace t = LongPeriodTrace();
  TextCursor cursor("RETRV.DSN", DsnResponseLines(t));
  const ParsedResponse r = ParseInstrumentResponse(cursor, "PZ", "", 1.0f);
  ASSERT_TRUE(r.Outcome.ok()) << r.Outcome.message();
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_EQ(r.ZeroCount, 5);
  EXPECT_EQ(r.PoleCount, 0);
  EXPECT_FLOAT_EQ(r.ResponseGain, 0.95439f);
  ASSERT_EQ(r.Blocks.size(), 1u);
  EXPECT_FLOAT_EQ(r.Blocks[0].Values[8], -3);  // the fifth zero's real part
}

// Columns 59-61 name the response block: blank, PZ in any case, or PZ
// after the last digit of a wider longitude is the record's pole-zero
// block; another keyword takes its own block after the sample count.
TEST(DsnFile, TakesTheResponseKeywordAfterTheHeader) {
  std::string text;
  ASSERT_TRUE(FormatDsnTrace(LongPeriodTrace(), "test", text).ok());
  const std::vector<std::string> good = test::Lines(text);
  ASSERT_EQ(good.size(), 6u);  // header, counts, two zero lines, two sample lines
  DsnFile written;
  ASSERT_TRUE(ReadDsnFile(good, "T.DSN", written).ok());
  const DsnTrace& pz = written.Traces.at(0);
  for (const char* keyword : {"PZ", " pz", "6PZ", "6  "}) {
    std::vector<std::string> lines = good;
    lines[0] += keyword;
    DsnFile read;
    ASSERT_TRUE(ReadDsnFile(lines, "T.DSN", read).ok()) << keyword;
    ASSERT_EQ(read.Traces.size(), 1u);
    EXPECT_EQ(read.Traces[0], pz) << keyword;
  }

  // A TS block of three values: interval, scale and count after the sample count.
  std::vector<std::string> ts = {good[0] + "TS", "    9  1.0 2.0 3", " 0.5 0.25 0.125", good[4],
                                 good[5]};
  DsnFile read;
  Status s = ReadDsnFile(ts, "T.DSN", read);
  ASSERT_TRUE(s.ok()) << s.message();
  ASSERT_EQ(read.Traces.size(), 1u);
  const DsnTrace& t = read.Traces[0];
  EXPECT_EQ(t.Keyword, "TS");
  EXPECT_EQ(t.ResponseLines, (std::vector<std::string>{"1.0 2.0 3", " 0.5 0.25 0.125"}));
  EXPECT_TRUE(t.Zeros.empty());
  EXPECT_EQ(t.Samples, pz.Samples);
  std::string again;
  EXPECT_NE(FormatDsnTrace(t, "test", again).message().find("response keyword TS"),
            std::string::npos);

  ts[0] = good[0] + "PZC";
  s = ReadDsnFile(ts, "T.DSN", read);
  EXPECT_NE(s.message().find("T.DSN line 2: trace 1 (anmo): Response type PZC not defined"),
            std::string::npos)
      << s.message();
}

TEST(DsnFile, RefusesDamageNamingTheLineAndKeepsTheTracesBefore) {
  DsnFile file;
  file.Traces = {ShortPeriodTrace(), LongPeriodTrace()};
  std::string text;
  ASSERT_TRUE(WriteDsnFile(file, text).ok());
  const std::vector<std::string> good = test::Lines(text);
  // Trace 2 starts on line 5: header, counts, two zero lines, two sample lines.
  ASSERT_EQ(good.size(), 10u);
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  auto with = [&](int line, int column, std::string_view textAt) {
    std::vector<std::string> lines = good;
    lines[static_cast<std::size_t>(line - 1)] =
        test::Overwrite(lines[static_cast<std::size_t>(line - 1)], column, textAt);
    return lines;
  };
  const Case cases[] = {
      {{good.begin(), good.end() - 1},
       "line 9: trace 2 (anmo): the file ends after 8 of 9 samples"},
      {with(5, 5, "6"), "line 5: trace 2 (anmo): type code 6 is none of"},
      {with(5, 9, "0.0000E+00"), "line 5: trace 2 (anmo): response modulus 0 cannot scale"},
      {with(5, 40, " 0.00"), "line 5: trace 2 (anmo): sample interval 0 s is not above 0"},
      {with(5, 40, "-1.00"), "sample interval -1 s is not above 0"},
      {with(6, 1, "   -9"), "line 6: trace 2 (anmo): sample count -9 is below 0"},
      {with(6, 1, "99999"), "line 10: trace 2 (anmo): the file ends after 9 of 99999 samples"},
      // A count far beyond the text is refused without room made for it first.
      {with(6, 1, " 4D32"), "line 10: trace 2 (anmo): the file ends after 9 of "},
      {with(6, 17, "0.0000E+00"), "normalised gain 0 would make the response 0"},
      {with(9, 12, " 1.000E+99"), "line 9: trace 2 (anmo): sample 2 1.000E+99 is not a finite"},
      {with(9, 1, "       nan"), "line 9: trace 2 (anmo): sample 1 \"nan\" is not a number"},
      {with(7, 1, "x"), "line 7: trace 2 (anmo): the next trace begins after 0 of 10 zero parts"},
  };
  for (const Case& c : cases) {
    DsnFile read;
    const Status s = ReadDsnFile(c.lines, "RETRV.DSN", read);
    EXPECT_TRUE(test::StartsWith(s.message(), "RETRV.DSN line ")) << s.message();
    EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
    ASSERT_EQ(read.Traces.size(), 1u) << c.message;
    EXPECT_EQ(read.Traces[0], file.Traces[0]);
  }
}

TEST(DsnFile, RefusesToWriteATraceThatNoReaderWouldFind) {
  DsnTrace t = LongPeriodTrace();
  std::string text = "kept";
  t.Station = "1abc";
  Status s = FormatDsnTrace(t, "trace 1", text);
  EXPECT_EQ(
      s.message(),
      "trace 1: station code \"1abc\" must begin with a letter, or no reader finds the trace");
  t = LongPeriodTrace();
  t.Latitude = 1e8f;
  s = FormatDsnTrace(t, "trace 1", text);
  EXPECT_EQ(s.message(), "trace 1: station latitude 1E+08 does not fit in columns 45-51");
  EXPECT_EQ(text, "kept");
}

}  // namespace
}  // namespace krv
