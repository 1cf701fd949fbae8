// The .sum and KRVFPS.HDR texts, and the dialogue that writes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/helpers.h"
#include "parameters/men2_fixture.h"
#include "parameters/summary_text.h"
#include "platform/files.h"

namespace krv {
namespace {

using testing::Men2Fixture;
using testing::SetSeismogram;

const ClockReading kNow{"01-02-2026", "12:00:00", 43200};

// One source 40/55/70 at 15 km, two seismograms, one crust layer, no water.
void SetCase(ChainCommon& c) {
  ApplyCommonDefaults(c);
  c.data.IoPrefix = "quake";
  c.data.InvHeader = "900614 740562 1176 12190 18 ab";
  SetSeismogram(c, 1, Pdt::WWLP, 10);
  SetSeismogram(c, 2, Pdt::WWLS, 200);
  c.seis(1).ResidualVariance = 1e-9f;
  c.seis(1).TStar = 1;
  c.seis(1).Magnification = 3000;
  c.pdt(1).PdtPresent = true;
  c.pdt(2).PdtPresent = true;
  c.inversion.VarianceScale = 1e8f;
  c.inversion.WeightedVariance = 2e-9f;
  c.inversion.DataVariance = 0;
  Source& s = c.sources(1);
  s.SourceParams(1) = static_cast<float>(FnRad(40));
  s.SourceParams(2) = static_cast<float>(FnRad(55));
  s.SourceParams(3) = static_cast<float>(FnRad(70));
  s.SourceParams(4) = 15;
  s.Moment = 3.456e18f;
  s.MomentError = 1e17f;
  s.MechanismErrors(1) = 1;
  s.MechanismErrors(2) = 1.5f;
  s.MechanismErrors(3) = 2;
  s.LocationErrors(1) = 0.25f;
  s.LocationErrors(4) = 3;  // the azimuth's, which line B once carried after the depth
  s.NTau = 8;
  for (int k = 1; k <= 8; ++k) s.Atau(k) = 1;
}

std::vector<std::string> Lines(const std::string& text) { return files::SplitLines(text); }

int IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == line) return static_cast<int>(i);
  }
  return -1;
}

TEST(Summary, SumTextOfOneSource) {
  ChainCommon c;
  SetCase(c);
  SummaryOutput out;
  ASSERT_TRUE(BuildSolutionSummary(c, kNow, out));
  const std::vector<std::string> lines = Lines(out.sum);
  EXPECT_EQ(lines[0], "Earthquake file: quake   01-02-2026   12:00:00");
  EXPECT_EQ(lines[3], "    900614 740562 1176 12190 18 ab");
  // One layer, no water: no "w" line, no "c" mark, no reverberation line.
  EXPECT_EQ(lines[7], "    0.00    6.50    3.70    2.80");
  EXPECT_EQ(lines[8], "");
  // The station lines run to column 106, unbroken.
  const int heading = IndexOf(lines, "-- Station Data --");
  ASSERT_GT(heading, 0);
  EXPECT_EQ(lines[static_cast<std::size_t>(heading + 2)],
            " 1ST11  1101WWLP  10  12   1  20.0  50.0  10.0  22.9  5.5  1.0 .100E+00 0.50 1.00  "
            "0.00  0.00    3000displ");
  EXPECT_EQ(lines[static_cast<std::size_t>(heading + 2)].size(), 106u);
  // A data variance of 0 gives an R/D of 0.
  EXPECT_GE(IndexOf(lines, "Total   2                 .200E+00 .000E+00   0.00"), 0);
  EXPECT_GE(IndexOf(lines, "Time  7h 40m 56.2s     Latitude  11.76  Longitude  121.9"), 0);
  // Eight elements fill one line, and an empty line follows.
  const int elements = IndexOf(lines, "Source function elements:  TAU =  1 NTAU =  8");
  ASSERT_GT(elements, 0);
  std::string eight;
  for (int k = 0; k < 8; ++k) eight += "   13(  0)";  // 12.5 per cent, rounded away from 0
  EXPECT_EQ(lines[static_cast<std::size_t>(elements + 1)], eight);
  EXPECT_EQ(lines[static_cast<std::size_t>(elements + 2)], "");
  // Errors are twice those stored; the azimuth offset is in degrees.
  EXPECT_GE(IndexOf(lines, "   40.00 ( 2.00)   55.00 ( 3.00)   70.00 ( 4.00)   15.00 ( 0.50)"), 0);
  EXPECT_GE(
      IndexOf(lines, " 3.456E+18 ( 2.000E+17)    0.00 ( 0.00)    0.00 ( 0.00)    0.00 ( 6.00)"), 0);
}

TEST(Summary, HeaderLinesCarryTheDepthErrorAfterTheDepth) {
  ChainCommon c;
  SetCase(c);
  SummaryOutput out;
  ASSERT_TRUE(BuildSolutionSummary(c, kNow, out));
  ASSERT_EQ(out.headerLines.size(), 3u);
  EXPECT_EQ(out.headerLines[0], "quake 01-02-2026   12:00:00");
  EXPECT_EQ(out.headerLines[1], "900614 740562 1176 12190 15 ab  34518  40 55  70");
  // Second plane 252/40; P 144/8, T 259/72, B 52/16, worked out by hand
  // from the fault normal and the slip vector.
  EXPECT_EQ(out.headerLines[2],
            "900614  7 40 56.2   11.76  121.90  15.0   0.5 0.0   034518200"
            "17  9.3  40   2 55  3  70   4 252  40 144   8 259  72  52  16"
            "  1  1  0  0  0  0  0 0.0 .200E+00   0");
}

TEST(Summary, TwoSourcesTensorModeAndNoDoubleCouple) {
  ChainCommon c;
  SetCase(c);
  c.inversion.SourceCount = 2;
  c.inversion.MomentTensorMode = true;
  c.data.InvHeader = "900614 740562 1176 12190 1812345 title";
  Source& second = c.sources(2);
  second.SourceParams(1) = -999;  // no double couple
  second.SourceParams(10) = 1;
  second.Moment = 3.0e18f;  // 300, not 299 from the single's binary value
  second.NTau = 1;
  second.Atau(1) = 1;
  SummaryOutput out;
  ASSERT_TRUE(BuildSolutionSummary(c, kNow, out));
  ASSERT_EQ(out.headerLines.size(), 5u);  // the prefix line before source 1 only
  const std::vector<std::string> lines = Lines(out.sum);
  EXPECT_GE(IndexOf(lines, "Best double couple:"), 0);
  EXPECT_GE(IndexOf(lines, "       N/A              N/A             N/A        20.00 ( 0.00)"), 0);
  EXPECT_GE(IndexOf(lines, "       40.00           55.00           70.00       15.00 ( 0.50)"), 0);
  EXPECT_GE(IndexOf(lines, " N/A ...(indeterminate double couple)...."), 0);
  EXPECT_GE(
      IndexOf(lines, "     Mnn          Mee          Mdd          Mne          Mnd          Med"),
      0);
  // Line A: 11 blanks for the angles, then the tensor; line B leaves the
  // mechanism out, so the counts follow the duration.
  EXPECT_EQ(out.headerLines[3],
            "900614 740562 1176 12190 2012345300"
            "18" +
                std::string(11, ' ') + " 0.00 0.00 1.00 0.00 0.00 0.00");
  const std::string& b = out.headerLines[4];
  EXPECT_EQ(b.substr(45, 4), " 1.2");  // the title's numbers: 12 over 10, then 345
  EXPECT_EQ(b.substr(49, 4), " 345");
  EXPECT_EQ(b.substr(53, 10), "30018  0-1");
  EXPECT_EQ(b.substr(63, 5), "  1.6");
  EXPECT_EQ(b.substr(68, 21), "  1  1  0  0  0  0  0");
}

TEST(Summary, AValueTooWideForItsFieldWritesNothing) {
  ChainCommon c;
  SetCase(c);
  c.seis(1).Magnification = 1e9f;
  SummaryOutput out;
  const Status s = BuildSolutionSummary(c, kNow, out);
  ASSERT_FALSE(s);
  EXPECT_NE(s.message().find("seismogram 1 (st11): magnification 1E+09 does not fit"),
            std::string::npos)
      << s.message();
  EXPECT_TRUE(out.sum.empty());
  EXPECT_EQ(MomentMantissa(3.456e18f).mantissa, 345);
  EXPECT_EQ(MomentMantissa(3.456e18f).exponent, 18);
  EXPECT_EQ(MomentMantissa(9.999e18f).mantissa, 999);
  EXPECT_EQ(MomentErrorMantissa(0).exponent, -1);
  EXPECT_EQ(MomentErrorMantissa(0).mantissa, 0);
}

// The dialogue in a folder of its own, since KRVFPS.HDR is written in the
// current directory.
struct InFolder {
  InFolder() : before(std::filesystem::current_path()) {
    folder = testing::TestFolder("krvmen2_sum");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
  }
  ~InFolder() {
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path before, folder;
};

TEST(Summary, DialogueWritesTheSumAndAppendsToTheHeaderFile) {
  InFolder here;
  Men2Fixture f;
  SetCase(*f.common);
  ASSERT_EQ(f.Key('a', "\r").next, ChainProgram::KrvMen1);
  std::string sum, hdr;
  ASSERT_TRUE(files::ReadText("quake.sum", sum));
  EXPECT_EQ(sum.rfind("Earthquake file: quake", 0), 0u);
  // Again: the .sum exists, so it is asked about; N asks for a name, Esc
  // ends without a word written. Then a name of its own gets ".sum".
  ASSERT_EQ(f.Key('a', "\rn\x1b").next, ChainProgram::KrvMen1);
  ASSERT_TRUE(files::ReadText("KRVFPS.HDR", hdr));
  EXPECT_EQ(Lines(hdr).size(), 3u);
  // The name is asked again on the row under the first question.
  f.Key('a', "\rn");
  int asked = 0;
  for (int r = 1; r <= f.common->config.TextRows; ++r) {
    if (f.Row(r).rfind("Enter file name (Esc to abort)->quake.sum", 0) == 0) asked = r;
  }
  ASSERT_GT(asked, 1);
  EXPECT_EQ(f.Text(asked - 1, 1, 41), "Enter file name (Esc to abort)  quake.sum");
  ASSERT_EQ(f.Key('a', "Other\r").next, ChainProgram::KrvMen1);
  EXPECT_TRUE(files::Exists("other.sum"));
  ASSERT_TRUE(files::ReadText("KRVFPS.HDR", hdr));
  EXPECT_EQ(Lines(hdr).size(), 6u);  // the file grows
}

}  // namespace
}  // namespace krv
