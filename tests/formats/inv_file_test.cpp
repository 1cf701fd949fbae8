/*
 * Checks the INV reader and writer: which columns give which field, where a response block ends
 * and the samples begin, and which damage is refused at which line. Several tests start from
 * Fixture, two seismograms at known line numbers, and edit it before reading or writing. A failed
 * read or write must leave the caller's file or text as it was; seismograms read before a fault
 * are handed over in the notes instead.
 */
#include "formats/inv_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "formats/format_text.h"

namespace krv {
namespace {

using test::Cols;
using test::Overwrite;

const std::string kHeader = "1003042239265-2223 -6833114 chile";
// A WWSSN P seismogram of 13 samples without a response block, then a GDSN
// one of 7 samples with a PZ block of 3 zeros and 5 poles.
const std::string kWwssn =
    "st011 1   63.70  231.09    1500  617.34  1.0    9   13   10205  0.50 10.00  0.00  0.00   ";
// Columns 87-89 hold the keyword PZ, columns 50-54 the sample count 7. The tests overwrite these
// places, so the width of every field in this text matters.
const std::string kGdsn =
    "st021 4   32.49    8.59       1  377.75  1.0    4    7       7  0.50 10.00  0.00  0.00PZ ";
// The first line gives 3 zeros, 5 poles and the gain. Eight complex values are 16 numbers, here on
// lines of 6, 6 and 4.
const std::vector<std::string> kPzBlock = {
    " 3  5  8.3161E-01",
    "  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00  0.000E+00",
    " -3.770E-01  1.830E-01 -3.770E-01 -1.830E-01 -6.540E-01  0.000E+00",
    " -6.280E-02  0.000E+00 -2.140E-01  0.000E+00",
};

// The tests rely on these line numbers: 1 is the event line, 2 the station line of st01, 3-5 its
// samples, 6 the station line of st02, 7-10 its PZ block, 11-12 its samples. Inserting a line here
// shifts the numbers expected in the refusal messages.
std::vector<std::string> Fixture() {
  std::vector<std::string> lines = {kHeader,           kWwssn, " 1 2 3 4 5 6",
                                    " 7 8 9 10 11 12", " 13",  kGdsn};
  lines.insert(lines.end(), kPzBlock.begin(), kPzBlock.end());
  // Samples are separated by blanks, not held in columns, and may be written with or without an
  // exponent.
  lines.push_back(" -1.5 2.5E+02 3 4 5 6");
  lines.push_back(" 7");
  return lines;
}

// ASSERT cannot be used in a function that returns a value, so a failed read is reported and the
// file is returned as the reader left it.
InvFile Read(const std::vector<std::string>& lines) {
  InvFile file;
  const Status s = ReadInvFile(lines, "F.INV", file);
  EXPECT_TRUE(s.ok()) << s.message();
  return file;
}

TEST(InvFile, ReadsStationLinesByTheirColumnsAndKeepsTheResponseBlockAsText) {
  InvFile file;
  InvReadNotes notes;
  // A limit of 0 does not stop the reading: both seismograms come back and MoreTraces stays false.
  ASSERT_TRUE(ReadInvFile(Fixture(), "F.INV", file, 0, &notes).ok());
  EXPECT_EQ(file.Header, kHeader);
  ASSERT_EQ(file.Traces.size(), 2u);
  // Line numbers count from 1, as in the messages.
  EXPECT_EQ(notes.StationLines, (std::vector<int>{2, 6}));
  EXPECT_FALSE(notes.MoreTraces);

  const InvTrace& p = file.Traces[0];
  EXPECT_EQ(p.Station, "st01");
  EXPECT_EQ(p.PhaseCode, Phase::P);
  EXPECT_EQ(p.Motion, 0);
  EXPECT_FALSE(p.ExternalResponse);
  EXPECT_EQ(p.Instrument, 1);
  EXPECT_FLOAT_EQ(p.Distance, 63.70f);
  EXPECT_FLOAT_EQ(p.Azimuth, 231.09f);
  EXPECT_FLOAT_EQ(p.Gain, 1500);
  EXPECT_FLOAT_EQ(p.StartTime, 617.34f);
  EXPECT_FLOAT_EQ(p.Weight, 1.0f);
  EXPECT_EQ(p.PickSample, 9);
  EXPECT_FLOAT_EQ(p.Peak, 10205);
  EXPECT_FLOAT_EQ(p.SampleInterval, 0.5f);
  EXPECT_FLOAT_EQ(p.PredictedArrival, 10.0f);
  EXPECT_EQ(p.Keyword, "");
  EXPECT_TRUE(p.ResponseLines.empty());
  ASSERT_EQ(p.Samples.size(), 13u);
  EXPECT_FLOAT_EQ(p.Samples[12], 13);

  const InvTrace& g = file.Traces[1];
  EXPECT_EQ(g.Instrument, 4);
  EXPECT_EQ(g.Keyword, "PZ");
  EXPECT_EQ(g.ResponseLines, kPzBlock);
  EXPECT_EQ(g.Samples, (std::vector<float>{-1.5f, 250, 3, 4, 5, 6, 7}));
}

// Column 6 joins two things, and the cases fit twice the motion code plus 1 for an external
// response: "1" puts XF in force with motion 0, "2" gives motion 1, "4" gives motion 2.
TEST(InvFile, TakesTheKeywordInForceAndThePhaseDataType) {
  struct Case {
    int phase, instrument;
    const char* digit;    // column 6
    const char* keyword;  // columns 87-89
    // A blank keyword stands for PZ with instruments 4 and 5 and for no block with 1 and 2. A
    // given keyword is raised to upper case and loses its trailing blank.
    const char* inForce;
    std::optional<Pdt> pdt;
    int motion;
  };
  const Case cases[] = {
      {1, 5, " ", "   ", "PZ", Pdt::GDSP, 0},  {2, 2, " ", "   ", "", Pdt::WWLS, 0},
      {1, 4, "1", "   ", "XF", Pdt::GDLP, 0},  {2, 4, "2", "   ", "PZ", Pdt::GDLS, 1},
      {2, 3, "4", "pza", "PZA", Pdt::WWSP, 2}, {1, 7, " ", "RL ", "RL", Pdt::GDBP, 0},
      {1, 1, " ", "   ", "", Pdt::WWLP, 0},
  };
  for (const Case& c : cases) {
    // Phase, digit and instrument are one character each and together fill columns 5-7.
    std::string line =
        Overwrite(kWwssn, 5, std::to_string(c.phase) + c.digit + std::to_string(c.instrument));
    line = Overwrite(line, 87, c.keyword);
    InvTrace t;
    ASSERT_TRUE(ParseInvSeismogramLine(line, {"F", 1}, t).ok()) << line;
    EXPECT_EQ(t.Keyword, c.inForce) << line;
    EXPECT_EQ(t.Motion, c.motion) << line;
    // Phase and instrument decide the type together: instrument 4 gives GDLP for P and GDLS for
    // SH.
    EXPECT_EQ(InvTracePdt(t.PhaseCode, t.Instrument), c.pdt) << line;
  }
  // Instrument 6 and a phase that is neither P nor SH have no type, and the answer is nullopt
  // rather than a near match.
  EXPECT_EQ(InvTracePdt(Phase::P, 6), std::nullopt);
  EXPECT_EQ(InvTracePdt(Phase{}, 1), std::nullopt);
  EXPECT_FLOAT_EQ(InvDefaultDt(Pdt::GDBP), 0.1f);
  EXPECT_FLOAT_EQ(InvDefaultDt(Pdt::GDLS), 0.5f);
}

// Each block's lines, then the samples that follow it.
TEST(InvFile, FindsTheEndOfEveryKindOfResponseBlock) {
  struct Case {
    const char* name;
    // The first character goes to column 6, the other three to columns 87-89.
    const char* digitAndKeyword;  // column 6 and columns 87-89
    std::vector<std::string> block;
    std::vector<std::string> samples;
    // Differs from the block given only where its last line also carries samples; the part kept
    // then ends with the block's last value.
    std::vector<std::string> blockKept;
  };
  // The parameter line holds interval, scale and count. The count of 0 is what calls for the 256
  // values put on the next line.
  std::vector<std::string> ts = {"0.05 1.0 0"};
  std::string tsValues;
  for (int k = 0; k < 256; ++k) tsValues += " 0.5";
  ts.push_back(tsValues);
  // In the first case one zero and one pole need four numbers, " 0 0 -1 0". The 9 and 8 left on
  // that line are the first two samples, and the next line brings the other five.
  const Case cases[] = {
      {"last values share a line with samples",
       " PZ ",
       {" 1 1 2.0", " 0 0 -1 0 9 8"},
       {" 7 6 5 4 3"},
       {" 1 1 2.0", " 0 0 -1 0"}},
      // The parameter line of an external reference may start with a letter.
      {"XF", "1   ", {"C:\\RESP\\ANMO.RSP 3"}, {" 9 8 7 6 5 4 3"}, {"C:\\RESP\\ANMO.RSP 3"}},
      {"MU chain",
       " MU ",
       {"PZ 1.0 1.0", " 1,1,2.0", " 0 0", " -1 0", "CO", " 15 0.7 100 0.7 15", "END"},
       {" 9 8 7 6 5 4 3"},
       {"PZ 1.0 1.0", " 1,1,2.0", " 0 0", " -1 0", "CO", " 15 0.7 100 0.7 15", "END"}},
      {"TS of count 0 takes 256 values", " TS ", ts, {" 9 8 7 6 5 4 3"}, ts},
      {"RL",
       " RL ",
       {" 2 0.1 1.0 1.0", " 1 0 1 90"},
       {" 9 8 7 6 5 4 3"},
       {" 2 0.1 1.0 1.0", " 1 0 1 90"}},
  };
  for (const Case& c : cases) {
    std::string line = Overwrite(Overwrite(kGdsn, 6, std::string(1, c.digitAndKeyword[0])), 87,
                                 std::string(c.digitAndKeyword + 1));
    std::vector<std::string> lines = {kHeader, line};
    lines.insert(lines.end(), c.block.begin(), c.block.end());
    lines.insert(lines.end(), c.samples.begin(), c.samples.end());
    const InvFile file = Read(lines);
    ASSERT_EQ(file.Traces.size(), 1u) << c.name;
    EXPECT_EQ(file.Traces[0].ResponseLines, c.blockKept) << c.name;
    // Each case has seven samples ending in 3. A block ended too late would swallow samples and
    // leave fewer than the station line asks for; one ended too early would put response values
    // among them.
    EXPECT_EQ(file.Traces[0].Samples.size(), 7u) << c.name;
    EXPECT_FLOAT_EQ(file.Traces[0].Samples.back(), 3.0f) << c.name;
  }
}

TEST(InvFile, RefusesDamageNamingTheLineAndTheFault) {
  using Edit = std::function<void(std::vector<std::string>&)>;
  struct Case {
    Edit edit;
    const char* message;
  };
  const auto at = [](int line, int column, const std::string& text) {
    // The captures are copies because the edit runs later, in the loop, when the string made for
    // the argument is gone.
    return [=](std::vector<std::string>& l) {
      l[static_cast<std::size_t>(line - 1)] =
          Overwrite(l[static_cast<std::size_t>(line - 1)], column, text);
    };
  };
  const Case cases[] = {
      {at(2, 24, "       0"), "F.INV line 2: gain 0 cannot scale the samples"},
      {at(2, 7, "6"), "F.INV line 2: instrument code 6 has no phase-data type"},
      {at(2, 7, "9"), "F.INV line 2: instrument code 9 is outside 1-7"},
      {at(2, 5, "3"), "F.INV line 2: phase 3 is neither 1 (P) nor 2 (SH)"},
      {at(2, 6, "6"), "F.INV line 2: motion code 3 is none of"},
      {at(2, 63, " -0.50"), "F.INV line 2: sample interval -0.5 cannot be used"},
      {at(2, 50, "   -1"), "F.INV line 2: sample count -1 is below 0"},
      {at(2, 45, "   14"), "F.INV line 2: pick sample 14 lies beyond the 13 samples"},
      {at(2, 50, "666E6"), "F.INV line 2: sample count 666000000 is more than the 99999"},
      {at(2, 24, "1E+39   "), "F.INV line 2: gain 1E+39 is not a finite single-precision number"},
      {[](std::vector<std::string>& l) { l[1].resize(60); },
       "F.INV line 2: the station line ends at column 60, before the sample interval"},
      {at(3, 1, " 1 1.0E+39"),
       "F.INV line 3: seismogram 1 (st01): sample 2 1.0E+39 is not a finite single-precision"},
      {at(4, 1, " 7 x"), "F.INV line 4: seismogram 1 (st01): sample 8 \"x\" is not a number"},
      {at(2, 50, "   14"),
       "F.INV line 6: seismogram 1 (st01): a station line comes after 13 of 14 samples"},
      {at(6, 87, "PZC"), "F.INV line 6: seismogram 2 (st02): Response type PZC not defined"},
      {at(7, 1, " -3"), "F.INV line 7: seismogram 2 (st02): count -3 of the PZ block is below 0"},
      {at(6, 50, "   99"),
       "F.INV line 12: seismogram 2 (st02): the file ends after 7 of 99 samples"},
      // A block missing: the next seismogram is not taken for its parameter line.
      {[](std::vector<std::string>& l) {
         l[1] = Overwrite(l[1], 87, "CO ");
         l.erase(l.begin() + 2, l.begin() + 5);
       },
       "F.INV line 3: seismogram 1 (st01): a station line stands where the parameter line of "
       "the CO block belongs"},
      {[](std::vector<std::string>& l) { l[0] = kWwssn; },
       "F.INV line 1: a station line stands where the event line belongs"},
      {[](std::vector<std::string>& l) { l.clear(); }, "F.INV: the file is empty"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Fixture();
    c.edit(lines);
    InvFile file;
    // A marker put in before the read: a refusal must not replace what the caller's file already
    // holds.
    file.Header = "kept";
    const Status s = ReadInvFile(lines, "F.INV", file);
    // The message must begin with the file and line; the rest may run on after the wanted text.
    EXPECT_TRUE(test::StartsWith(s.message(), c.message))
        << s.message() << "\n  wanted " << c.message;
    EXPECT_EQ(file.Header, "kept");
  }
}

// Each field is the number at its start, 0 where none starts it; the peak
// amplitude, which nothing uses, is never refused.
TEST(InvFile, ReadsEachFieldAsTheNumberAtItsStart) {
  struct Case {
    int column;
    const char* text;
    // A pointer to member lets one table check different fields of the trace.
    float InvTrace::*field;
    float expected;
  };
  // "   6x.70" gives 6 because reading stops at the x, and "******" gives 0 because no number
  // starts there. The peak "9.99E+99" is too large for single precision and becomes 0, while a
  // gain of that kind is refused.
  const Case cases[] = {
      {55, "********", &InvTrace::Peak, 0},          {55, "  10205a", &InvTrace::Peak, 10205},
      {55, "9.99E+99", &InvTrace::Peak, 0},          {8, "   6x.70", &InvTrace::Distance, 6},
      {16, "231.09 x", &InvTrace::Azimuth, 231.09f}, {24, "1500****", &InvTrace::Gain, 1500},
      {63, "******", &InvTrace::SampleInterval, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Fixture();
    lines[1] = Overwrite(lines[1], c.column, c.text);
    InvFile file;
    const Status s = ReadInvFile(lines, "F.INV", file);
    ASSERT_TRUE(s.ok()) << c.text << ": " << s.message();
    EXPECT_FLOAT_EQ(file.Traces.at(0).*c.field, c.expected) << c.text;
    // A spoilt field must not disturb the fields beside it, above all the count, so all 13 samples
    // still follow.
    EXPECT_EQ(file.Traces.at(0).Samples.size(), 13u) << c.text;
  }
}

// A file cut after any line reads only when the cut falls at the end of a
// seismogram; otherwise the refusal names the last line there is.
TEST(InvFile, CutFilesAreRefusedAtTheirLastLine) {
  const std::vector<std::string> whole = test::FileLines(test::CasePath("krvtest.inv"));
  InvFile file;
  InvReadNotes notes;
  ASSERT_TRUE(ReadInvFile(whole, "KRVTEST.INV", file, 0, &notes).ok());
  ASSERT_EQ(file.Traces.size(), 20u);
  // ends[k] is the number of lines up to the end of the k-th seismogram. For the two seismograms
  // of Fixture it would be 1, 5 and 12.
  std::vector<std::size_t> ends = {1};  // the event line alone
  // Each seismogram ends on the line before the next station line. The first station line is left
  // out because the line before it is the event line, already entered.
  for (std::size_t k = 1; k < notes.StationLines.size(); ++k) {
    ends.push_back(static_cast<std::size_t>(notes.StationLines[k] - 1));
  }
  ends.push_back(whole.size());
  // Index of the next end to be met. At a cut that falls on an end it equals the number of whole
  // seismograms; once that end is passed it is one more, hence the complete - 1 below.
  std::size_t complete = 0;
  for (std::size_t cut = 1; cut <= whole.size(); ++cut) {
    const std::vector<std::string> part(whole.begin(), whole.begin() + static_cast<long>(cut));
    InvFile read;
    InvReadNotes cutNotes;
    const Status s = ReadInvFile(part, "KRVTEST.INV", read, 0, &cutNotes);
    // The index is tested first, as it reaches ends.size() once the last end has been met.
    if (complete < ends.size() && ends[complete] == cut) {
      ASSERT_TRUE(s.ok()) << "cut after line " << cut << ": " << s.message();
      EXPECT_EQ(read.Traces.size(), complete);
      ++complete;
    } else {
      ASSERT_TRUE(test::StartsWith(s.message(), "KRVTEST.INV line " + std::to_string(cut) + ": "))
          << "cut after line " << cut << ": " << s.message();
      // The seismograms before the cut read whole, for a plot to show.
      ASSERT_EQ(cutNotes.ReadBeforeFault.size(), complete - 1) << "cut after line " << cut;
      // With a cut inside the second seismogram, complete is 2: one seismogram was read whole, and
      // it must equal Traces[0]. Inside the first there is none to compare.
      if (complete > 1) {
        EXPECT_EQ(cutNotes.ReadBeforeFault.back(), file.Traces[complete - 2]);
      }
    }
  }
  // An end that was never met would leave the index behind, so this shows that every seismogram
  // end was tried.
  EXPECT_EQ(complete, ends.size());
}

TEST(InvFile, StopsAfterTheLimitAndTellsWhetherMoreFollowed) {
  // One file exactly at the limit and one just past it: both give 50 seismograms, and only the
  // notes tell them apart.
  for (const int count : {50, 51}) {
    std::vector<std::string> lines = {kHeader};
    for (int k = 0; k < count; ++k) {
      lines.insert(lines.end(), {kWwssn, " 1 2 3 4 5 6 7 8 9 10 11 12 13"});
    }
    InvFile file;
    InvReadNotes notes;
    ASSERT_TRUE(ReadInvFile(lines, "F.INV", file, kMaxInvSeismograms, &notes).ok());
    EXPECT_EQ(file.Traces.size(), 50u);
    EXPECT_EQ(notes.MoreTraces, count > 50);
  }
}

TEST(InvFile, WritesTheLayoutOfTheDataFile) {
  InvFile file = Read(Fixture());
  InvTrace& p = file.Traces[0];
  p.Motion = 1;
  p.SampleInterval = 0.025f;
  // A minus sign costs a digit: the number keeps its ten characters as -.1235E+00, with four
  // digits where a positive one has five.
  p.Samples[1] = -0.12345f;
  std::string text;
  ASSERT_TRUE(WriteInvFile(file, 6, text).ok());
  const std::vector<std::string> lines = test::Lines(text);
  // One event line, then 1 + 3 lines for the first seismogram and 1 + 4 + 2 for the second.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], kHeader);
  EXPECT_EQ(lines[1].size(), 89u);
  EXPECT_EQ(Cols(lines[1], 1, 7), "st01121");   // velocity: 2 in column 6
  EXPECT_EQ(Cols(lines[1], 63, 68), " 0.025");  // not 0.03 s
  EXPECT_EQ(Cols(lines[1], 87, 89), "   ");
  // 13 samples: lines of 6, 6 and 1, a blank and ten characters each.
  EXPECT_EQ(lines[2], " 1.0000E+00 -.1235E+00 3.0000E+00 4.0000E+00 5.0000E+00 6.0000E+00");
  EXPECT_EQ(lines[3].size(), 66u);
  EXPECT_EQ(lines[4], " 1.3000E+01");
  EXPECT_EQ(Cols(lines[5], 87, 89), "PZ ");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 10), kPzBlock);

  const InvFile back = Read(lines);
  EXPECT_FLOAT_EQ(back.Traces[0].SampleInterval, 0.025f);
  EXPECT_EQ(back.Traces[0].Motion, 1);
  std::string eight;
  ASSERT_TRUE(WriteInvFile(back, 8, eight).ok());
  // Eight samples of eleven characters each. The number of samples on a line is the caller's
  // choice and makes no difference to the reader.
  EXPECT_EQ(test::Lines(eight)[2].size(), 88u);
  // Compared with back and not with file, whose sample of -0.12345 was already rounded by the
  // first writing.
  EXPECT_EQ(Read(test::Lines(eight)), back);
}

TEST(InvFile, MakesAGainWholeKeepingTheGroundMotion) {
  InvTrace t = Read(Fixture()).Traces[0];
  // Rounding 0.3 would give 0, which cannot scale the samples, so the gain becomes 1 and samples
  // and peak are multiplied by 1 / 0.3.
  t.Gain = 0.3f;
  t.Peak = 7;
  std::string text;
  const Status refused = WriteInvTrace(t, 6, "st01", text);
  EXPECT_TRUE(test::StartsWith(refused.message(), "st01: gain 0.3 is not whole"))
      << refused.message();
  const InvTrace before = t;
  ASSERT_TRUE(MakeGainWhole(t).ok());
  EXPECT_EQ(t.Gain, 1.0f);
  for (std::size_t k = 0; k < t.Samples.size(); ++k) {
    // Ground motion is sample divided by gain, and that quotient has to survive. The tolerance is
    // relative; it works here because none of the samples is 0.
    EXPECT_NEAR(t.Samples[k] / t.Gain, before.Samples[k] / before.Gain,
                1e-6 * std::fabs(before.Samples[k] / before.Gain));
  }
  EXPECT_NEAR(t.Peak, 7 / 0.3, 1e-4);
  EXPECT_TRUE(WriteInvTrace(t, 6, "st01", text).ok());

  t.Gain = 1234.6f;
  ASSERT_TRUE(MakeGainWhole(t).ok());
  // Above 1 the gain goes to the nearest whole number, 1235 for 1234.6.
  EXPECT_EQ(t.Gain, 1235.0f);
  t.Gain = 0;
  // With a gain of 0 there is no ground motion to keep, so the call reports failure.
  EXPECT_FALSE(MakeGainWhole(t).ok());
}

TEST(InvFile, RefusesToWriteWhatWouldNotReadBack) {
  const InvFile good = Read(Fixture());
  struct Case {
    std::function<void(InvFile&)> edit;
    const char* message;
  };
  const Case cases[] = {
      {[](InvFile& f) { f.Traces[0].Station = "1abc"; },
       "station code \"1abc\" must begin with a letter"},
      {[](InvFile& f) { f.Traces[0].Station = "abcde"; },
       "station code \"abcde\" does not fit in columns 1-4"},
      {[](InvFile& f) { f.Traces[0].Peak = 1e9f; },
       "peak amplitude 1E+09 does not fit in columns 55-62"},
      {[](InvFile& f) { f.Traces[0].Instrument = 6; }, "instrument code 6 has no phase-data type"},
      {[](InvFile& f) { f.Traces[1].ResponseLines.pop_back(); },
       "the response lines are not one whole PZ block"},
      {[](InvFile& f) { f.Traces[1].ResponseLines.push_back(" 1"); },
       "the response lines are not one whole PZ block"},
      // A GDSN seismogram without a keyword is read with a PZ block.
      {[](InvFile& f) {
         f.Traces[1].Keyword = "";
         f.Traces[1].ResponseLines.clear();
       },
       "the response lines are not one whole PZ block"},
      {[](InvFile& f) { f.Header = kWwssn; },
       "event line \"st011 1   63.70  231...\" would be read"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one edit cannot cause the refusal expected of the next.
    InvFile f = good;
    c.edit(f);
    std::string text = "untouched";
    const Status s = WriteInvFile(f, 6, text);
    EXPECT_NE(s.message().find(c.message), std::string::npos)
        << s.message() << "\n  wanted " << c.message;
    // Some cases spoil only the second seismogram, after the event line and the first have passed.
    // Nothing of those may reach the text either.
    EXPECT_EQ(text, "untouched");
  }
}

}  // namespace
}  // namespace krv
