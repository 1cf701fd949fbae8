/*
 * Checks that an event line keeps its fixed columns in both directions. Events are formatted,
 * compared with literal lines and parsed again; full-width fields, a missing title and values that
 * do not fit are tried as well. A line that belongs to a station must not pass as an event line.
 */
#include "formats/event_line.h"

#include <gtest/gtest.h>

#include "formats/format_text.h"

namespace krv {
namespace {

EventLine Event(std::string date, float h, float m, float s, float lat, float lon, float depth,
                std::string title) {
  return {std::move(date), h, m, s, lat, lon, depth, std::move(title)};
}

TEST(EventLine, WritesEachFieldInItsColumnsAndReadsItBack) {
  struct Case {
    EventLine event;
    const char* line;
    // Seconds are kept in tenths without a decimal point: 7.26 is written " 73" and comes back as
    // 7.3, so the value read needs a column of its own.
    float secondRead;
  };
  const Case cases[] = {
      {Event("900614", 3, 12, 30.0f, -33.45f, 150.12f, 150, " Test"),
       "900614 312300-3345 15012150 Test", 30.0f},
      // Tenths of a second are rounded; a short date is padded.
      {Event("9006", 0, 0, 7.26f, 0, -68.33f, 5, ""), "9006   0 0 73    0 -6833  5", 7.3f},
      {Event("100304", 22, 39, 26.5f, -22.23f, -68.33f, 114, " chile"),
       "1003042239265-2223 -6833114 chile", 26.5f},
  };
  for (const Case& c : cases) {
    std::string line;
    ASSERT_TRUE(FormatEventLine(c.event, line).ok());
    EXPECT_EQ(line, c.line);
    EventLine back;
    ASSERT_TRUE(ParseEventLine(line, {"E", 1}, back).ok());
    EventLine expected = c.event;
    expected.Second = c.secondRead;
    EXPECT_EQ(back, expected) << line;
  }
}

TEST(EventLine, ReadsTheTitleFromColumn28AndTheOriginAsSecondsOfTheDay) {
  EventLine e;
  // Every field is filled to its full width with no blank between them: 6 + 2 + 2 + 3 + 5 + 6 + 3
  // = 27 columns, which leaves no title.
  const std::string line = std::string("991231") + "23" + "59" + "599" + "99999" + "999999" + "999";
  ASSERT_EQ(line.size(), 27u);
  ASSERT_TRUE(ParseEventLine(line, {"E", 1}, e).ok());
  EXPECT_EQ(e.Title, "");
  // The sum is 86399.9. Single-precision numbers of that size lie 1/128 apart, too coarse for this
  // tolerance, so the result has to be carried in double precision.
  EXPECT_NEAR(OriginSeconds(e), 23 * 3600 + 59 * 60 + 59.9, 1e-4);
  EXPECT_FLOAT_EQ(e.Latitude, 999.99f);
  EXPECT_FLOAT_EQ(e.Depth, 999);
}

TEST(EventLine, RefusesWhatItCannotHoldOrRead) {
  std::string line;
  Status s = FormatEventLine(Event("900614", 3, 12, 30, 10, 20, 1000, ""), line);
  EXPECT_NE(s.message().find("depth 1000 does not fit in columns 25-27"), std::string::npos)
      << s.message();
  // Seven characters do not fit the six date columns and are refused rather than cut short.
  s = FormatEventLine(Event("9006141", 3, 12, 30, 10, 20, 10, ""), line);
  EXPECT_NE(s.message().find("date"), std::string::npos) << s.message();
  // A date that would not make an event line.
  EXPECT_FALSE(FormatEventLine(Event(" 90614", 3, 12, 30, 10, 20, 10, ""), line).ok());

  EventLine e;
  s = ParseEventLine("900614 312300-33x5 15012150", {"EV.INV", 1}, e);
  EXPECT_EQ(s.message(), "EV.INV line 1: latitude (columns 14-18) holds \"-33x5\", not a number");
  EXPECT_FALSE(ParseEventLine("st011 1   63.70", {"EV.INV", 1}, e).ok());
  EXPECT_FALSE(IsEventLine(""));
}

}  // namespace
}  // namespace krv
