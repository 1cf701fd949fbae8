/*
 * Checks the parameter-file reader and writer against a stored good file, krvtest.prm, and the
 * two-layer layered.prm. Most tests load a good file as lines, overwrite a few columns and read
 * the result, so that a failure points at the edited field. Line and column numbers in the case
 * tables count from 1, as the messages do, while the vectors of lines are indexed from 0. The
 * writer starts from a PrmFile derived from the same good file and is held to exact text, exact
 * refusals and a read back.
 */
#include "formats/prm_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "formats/format_text.h"

namespace krv {
namespace {

using test::Cols;
using test::Overwrite;

std::vector<std::string> Krvtest() { return test::FileLines(test::CasePath("krvtest.prm")); }

// A failed read is reported with EXPECT because ASSERT needs a function that returns void. The
// caller gets a PrmFile even then, so the first test asserts the sizes of the lists before it
// indexes them.
PrmFile Read(const std::vector<std::string>& lines) {
  PrmFile file;
  const Status s = ReadPrmFile(lines, "K.PRM", file);
  EXPECT_TRUE(s.ok()) << s.message();
  return file;
}

TEST(PrmFile, ReadsEveryLineByItsColumns) {
  const PrmFile f = Read(Krvtest());
  EXPECT_EQ(f.PlotsPerScreen, 4);
  EXPECT_EQ(f.PositionFormat, 1);
  EXPECT_EQ(f.PrmHeader8, 1);
  EXPECT_FLOAT_EQ(f.Tau, 1.5f);
  EXPECT_TRUE(f.StfPositivity);
  EXPECT_TRUE(f.AmplitudeMatching);
  EXPECT_FALSE(f.TTestOn);
  EXPECT_FALSE(f.MomentTensorMode);
  EXPECT_EQ(f.Reverberations, 2);
  ASSERT_EQ(f.Pdts.size(), 7u);
  EXPECT_EQ(f.Pdts[2], (PrmPdt{1, 15, 12, 0.1f, 0.7f, 25000}));
  ASSERT_EQ(f.Layers.size(), 1u);
  EXPECT_EQ(f.Layers[0], (PrmLayer{0, 6.5f, 3.7f, 2.8f}));

  ASSERT_EQ(f.Stations.size(), 20u);
  const PrmStation& s = f.Stations[2];  // ST03  -1   21   21   80    7    1   0.50   4.00 ...
  EXPECT_EQ(s.Code, "ST03");
  EXPECT_TRUE(s.InUse);
  EXPECT_EQ(s.Po1, 21);
  EXPECT_EQ(s.WindowLength, 80);
  EXPECT_EQ(s.PlotIndex(1), 7);
  EXPECT_FLOAT_EQ(s.SeismogramWeight, 0.5f);
  EXPECT_FLOAT_EQ(s.TStar, 4.0f);
  EXPECT_FLOAT_EQ(s.Magnification, 3000);
  EXPECT_EQ(s.PhaseCode, 2);
  EXPECT_EQ(s.InstrumentCode, 1);

  ASSERT_EQ(f.Sources.size(), 1u);
  const PrmSource& src = f.Sources[0];
  EXPECT_FLOAT_EQ(src.SourceParams(1), 25);
  EXPECT_FLOAT_EQ(src.SourceParams(3), 90);
  EXPECT_FLOAT_EQ(src.SourceParams(4), 18);
  EXPECT_FLOAT_EQ(src.Moment, 2.5e18f);
  EXPECT_FLOAT_EQ(src.SourceParams(9), -0.8214f);  // Mee
  EXPECT_EQ(src.Atau, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
  EXPECT_FLOAT_EQ(src.AdjustmentMultipliers(4), 1);
  EXPECT_FLOAT_EQ(src.AdjustmentMultipliers(5), 0);
  EXPECT_FLOAT_EQ(src.StfMultiplier, 1);

  EXPECT_EQ(f.PrmTitle, "Synthetic thrust");
  EXPECT_TRUE(f.SphereLetters);
  EXPECT_EQ(f.StfPosition, 31);
  EXPECT_TRUE(f.SpherePlot(2));
  EXPECT_EQ(f.PlotLanguage, 2);
  EXPECT_FALSE(f.SeparatePens);
  EXPECT_EQ(f.SphereRadius(2), 30);
  EXPECT_FLOAT_EQ(f.LpTimeScale, 0.5f);
  EXPECT_FLOAT_EQ(f.FormatHeight2, 30);
}

// The reader's own rules, each shown by a small edit of a good file.
TEST(PrmFile, AppliesTheFormatsRules) {
  std::vector<std::string> lines = Krvtest();
  // Three PDT lines announced and given.
  lines[0] = Overwrite(lines[0], 57, "       3");
  lines.erase(lines.begin() + 8, lines.begin() + 12);
  // Line D ending after the STF multiplier leaves the tensor multipliers at 1.
  lines[33] = "  1.00  1.00  1.00  1.00  0.00  0.00  0.00  1.00";
  lines[10] = Overwrite(lines[10], 29, "    0");  // polarity 0
  // Polarity -1 is kept, while 0 and -2 both read as 1.
  lines[11] = Overwrite(lines[11], 29, "   -2");
  lines[12] = Overwrite(lines[12], 29, "   -1");
  lines[35] = Overwrite(lines[35], 34, " -3");  // separate pens, language 3
  // The sign is dropped here: -4 plots on a screen read as 4.
  lines[0] = Overwrite(lines[0], 1, "      -4");
  PrmFile f = Read(lines);
  EXPECT_EQ(f.Pdts.size(), 3u);
  EXPECT_EQ(f.Layers[0], (PrmLayer{0, 6.5f, 3.7f, 2.8f}));
  for (int k = 8; k <= 13; ++k) EXPECT_FLOAT_EQ(f.Sources[0].AdjustmentMultipliers(k), 1);
  EXPECT_EQ(f.Stations[0].Polarity, 1);
  EXPECT_EQ(f.Stations[1].Polarity, 1);
  EXPECT_EQ(f.Stations[2].Polarity, -1);
  EXPECT_TRUE(f.SeparatePens);
  EXPECT_EQ(f.PlotLanguage, 3);
  EXPECT_EQ(f.PlotsPerScreen, 4);
  // The eight fields already there, six columns wide, are multipliers 1 to 7 and the STF
  // multiplier. The six added ones are therefore multipliers 8 to 13, and the last, in columns
  // 79-84, reads 0.5 in place of the default 1.
  lines[33] += "  0.50  0.50  0.50  0.50  0.50  0.50";
  EXPECT_FLOAT_EQ(Read(lines).Sources[0].AdjustmentMultipliers(13), 0.5f);

  // One signed field carries two values: a minus sign asks for separate pens and the magnitude is
  // the language. So -4 gives pens and language 4, and 7 is brought down to 5.
  struct Language {
    const char* item;
    bool pens;
    int language;
  };
  // Language 0 reads back as 0, so that it survives writing.
  for (const Language& c :
       {Language{"  0", false, 0}, Language{"  7", false, 5}, Language{" -4", true, 4}}) {
    lines[35] = Overwrite(lines[35], 34, c.item);
    f = Read(lines);
    EXPECT_EQ(f.SeparatePens, c.pens) << c.item;
    EXPECT_EQ(f.PlotLanguage, c.language) << c.item;
  }

  std::vector<std::string> layered = test::FileLines(test::CasePath("layered.prm"));
  layered[1] = Overwrite(layered[1], 17, "    2.00");  // water depth
  layered[12] = Overwrite(layered[12], 1, "    3.00");
  layered[13] = Overwrite(layered[13], 1, "   18.00");
  // The depth is the water depth plus the thickness of layer 1, 2 + (18 - 3) = 17. Adding the top
  // of layer 2 as it stands would give 20.
  EXPECT_FLOAT_EQ(PrmSourceTopDepth(Read(layered)), 2 + 15);
}

TEST(PrmFile, RefusesDamageNamingTheLineAndTheFault) {
  struct Case {
    int line, column;
    const char* text;
    const char* message;
  };
  // The station count must fill its line alone, so "20 x" is refused, whereas a column field such
  // as "  3000ab" reads as 3000. The count cases sit one step outside a limit, for example 26
  // elements against 25.
  const Case cases[] = {
      {1, 57, "       8", "K.PRM line 1: PDT line count 8 is beyond 7"},
      {1, 57, "      -1", "K.PRM line 1: PDT line count -1 is below 1"},
      {1, 25, "       7", "K.PRM line 1: source count 7 is beyond 6"},
      {1, 25, "       0", "K.PRM line 1: source count 0 is below 1"},
      {1, 41, "       3", "K.PRM line 1: layer count 3 is beyond 2"},
      {2, 1, "    0.00", "K.PRM line 2: element duration 0 cannot be used"},
      {9, 30, "    0.00", "K.PRM line 9: default sample interval of GDLP 0 cannot be used"},
      {13, 9, "    0.00", "K.PRM line 13: layer 1 P velocity 0 cannot be used"},
      {13, 17, "   -0.10", "K.PRM line 13: layer 1 S velocity -0.1 cannot be used"},
      {13, 25, "   -1.00", "K.PRM line 13: layer 1 density -1 cannot be used"},
      {14, 1, "   51", "K.PRM line 14: station count 51 is beyond 50"},
      {14, 1, "   20 x", "K.PRM line 14: station count line holds \"20 x\", not a number"},
      {15, 85, "6", "K.PRM line 15: instrument code 6 names no phase-data type"},
      {15, 84, "3", "K.PRM line 15: phase code 3 is neither 1 (P) nor 2 (SH)"},
      {35, 121, "9.99999E+99",
       "K.PRM line 35: moment 9.99999E+99 is not a finite single-precision number"},
      {36, 1, "26", "K.PRM line 36: element count 26 is beyond 25"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Krvtest();
    std::string& line = lines[static_cast<std::size_t>(c.line - 1)];
    line = Overwrite(line, c.column, c.text);
    PrmFile file;
    file.PrmTitle = "kept";
    const Status s = ReadPrmFile(lines, "K.PRM", file);
    EXPECT_EQ(s.message(), c.message);
    EXPECT_EQ(file.PrmTitle, "kept");
  }
  std::vector<std::string> layered = test::FileLines(test::CasePath("layered.prm"));
  layered[13] = Overwrite(layered[13], 1, "   -1.00");
  PrmFile file;
  EXPECT_EQ(ReadPrmFile(layered, "L.PRM", file).message(),
            "L.PRM line 14: layer 2 top -1 lies above the top 0 of layer 1");
  // With no lines there is no line number to give, so the message names just the file.
  EXPECT_EQ(ReadPrmFile({}, "L.PRM", file).message(), "L.PRM: the file is empty");
}

// Each field is the number at its start, 0 where none starts it; only a
// number beyond single precision in a field that is used is refused.
TEST(PrmFile, ReadsEachFieldAsTheNumberAtItsStart) {
  struct Case {
    int line, column;
    const char* text;
    std::function<float(const PrmFile&)> field;
    float expected;
  };
  // The deduced return type drops the reference, so this returns a copy of the station, from which
  // the callers take one number at once.
  const auto station1 = [](const PrmFile& f) { return f.Stations.at(0); };
  const Case cases[] = {
      {1, 9, "     1 2", [](const PrmFile& f) { return float(f.PixelsPerSecond); }, 1},
      {15, 34, " 1.00 1", [&](const PrmFile& f) { return station1(f).SeismogramWeight; }, 1},
      {15, 75, "********", [&](const PrmFile& f) { return station1(f).Magnification; }, 0},
      {15, 75, "  3000ab", [&](const PrmFile& f) { return station1(f).Magnification; }, 3000},
      // Item 2 of the duration line is read and not used.
      {2, 9, "******", [](const PrmFile& f) { return f.WaterDepth; }, 0},
      {2, 9, "9.99E+99", [](const PrmFile& f) { return f.Tau; }, 1.5},
      // An amplitude line shorter than its count: the rest read 0.
      {37, 1, "  0.500  0.500              ",
       [](const PrmFile& f) { return f.Sources.at(0).Atau.at(1); }, 0.5},
      {37, 1, "  0.500  0.500              ",
       [](const PrmFile& f) { return f.Sources.at(0).Atau.at(3); }, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = Krvtest();
    std::string& line = lines[static_cast<std::size_t>(c.line - 1)];
    line = Overwrite(line, c.column, c.text);
    line.erase(line.find_last_not_of(' ') + 1);
    PrmFile file;
    const Status s = ReadPrmFile(lines, "K.PRM", file);
    ASSERT_TRUE(s.ok()) << c.text << ": " << s.message();
    EXPECT_EQ(file.Sources.at(0).Atau.size(), 4u);
    EXPECT_FLOAT_EQ(c.field(file), c.expected) << "line " << c.line << ": " << c.text;
  }
}

TEST(PrmFile, EveryCutFileIsRefusedAtItsLastLine) {
  const std::vector<std::string> whole = Krvtest();
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    const std::vector<std::string> part(whole.begin(), whole.begin() + static_cast<long>(cut));
    PrmFile file;
    const Status s = ReadPrmFile(part, "K.PRM", file);
    EXPECT_TRUE(test::StartsWith(
        s.message(), "K.PRM line " + std::to_string(cut) + ": the file ends before the "))
        << s.message();
  }
}

PrmFile TwoSourcesOneLayerThreeStations() {
  PrmFile f = Read(Krvtest());
  f.Stations.resize(3);
  f.Sources.push_back(f.Sources[0]);
  // The reference is taken after push_back, since growth of the vector would invalidate one taken
  // earlier.
  PrmSource& s = f.Sources[1];
  s.Atau = {0.333f, 0.333f, 0.334f};
  s.AdjustmentMultipliers(9) = -1;
  s.SourceParams(4) = 21.5f;
  f.PlotLanguage = 4;
  f.SeparatePens = true;
  return f;
}

TEST(PrmFile, WritesTheLayoutOfTheParameterFile) {
  const PrmFile f = TwoSourcesOneLayerThreeStations();
  std::string text;
  ASSERT_TRUE(WritePrmFile(f, text).ok());
  const std::vector<std::string> lines = test::Lines(text);
  // The sum is 5 opening lines, 7 PDT lines, 1 layer, the station count, 3 stations, 4 lines for
  // each of the 2 sources and 3 closing lines.
  ASSERT_EQ(lines.size(), 28u);
  // The eighth field is the PDT line count. It is written as 0 although seven PDT lines follow,
  // and the read back at the end of this test shows that the reader takes 0 as seven.
  EXPECT_EQ(lines[0], "       4       0       0       2       0       1       1       0       1");
  EXPECT_EQ(lines[1], "    1.50   18.00    0.00");  // the depth of source 1 again
  EXPECT_EQ(lines[5], "WWLP     1.00   50.00   60.00    0.50    1.00    3000");
  EXPECT_EQ(lines[13], "    3");
  EXPECT_EQ(
      lines[14],
      "ST01  -1   21   21   60   10    1   1.00   1.00   1.00    0    0    0    0    3000 11");
  EXPECT_EQ(lines[17].size(), 191u);
  EXPECT_EQ(Cols(lines[17], 71, 80), "0.0000E+00");
  EXPECT_EQ(Cols(lines[17], 121, 131), "2.50000E+18");
  EXPECT_EQ(lines[22], "3");
  EXPECT_EQ(lines[23], "  0.333  0.333  0.334");
  EXPECT_EQ(lines[24].size(), 84u);
  // Field 10 of the multiplier line is multiplier 9, because the STF multiplier takes field 8
  // between multipliers 7 and 8.
  EXPECT_EQ(Cols(lines[24], 55, 60), " -1.00");
  EXPECT_EQ(lines[25], "Synthetic thrust");
  EXPECT_EQ(lines[26], " -1 -1  0  1 31  0  0 -1  0 -1  0 -4");
  EXPECT_EQ(lines[27], " 125  90  30 125  90  30    2.50    0.50   35.00   30.00");
  // Equality after a round trip holds because the values fit the decimals of their columns, as
  // 0.333 does in an amplitude field. A value with more digits would come back rounded.
  EXPECT_EQ(Read(lines), f);
}

TEST(PrmFile, RefusesToWriteWhatWouldNotReadBack) {
  struct Case {
    std::function<void(PrmFile&)> edit;
    const char* message;
  };
  // Each edit would be lost or misread in the file. 1E+08 needs nine digits in eight columns,
  // polarity 0 would read back as 1, and a title with a line break would push the lines after it
  // down by one.
  const Case cases[] = {
      {[](PrmFile& f) { f.Stations[0].Magnification = 1e8f; },
       "parameter file, station 1 (ST01): magnification 1E+08 does not fit in columns 75-82"},
      {[](PrmFile& f) { f.Sources[0].AdjustmentMultipliers(1) = 1e6f; },
       "parameter file, multiplier line of source 1: strike multiplier 1E+06 does not fit in "
       "columns 1-6"},
      {[](PrmFile& f) { f.Stations[0].Polarity = 0; },
       "parameter file: station 1 (ST01): polarity 0 is neither 1 nor -1"},
      {[](PrmFile& f) { f.Sources.clear(); }, "parameter file: source count 0 is below 1"},
      {[](PrmFile& f) { f.Sources[0].Atau.resize(26); },
       "parameter file: element count of source 1 26 is beyond 25"},
      {[](PrmFile& f) { f.Tau = 0; }, "parameter file: element duration 0 cannot be used"},
      {[](PrmFile& f) { f.PrmTitle = "a\nb"; }, "parameter file: the title holds a line break"},
      {[](PrmFile& f) { f.Stations[0].Code = "ABCDE"; },
       "parameter file, station 1 (ABCDE): station code \"ABCDE\" does not fit in columns 1-4"},
  };
  for (const Case& c : cases) {
    PrmFile f = TwoSourcesOneLayerThreeStations();
    c.edit(f);
    // A refusal must leave the output string alone, so that a partly built file cannot be taken
    // for a whole one.
    std::string text = "untouched";
    EXPECT_EQ(WritePrmFile(f, text).message(), c.message);
    EXPECT_EQ(text, "untouched");
  }
}

TEST(PrmFile, MatchesStationsByCodeAndByTheDigitsWhenGiven) {
  PrmStation s;
  s.Code = "mte";
  s.PhaseCode = 2;
  s.InstrumentCode = 4;
  // Letter case and the trailing blank do not count, but a longer code such as MTEX is a different
  // station. Phase and instrument must agree when the station gives them; codes of 0, as set
  // below, match any digits asked for.
  EXPECT_TRUE(PrmStationMatches(s, "MTE ", 2, 4));
  EXPECT_FALSE(PrmStationMatches(s, "MTE ", 1, 4));
  EXPECT_FALSE(PrmStationMatches(s, "MTEX", 2, 4));
  s.PhaseCode = 0;
  s.InstrumentCode = 0;
  EXPECT_TRUE(PrmStationMatches(s, "mte", 1, 7));
}

}  // namespace
}  // namespace krv
