/*
 * Checks the DIG reader and writer against fixed text. Traces built by SevenPoints are written,
 * compared column by column with literal lines and read back. Damaged copies of such a text must
 * be refused with the line and the fault named, while the trace before the damage is still handed
 * over. Values too wide for their columns must be refused by the writer before it touches the
 * caller's text.
 */
#include "formats/dig_file.h"

#include <gtest/gtest.h>

#include "formats/format_text.h"

namespace krv {
namespace {

// The times step by 1.01 s and are written in hundredths (101, 202, ...), the amplitudes as whole
// numbers. The header text has twelve characters and so fills columns 19-30 exactly.
DigTrace SevenPoints() {
  DigTrace t;
  t.Station = "bog";
  t.Instrument = 9;
  t.Component = "lvz";
  t.Magnification = 1500;
  t.Header = "march 3 1985";
  t.Hour = 23;
  t.Minute = 41;
  t.Second = 60.3f;  // 59.5 s and a clock correction of 800 ms
  for (int k = 0; k < 7; ++k) {
    t.Points.push_back({static_cast<float>(101 * k) / 100.0f, static_cast<float>(-1000 * k)});
  }
  return t;
}

TEST(DigFile, WritesTheColumnsOfATraceAndReadsItBack) {
  DigFile file;
  file.Traces = {SevenPoints(), SevenPoints()};
  file.Traces[1].Station = "kev";
  file.Traces[1].Instrument = 1;
  file.Traces[1].Component = "lpn";
  // The resize adds three value-initialised points. A line holds five points, so ten fill two
  // lines with no short line after them.
  file.Traces[1].Points.resize(10);  // two full lines
  std::string text;
  ASSERT_TRUE(WriteDigFile(file, text).ok());
  const std::vector<std::string> lines = test::Lines(text);
  // Each trace takes a header line, a count line and two point lines: 5 + 2 points in the first, 5
  // + 5 in the second.
  ASSERT_EQ(lines.size(), 4u + 4);
  EXPECT_EQ(lines[0], "bog 9lvz      1500march 3 1985234160.30");
  EXPECT_EQ(lines[1], "    7");
  EXPECT_EQ(lines[2],
            "       0       0     101   -1000     202   -2000     303   -3000     404   -4000");
  EXPECT_EQ(lines[3], "     505   -5000     606   -6000");
  EXPECT_EQ(lines[7].size(), 80u);

  DigFile back;
  ASSERT_TRUE(ReadDigFile(lines, "DIGIT.DIG", back).ok());
  EXPECT_EQ(back, file);
}

TEST(DigFile, ReadsAnEventLineAtTheHeadAndPassesOverBlankLines) {
  const std::vector<std::string> lines = {
      "1003042239265-2223 -6833114 chile", "", "bog 1lpz", "    1", "     250      -3", "", "   "};
  DigFile file;
  ASSERT_TRUE(ReadDigFile(lines, "A.DIG", file).ok());
  ASSERT_TRUE(file.Event.has_value());
  // The title starts right after the 27 columns of numbers, so its leading blank belongs to it.
  EXPECT_EQ(file.Event->Title, " chile");
  ASSERT_EQ(file.Traces.size(), 1u);
  EXPECT_EQ(file.Traces[0].Points, (std::vector<DigPoint>{{2.5f, -3}}));
}

TEST(DigFile, RefusesDamageNamingTheLineAndKeepsTheTracesBefore) {
  DigFile file;
  file.Traces = {SevenPoints(), SevenPoints()};
  std::string text;
  ASSERT_TRUE(WriteDigFile(file, text).ok());
  const std::vector<std::string> good = test::Lines(text);
  // Line and column count from 1, as in the messages. Each call edits a fresh copy, so no damage
  // carries over to the next case.
  auto with = [&](int line, int column, std::string_view textAt) {
    std::vector<std::string> lines = good;
    lines[static_cast<std::size_t>(line - 1)] =
        test::Overwrite(lines[static_cast<std::size_t>(line - 1)], column, textAt);
    return lines;
  };
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  const Case cases[] = {
      {{good.begin(), good.end() - 1}, "line 7: trace 2 (bog): the file ends after 10 of 14"},
      {with(5, 5, "4"), "line 5: trace 2 (bog): instrument code 4 is none of 1, 2, 3"},
      {with(6, 1, "   -1"), "line 6: trace 2 (bog): point count -1 is below 0"},
      // A count far beyond the text is refused without room made for it first.
      {with(6, 1, " 4D32"), "line 8: trace 2 (bog): the file ends after 14 of "},
      {with(6, 1, "  7x"), "line 6: point count (columns 1-5) holds \"7x7\", not a number"},
      {with(7, 17, "    1e99"), "line 7: trace 2 (bog): point value 3 1e99 is not a finite"},
      {with(8, 1, "z"), "line 8: trace 2 (bog): the next trace begins after 10 of 14"},
      {with(5, 9, "      15x0"), "line 5: magnification (columns 9-18) holds \"15x0\""},
  };
  for (const Case& c : cases) {
    DigFile read;
    const Status s = ReadDigFile(c.lines, "DIGIT.DIG", read);
    EXPECT_TRUE(test::StartsWith(s.message(), "DIGIT.DIG line ")) << s.message();
    EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
    // A refused read still leaves the whole first trace in the file; only the damaged one is
    // missing.
    ASSERT_EQ(read.Traces.size(), 1u) << c.message;
    EXPECT_EQ(read.Traces[0], file.Traces[0]);
  }
}

TEST(DigFile, RefusesToWriteWhatWouldNotReadBack) {
  struct Case {
    DigTrace trace;
    std::string message;
  };
  Case cases[] = {{SevenPoints(), "station code \"2bog\" must begin with a letter"},
                  {SevenPoints(), "point 3 amplitude 1E+07 does not fit in 7 digits"},
                  {SevenPoints(), "point 1 time 1E+05 does not fit in 7 digits"},
                  {SevenPoints(), "instrument code 4 is none of"},
                  {SevenPoints(), "header text \"thirteen char\" does not fit in columns 19-30"}};
  // These edits go by index, so their order must follow the messages in the table above.
  cases[0].trace.Station = "2bog";
  cases[1].trace.Points[2].Amplitude = 1e7f;
  // Times are written in hundredths, so 100000 s needs the eight digits of 10000000, one more than
  // fit beside the blank.
  cases[2].trace.Points[0].Time = 100000;
  cases[3].trace.Instrument = 4;
  cases[4].trace.Header = "thirteen char";
  for (const Case& c : cases) {
    std::string text = "kept";
    const Status s = FormatDigTrace(c.trace, "trace 1", text);
    EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
    // A refusal must leave the text given to it as it was, with no half-written trace added.
    EXPECT_EQ(text, "kept");
  }
  // The largest values that keep their blank.
  DigTrace t = SevenPoints();
  // 99999.99 s becomes 9999999 hundredths, the most that seven digits hold. The minus sign takes
  // one of the seven places, so the lowest amplitude is -999999.
  t.Points = {{99999.99f, -999999}, {0, 9999999}};
  std::string text;
  ASSERT_TRUE(FormatDigTrace(t, "trace 1", text).ok());
  EXPECT_EQ(test::Lines(text)[2], " 9999999 -999999       0 9999999");
}

}  // namespace
}  // namespace krv
