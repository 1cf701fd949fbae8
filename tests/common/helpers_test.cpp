/*
 * Checks the small helper functions for arithmetic, number text, typed answers, keys, file names
 * and packed codes, mostly through tables of cases run in a loop. The cases dwell on the ends of
 * the ranges, where these functions differ from their standard library namesakes or turn bad input
 * into a usable value. The functions are called with plain values and the tests share no state.
 */
#include "common/helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace krv {
namespace {

TEST(Helpers, InverseTrigonometryAtItsEnds) {
  struct Case {
    const char* name;
    double got, want;
  };
  // Arguments beyond 1 in size are clamped, where std::asin would give NaN. FnAtan2 takes y first,
  // but gives pi/2 at the origin and -pi on the negative x axis, where std::atan2 gives 0 and pi.
  // Halves round upward, so -2.5 becomes -2. FnHypot subtracts in pairs: 4 - 1 = 3 and 5 - 1 = 4
  // give 5.
  const Case cases[] = {
      {"asin 1", FnAsin(1), kPi / 2},
      {"asin -1", FnAsin(-1), -kPi / 2},
      {"asin just above 1", FnAsin(1.0000001), kPi / 2},
      {"asin 0.5", FnAsin(0.5), kPi / 6},
      {"acos 1", FnAcos(1), 0},
      {"acos -1", FnAcos(-1), kPi},
      {"acos -1.5", FnAcos(-1.5), kPi},
      {"acos 0.5", FnAcos(0.5), kPi / 3},
      {"atan2 0, 0", FnAtan2(0, 0), kPi / 2},
      {"atan2 0, -1", FnAtan2(0, -1), -kPi},
      {"atan2 -1, 0", FnAtan2(-1, 0), -kPi / 2},
      {"atan2 1, -1", FnAtan2(1, -1), 3 * kPi / 4},
      {"atan2 -1, -1", FnAtan2(-1, -1), -3 * kPi / 4},
      {"atan2 -1, 1", FnAtan2(-1, 1), -kPi / 4},
      {"deg", FnDeg(kPi), 180},
      {"rad", FnRad(90), kPi / 2},
      {"log10", FnLog10(1000), 3},
      {"log2", FnLog2(8), 3},
      {"round up", FnRound(1.25, 1), 1.3},
      {"round half of a negative up", FnRound(-2.5, 0), -2},
      {"hypot", FnHypot(4, 1, 5, 1), 5},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-12) << c.name;
}

TEST(Helpers, Templates) {
  // The width leaves out the four exponent places, so this template is ten characters long. In
  // FnFmtF the width counts the point: 3 with two decimals leaves no place before it.
  EXPECT_EQ(FnFmtE(6, 4), "#.####^^^^");
  EXPECT_EQ(FnFmtF(8, 2), "#####.##");
  EXPECT_EQ(FnFmtF(3, 2), ".##");
  EXPECT_EQ(FnFmtI(3), "###");
  EXPECT_EQ(FnFmtS(1), "!");
  EXPECT_EQ(FnFmtS(2), "\\\\");
  EXPECT_EQ(FnFmtS(5), "\\   \\");
}

TEST(Helpers, ShortestText) {
  EXPECT_EQ(FnStr(1), "1");
  EXPECT_EQ(FnStr(0.5), "0.5");
  EXPECT_EQ(FnStr(-2.25), "-2.25");
  EXPECT_EQ(FnStr(15000), "15000");
  EXPECT_EQ(FnStr(0.1f), "0.1");  // the single nearest 0.1, not its 17 digits
  EXPECT_EQ(FnStr(1234567), "1234567");
  // Large whole numbers stay plain at seven digits, but 1E18 goes to exponent form, with a sign
  // and at least two exponent digits.
  EXPECT_EQ(FnStr(1E18), "1E+18");
  EXPECT_EQ(FnStr(1.5E-7), "1.5E-07");
  EXPECT_EQ(FnStr(-0.0), "0");
  EXPECT_EQ(FnStrLen(-2.25), 5);
}

TEST(Helpers, NumberAtAFixedColumn) {
  struct Case {
    const char* text;
    int column, width;
    double want;
  };
  // Columns count from 1. Leading blanks are skipped and reading stops at the first character that
  // can't continue the number; D marks an exponent as E does, so 2.5D2 is 250. A field without a
  // number gives 0, which a caller can't tell from a typed 0.
  const Case cases[] = {
      {"      ", 1, 6, 0},
      {"ab12", 1, 4, 0},
      {"  12.5ab", 1, 8, 12.5},
      {"xx  12.5ab", 3, 8, 12.5},
      {"123456", 1, 3, 123},  // the field ends the number
      {"  -1.5E+03 ", 1, 11, -1500},
      {" 2.5D2", 1, 6, 250},
      {" 1.5E", 1, 5, 1.5},  // an exponent without digits is not one
      {"+7", 1, 2, 7},
      {".5", 1, 2, 0.5},
      {"1.2.3", 1, 5, 1.2},
      {"- 5", 1, 3, 0},
      {"12", 5, 3, 0},  // beyond the end of the line
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(FnValAt(c.text, c.column, c.width), c.want) << '"' << c.text << '"';
  }
  // A piece that runs past the end is cut short, and one that starts past it is empty.
  EXPECT_EQ(FnMid("abcdef", 5, 10), "ef");
  EXPECT_EQ(FnMid("abcdef", 7, 2), "");
  EXPECT_EQ(FnMid("abcdef", 2, 3), "bcd");
}

TEST(Helpers, TypedValuesAndAnswers) {
  // A negative entry means 0 and an entry of 0 keeps the present value, so 0 itself can be set
  // only by typing a negative number.
  EXPECT_EQ(FnNewValueRule(-3, 4), 0);
  EXPECT_EQ(FnNewValueRule(0, 4), 4);
  EXPECT_EQ(FnNewValueRule(7.5, 4), 7.5);
  EXPECT_TRUE(FnIsYes("yes"));
  EXPECT_FALSE(FnIsYes(""));
  EXPECT_FALSE(FnIsYes("n"));
  // An empty answer is accepted as an answer, yet FnIsYes takes it as not yes.
  EXPECT_TRUE(FnIsYesNo(""));
  EXPECT_TRUE(FnIsYesNo("no"));
  EXPECT_FALSE(FnIsYesNo("x"));
  EXPECT_EQ(FnYesNo(true), "YES");
  EXPECT_EQ(FnYesNo(false), " NO");
  EXPECT_TRUE(FnIsQuit("Q"));
  EXPECT_FALSE(FnIsQuit("qq"));
}

// An extended key arrives as minus its scan code. 80 is also "P".
TEST(Helpers, KeysAndTheirKeypadTwins) {
  struct Case {
    bool (*test)(int);
    char typed;
    int scanCode;  // 0: no keypad twin
  };
  const Case cases[] = {{FnKey1, '1', 79},    {FnKey2, '2', 80},    {FnKey3, '3', 81},
                        {FnKey4, '4', 75},    {FnKey5, '5', 0},     {FnKey6, '6', 77},
                        {FnKey7, '7', 71},    {FnKey8, '8', 72},    {FnKey9, '9', 73},
                        {FnKeyPlus, '+', 78}, {FnKeyMinus, '-', 74}};
  for (const Case& c : cases) {
    EXPECT_TRUE(c.test(c.typed)) << c.typed;
    // Key 5 has no twin; without this guard its row would demand that code 0 counts as the key.
    // For the others the sign matters, since the positive codes 71 to 81 are the letters G to Q.
    if (c.scanCode != 0) {
      EXPECT_TRUE(c.test(-c.scanCode)) << c.typed;
      EXPECT_FALSE(c.test(c.scanCode)) << c.typed;
    }
    EXPECT_FALSE(c.test('0')) << c.typed;
  }
  EXPECT_FALSE(FnKey5(-76));
  EXPECT_TRUE(FnIsEsc(27));
}

// A point in a directory is not an extension.
TEST(Helpers, Extensions) {
  struct Case {
    const char* name;
    const char* added;  // with "prm"
    const char* stripped;
  };
  // The extension starts at the first point after the last slash, backslash or colon, so "a.b.c"
  // is stripped to "a". A name that already has an extension is left as it is.
  const Case cases[] = {
      {"event", "event.prm", "event"},
      {"event.inv", "event.inv", "event"},
      {"a.b.c", "a.b.c", "a"},
      {"../data/event", "../data/event.prm", "../data/event"},
      {"/home/a.b/event", "/home/a.b/event.prm", "/home/a.b/event"},
      {"..\\data.x\\ev.1", "..\\data.x\\ev.1", "..\\data.x\\ev"},
      {"c:ev", "c:ev.prm", "c:ev"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FnAddExt(c.name, "prm"), c.added) << c.name;
    EXPECT_EQ(FnStripExt(c.name), c.stripped) << c.name;
  }
}

TEST(Helpers, MotionCodeWord) {
  // The low seven bits hold the code and the bits above them the motion, with the sign of the code
  // put on the whole: 5 + 2 * 128 = 261, then negated. Unpacking works on the magnitude, so FnLow7
  // gives 5, not -5.
  EXPECT_EQ(FnPackCode(-5, 2), -261);
  EXPECT_EQ(FnMotionBits(-261), 2);
  EXPECT_EQ(FnLow7(-261), 5);
  EXPECT_EQ(FnMotionWord(-261), "acceleration");
  EXPECT_EQ(FnMotionWord(FnPackCode(3, 1)), "velocity");
  EXPECT_EQ(FnMotionWord(3), "displacement");
  // 640 is 5 * 128, a motion beyond the three known ones; looking at two bits alone would read it
  // as 1, velocity.
  EXPECT_EQ(FnMotionWord(512 + 128), "unknown");
  // A trace without a response block (low code 0) keeps its motion.
  EXPECT_EQ(FnPackCode(0, 1), 128);
  EXPECT_EQ(FnMotionBits(FnPackCode(0, 2)), 2);
}

TEST(Helpers, PhaseDataTypes) {
  // Codes outside 1 to 7 give four blanks, as wide as a real name, so columns stay in line.
  EXPECT_EQ(FnTypeName(0), "    ");
  EXPECT_EQ(FnTypeName(8), "    ");
  EXPECT_EQ(FnTypeName(1), "WWLP");
  EXPECT_EQ(FnTypeName(5), "GDLS");
  EXPECT_EQ(FnTypeName(7), "GDBP");
  EXPECT_EQ(FnTypeLetter(3), 's');
  EXPECT_EQ(FnTypeLetter(6), 'x');
  EXPECT_EQ(FnTypeLetter(7), 'b');
}

}  // namespace
}  // namespace krv
