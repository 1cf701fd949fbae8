/*
 * Feeds the reader retrieval files built in memory and checks the traces, outcomes and messages it
 * gives. ReadTrace is called repeatedly on one reader, which keeps its place between calls, so the
 * outcome of the next call shows whether the reader found the following trace. Damage is made by
 * cutting the bytes of a good file or replacing one word in them. The last test carries two traces
 * on through BuildDsnTrace and FormatDsnTrace and reads the text back.
 */
#include "gdsn/retrv_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formats/dsn_file.h"
#include "gdsn/gdsn_trace.h"
#include "gdsn/retrv_builder.h"
#include "platform/files.h"

namespace krv {
namespace {

using testing::RetrvBuilder;
using Outcome = RetrvReader::Outcome;

std::vector<float> Ramp(int n, float from) {
  std::vector<float> v;
  for (int k = 0; k < n; ++k) v.push_back(from + static_cast<float>(k));
  return v;
}

// Two traces: a long-period one whose header of 10 poles and 3 zeros (49
// words) crosses a block, with records of 31 samples (one block exactly) and
// 32 (a second block for the last sample); and a broadband one with a record
// of one sample of exactly 1E9, which is data.
RetrvBuilder TwoTraces(bool firstOnly = false) {
  RetrvBuilder b;
  RetrvBuilder::Header lp;
  lp.poles.assign(10, {-1, 0.5f});
  lp.zeros = {{0, 0}, {0, 0}, {-2, 0}};
  b.Trace(lp, {Ramp(31, 1), Ramp(32, 100)});
  // Without the second trace and the END record, the size of the bytes is the offset at which the
  // second header starts.
  if (firstOnly) return b;
  RetrvBuilder::Header bb;
  bb.station = "KEV ";
  bb.component = "IPZ ";
  bb.rate = 20;
  // This flag acts as a power of ten on the response modulus: with 2, the constant 477.2 counts as
  // 47720 in the last test.
  bb.flags[2] = 2;
  b.Trace(bb, {{5, 6}, {1e9f}});
  b.End();
  return b;
}

TEST(RetrvReader, ReadsTheFramingAcrossBlocks) {
  RetrvReader reader(TwoTraces().bytes, "RETRV.LPZ");
  RetrvTrace t;
  Status s;
  ASSERT_EQ(reader.ReadTrace(t, s), Outcome::kTrace) << s.message();
  EXPECT_EQ(t.Header.Station, "ANMO");
  EXPECT_EQ(t.Header.Component, "LPZ ");
  EXPECT_EQ(t.Header.Poles.size(), 10u);
  EXPECT_EQ(t.Header.Zeros[2], (Complex{-2, 0}));
  EXPECT_EQ(t.Header.DayOfYear, 63);
  EXPECT_FLOAT_EQ(t.Header.Seconds, 8.5f);
  // The records of a trace are joined into one run of 31 + 32 = 63 samples, with no trace of the
  // block prefixes or the count words.
  std::vector<float> samples = Ramp(31, 1);
  const std::vector<float> second = Ramp(32, 100);
  samples.insert(samples.end(), second.begin(), second.end());
  EXPECT_EQ(t.Samples, samples);

  ASSERT_EQ(reader.ReadTrace(t, s), Outcome::kTrace) << s.message();
  EXPECT_EQ(t.Samples, (std::vector<float>{5, 6, 1e9f}));
  EXPECT_FLOAT_EQ(t.Header.SampleInterval(), 0.05f);
  EXPECT_EQ(reader.ReadTrace(t, s), Outcome::kEnd);
}

// What damage the reader refuses, and whether it can go on to the next trace.
TEST(RetrvReader, RefusesDamageNamingTheFileAndTheTrace) {
  const std::vector<std::uint8_t> good = TwoTraces().bytes;
  const std::size_t secondHeader = TwoTraces(true).bytes.size();
  // A header of 31 words fits in one block, so it has a single 2-byte prefix. More poles or zeros
  // in the second trace would change this offset.
  const std::size_t secondData = secondHeader + 2 + 4 * 31;  // its header has 31 words
  auto cut = [&](std::size_t n) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n));
  };
  // Overwrites four bytes, low byte first, and leaves the length alone, so the framing after the
  // word still holds.
  auto word = [&](std::size_t at, std::uint32_t w) {
    std::vector<std::uint8_t> b = good;
    for (int k = 0; k < 4; ++k)
      b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(w >> (8 * k));
    return b;
  };
  const std::size_t secondFirstSample = secondData + 2 + 4;  // after its count word
  struct Case {
    std::vector<std::uint8_t> bytes;
    Outcome outcome;
    std::string message;
  };
  // In the offsets, 2 skips the block prefix and 4 * n reaches word n of the header. The cut at 30
  // bytes keeps seven words, just enough for "KEV " and "IPZ", so the message can still name the
  // trace. The cut of 18 + 8 bytes drops the END record and all but the prefix of the end-of-trace
  // record.
  const Case cases[] = {
      {cut(secondHeader + 30), Outcome::kBadFile,
       "trace 2 (KEV IPZ): the file ends inside the trace header"},
      {cut(secondData + 2 + 4 + 4), Outcome::kBadFile,
       "trace 2 (KEV IPZ): the file ends inside data record 1, after 1 samples"},
      {cut(good.size() - 18 - 8), Outcome::kBadFile,  // inside the end-of-trace record
       "trace 2 (KEV IPZ): the file ends after 3 samples, before the end of the trace"},
      {word(secondData + 2, RetrvBuilder::I(-4)), Outcome::kBadFile,
       "trace 2 (KEV IPZ): data record 1 holds -4 samples; a record holds 0 to 3072"},
      {word(secondData + 2, RetrvBuilder::I(3073)), Outcome::kBadFile,
       "data record 1 holds 3073 samples"},
      {word(secondHeader + 2 + 4 * 18, RetrvBuilder::I(31)), Outcome::kBadFile,
       "trace 2 (KEV IPZ): pole count 31 is outside 0 to 30"},
      {word(secondHeader + 2 + 4 * 16, RetrvBuilder::R(0)), Outcome::kBadTrace,
       "trace 2 (KEV IPZ): sampling rate 0 samples a second is not a positive number"},
      {word(secondHeader + 2 + 4 * 16, RetrvBuilder::R(-20)), Outcome::kBadTrace,
       "sampling rate -20 samples"},
      {word(secondFirstSample, RetrvBuilder::R(std::numeric_limits<float>::quiet_NaN())),
       Outcome::kBadFile, "trace 2 (KEV IPZ): sample 1 (nan) is not a finite number"},
      {word(secondHeader + 2 + 4 * 8, RetrvBuilder::R(std::numeric_limits<float>::infinity())),
       Outcome::kBadTrace, "trace 2 (KEV IPZ): latitude inf is not a finite number"},
      {word(secondHeader + 2, RetrvBuilder::I('1') | 0x20202000u), Outcome::kBadTrace,
       "trace 2 (1EV IPZ): station code \"1EV\" does not begin with a letter"},
  };
  for (const Case& c : cases) {
    RetrvReader reader(c.bytes, "RETRV.IPZ");
    RetrvTrace t;
    Status s;
    // The damage lies in the second trace, so the first must still read whole.
    ASSERT_EQ(reader.ReadTrace(t, s), Outcome::kTrace) << c.message;
    EXPECT_EQ(reader.ReadTrace(t, s), c.outcome) << c.message;
    EXPECT_EQ(s.message().rfind("RETRV.IPZ, trace 2 (", 0), 0u) << s.message();
    EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
    if (c.outcome == Outcome::kBadTrace) {
      // After kBadTrace the reader has passed over the rest of the damaged trace, so the next call
      // meets the END record. With kBadFile no further call is made.
      EXPECT_EQ(reader.ReadTrace(t, s), Outcome::kEnd);
    }
  }
}

TEST(RetrvReader, ATraceBeyondTheStoreIsReadPastWhole) {
  RetrvBuilder b;
  // Five records of 3072, the most a record may hold, pass the store of 15000 samples; four would
  // give 12288 and fit.
  std::vector<std::vector<float>> records(5, std::vector<float>(3072, 1.0f));  // 15360 samples
  b.Trace({}, records);
  b.Trace({}, {{1, 2}});
  b.End();
  RetrvReader reader(b.bytes, "R.LPZ");
  RetrvTrace t;
  Status s;
  EXPECT_EQ(reader.ReadTrace(t, s), Outcome::kTooLong);
  EXPECT_NE(s.message().find("exceeds array size (15000)"), std::string::npos);
  // The samples that did not fit were read past, so this call starts at the second header.
  EXPECT_EQ(reader.ReadTrace(t, s), Outcome::kTrace);
}

// The small file through the writer of the .DSN and read back as the
// interpolation program reads it.
TEST(RetrvReader, ATraceGoesToTheDsnFileAndReadsBack) {
  RetrvReader reader(TwoTraces().bytes, "RETRV.LPZ");
  RetrvTrace lp, bb;
  Status s;
  ASSERT_EQ(reader.ReadTrace(lp, s), Outcome::kTrace);
  ASSERT_EQ(reader.ReadTrace(bb, s), Outcome::kTrace);
  std::string text;
  DsnTrace record;
  bool julian = false;
  ASSERT_TRUE(BuildDsnTrace(lp, {2, 40}, 4, record, julian).ok());
  ASSERT_TRUE(FormatDsnTrace(record, "lp", text).ok());
  ASSERT_TRUE(BuildDsnTrace(bb, {1, 3}, 4, record, julian).ok());
  // FormatDsnTrace adds to the text, which is how one string comes to hold both traces.
  ASSERT_TRUE(FormatDsnTrace(record, "bb", text).ok());
  DsnFile file;
  ASSERT_TRUE(ReadDsnFile(files::SplitLines(text), "RETRV.DSN", file).ok());
  ASSERT_EQ(file.Traces.size(), 2u);
  const DsnTrace& a = file.Traces[0];
  EXPECT_EQ(a.Station, "anmo");
  EXPECT_EQ(a.Component, "lpz");
  EXPECT_EQ(a.TypeCode, 4);
  // Day 63 of 2010 is 31 + 28 + 4, the 4th of March.
  EXPECT_EQ(a.Date, " 2010 3 4");
  EXPECT_EQ(a.Minute, 45);
  EXPECT_FLOAT_EQ(a.Second, 9.5f);  // the window starts at sample 2
  // Window 2 to 40 counts from 1 and includes both ends, so it is indexes 1 to 39, or 39 samples.
  EXPECT_EQ(a.Samples, std::vector<float>(lp.Samples.begin() + 1, lp.Samples.begin() + 40));
  EXPECT_EQ(a.Poles.size(), 10u);
  EXPECT_EQ(a.Zeros[2], (std::complex<float>{-2, 0}));
  // The long-period trace is normalised at 0.04 Hz and the broadband one below at 1 Hz. The gain
  // is the reciprocal of the modulus there, so their product is 1.
  const Complex h = ResponseAtFrequency(0.04f, 1, lp.Header.Zeros, lp.Header.Poles);
  EXPECT_NEAR(a.NormalisedGain, 1 / ComplexModulus(h), 1e-4 / ComplexModulus(h));
  EXPECT_NEAR(a.ResponseModulus, 477.2 * ComplexModulus(h), 1e-4 * a.ResponseModulus);
  const DsnTrace& b = file.Traces[1];
  EXPECT_EQ(b.Component, "bbz");
  // Both traces were built with the same argument 4, yet the broadband one gets type code 7 and
  // its component IPZ becomes bbz.
  EXPECT_EQ(b.TypeCode, 7);
  EXPECT_FLOAT_EQ(b.SampleInterval, 0.05f);
  EXPECT_NEAR(b.ResponseModulus,
              47720 * ComplexModulus(ResponseAtFrequency(1, 1, bb.Header.Zeros, bb.Header.Poles)),
              1);
}

}  // namespace
}  // namespace krv
