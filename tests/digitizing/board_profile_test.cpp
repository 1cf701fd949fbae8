/*
 * Checks how a digitizing board is described and understood: command strings with escapes and
 * pauses become bytes, a profile goes to text lines and back, and bytes from the board become
 * points. BoardProfile ties these together, since its settings yield those of the serial line and
 * its layout fields steer the record decoder. Each test builds its own profile and works on
 * strings in memory, so no board is needed and the tests can run in any order.
 */
#include "digitizing/board_profile.h"

#include <gtest/gtest.h>

#include "digitizing/board_record.h"
#include "digitizing/board_test.h"
#include "digitizing/command_text.h"
#include "platform/files.h"

namespace krv {
namespace {

// A backslash followed by digits gives the byte of that decimal value, as \65 gives A. Before a
// letter such as x, or at the end of the text, it gives a zero byte and the letter stays. Expected
// strings holding a zero byte are built with an explicit length, because a plain literal would end
// there.
TEST(CommandText, DecodesEscapesInOnePass) {
  struct Case {
    const char* text;
    std::string decoded;
  };
  const Case cases[] = {
      {"\\65\\66", "AB"},
      {"\\\\\\65", "\\A"},
      {"\\x", std::string("\0x", 2)},
      {"\\.", "\r"},
      {"\\32a\\32", " a "},
      {"\\0659", "A9"},    // at most three digits
      {"\\\\32", "\\32"},  // what a replacement gives is not read again
      {"end\\", std::string("end\0", 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeEscapes(c.text), c.decoded) << c.text;
}

// A pause marker closes the piece before it, and text after the last marker forms a piece of its
// own with a pause of 1. In the first row \d2 closes the single space with 2, and \d5 closes the
// zero byte and the return with 5.
TEST(CommandText, SplitsACommandAtItsPauses) {
  struct Case {
    const char* text;
    std::vector<CommandPiece> pieces;
  };
  const Case cases[] = {
      {"\\32\\d2\\0\\.\\d5", {{" ", 2}, {std::string("\0\r", 2), 5}}},
      {"Bj", {{"Bj", 1}}},
      {"a\\d", {{"a", 0}}},                     // a bare marker: no wait
      {"\\\\d2", {{"\\d2", 1}}},                // an escaped backslash is no marker
      {"tw\\.\\D3x", {{"tw\r", 3}, {"x", 1}}},  // either case; the text goes on
      {"\\d123", {{"", 12}, {"3", 1}}},         // two digits at most
  };
  for (const Case& c : cases) {
    const std::vector<CommandPiece> pieces = SplitCommand(c.text);
    // An assertion, not an expectation, because the loop below indexes both lists with the same k.
    ASSERT_EQ(pieces.size(), c.pieces.size()) << c.text;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      EXPECT_EQ(pieces[k].Bytes, c.pieces[k].Bytes) << c.text;
      EXPECT_EQ(pieces[k].PauseTenths, c.pieces[k].PauseTenths) << c.text;
    }
  }
  // On the way back only the first and last spaces turn into \32; the one before x stays plain.
  EXPECT_EQ(ToCommandNotation(std::string(" O\\\r\x01 x ", 8)), "\\32O\\\\\\.\\1 x\\32");
}

TEST(DigSet, WhatTheMenuAcceptsReadsBackTheSame) {
  BoardProfile p;
  p.Name = "Lab tablet, bench 2 -- Bob's";
  p.Settings = "M,8,2,CS,DS,RS";
  p.Reset = "\\32,\\d2 , x";
  p.Answer = "";
  p.Message = "Put the cursor, please, on the board";
  // Positions are item numbers in format 1, here Y before X, and starting columns in format 2,
  // which needs a twelfth line for the field lengths. The 3 that leads the sixth line is the item
  // count.
  for (int format : {1, 2}) {
    p.Format = format;
    p.XPosition = format == 1 ? 2 : 1;
    p.YPosition = format == 1 ? 1 : 7;
    p.ButtonPosition = format == 1 ? 3 : 13;
    const std::string text = FormatDigSet(p);
    const std::vector<std::string> lines = files::SplitLines(text);
    EXPECT_EQ(lines.size(), format == 1 ? 11u : 12u);
    EXPECT_EQ(lines[5], format == 1 ? "3,2,1,3" : "3,1,7,13");
    // Starts from the defaults, so a field changed above can match only if it came through the
    // text.
    BoardProfile back;
    ASSERT_TRUE(ParseDigSet(lines, "\\dig.set", back).ok());
    EXPECT_EQ(back, p) << text;
  }
}

TEST(DigSet, RefusesADamagedFileNamingTheLine) {
  const std::vector<std::string> good = files::SplitLines(FormatDigSet(BoardProfile{}));
  struct Case {
    int line;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {5, "3", "\\dig.set line 5: format \"3\" is neither 1 nor 2"},
      {6, "3,1,2", "\\dig.set line 6: \"3,1,2\" is not four comma-separated integers"},
      {6, "3,1,1,2", "\\dig.set line 6: the item count must be 3 to 8"},
      {6, "9,1,2,3", "\\dig.set line 6: the item count must be 3 to 8"},
      {4, "four", "\\dig.set line 4: end button \"four\" is not an integer"},
      {2, "7", "\\dig.set line 2: port \"7\" is no number from 1 to 4"},
      {3, "fast,E,7,2", "\\dig.set line 3: baud rate \"fast\" is not a number"},
      {3, "9E9,E,7,2", "\\dig.set line 3: baud rate \"9E9\" is not a number"},
      {4, "-1E12", "\\dig.set line 4: end button \"-1E12\" is not an integer"},
      {3, "9600,E,9,2", "\\dig.set line 3: data bits \"9\" are not 5 to 8"},
      {3, "9600,X,7,2", "\\dig.set line 3: parity \"X\" is none of N, O, E, S, M"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = good;
    // Case lines count from 1, as the messages do, while the vector counts from 0.
    lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    BoardProfile p;
    p.Name = "kept";
    const Status s = ParseDigSet(lines, "\\dig.set", p);
    EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
    // A refused file must leave the caller's profile as it was.
    EXPECT_EQ(p.Name, "kept");
  }
  BoardProfile p;
  EXPECT_EQ(
      ParseDigSet(std::vector<std::string>(good.begin(), good.begin() + 10), "D", p).message(),
      "D: 10 lines, where a profile has 11 or 12");
  std::vector<std::string> fixed = files::SplitLines(FormatDigSet([] {
    BoardProfile f;
    f.Format = 2;
    return f;
  }()));
  fixed[6] = "5,5,5";
  fixed[5] = "3,1,4,11";  // X 1-5 and Y 4-8 share columns
  EXPECT_NE(ParseDigSet(fixed, "D", p)
                .message()
                .find("D line 7: the fields must lie within columns 1-80 and not overlap"),
            std::string::npos);
}

TEST(DigSet, BaudAndLineSettings) {
  EXPECT_EQ(NormaliseBaud("1"), "1200");
  EXPECT_EQ(NormaliseBaud("19"), "19200");
  EXPECT_EQ(NormaliseBaud("4"), "4800");
  EXPECT_EQ(NormaliseBaud("9"), "9600");
  EXPECT_EQ(NormaliseBaud("300"), "300");
  BoardProfile p;
  // Holds no baud rate, so the 9600 expected below comes from the defaults. The trailing CS must
  // not disturb the three values before it.
  p.Settings = "O,8,1.5,CS";
  serial::LineSettings s;
  ASSERT_TRUE(ProfileLineSettings(p, s).ok());
  EXPECT_EQ(s.parity, 'O');
  EXPECT_EQ(s.dataBits, 8);
  EXPECT_EQ(s.stopBits, 1.5);
  EXPECT_EQ(s.baud, 9600);
}

// A clear bit among the low four marks a failed test: 0x0E lacks only bit 0 and gives one name,
// 0x05 lacks bits 1 and 3 and gives two, and 0x0F lacks none.
TEST(BoardTest, ASummagraphicsStatusByteNamesTheTestsThatFailed) {
  EXPECT_EQ(SummagraphicsFailures(0x0E), std::vector<std::string>{"analog circuitry"});
  EXPECT_EQ(SummagraphicsFailures(0x0F).size(), 0u);
  EXPECT_EQ(SummagraphicsFailures(0x05),
            (std::vector<std::string>{"cursor connection &/or coil operation",
                                      "cursor detection (put cursor on board)"}));
}

TEST(RecordDecoder, TakesBothLayoutsInPieces) {
  BoardProfile p;  // format 1: X, Y, button
  RecordDecoder d(p);
  d.Feed("1234,5");
  EXPECT_FALSE(d.Next());
  EXPECT_TRUE(d.Partial());
  // The first bytes finish the 5 left over from the earlier feed, making 567. The empty line
  // yields no point, and the last record counts as complete with a return alone.
  d.Feed("67,1\r\n\r\n+0012,-3,4\r");
  const std::optional<BoardPoint> a = d.Next();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->X, 1234);
  EXPECT_EQ(a->Y, 567);
  EXPECT_EQ(a->Button, 1);
  const std::optional<BoardPoint> b = d.Next();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->X, 12);
  EXPECT_EQ(b->Y, -3);
  EXPECT_EQ(b->Button, 4);
  EXPECT_FALSE(d.Next());

  p.Format = 2;
  p.XPosition = 1;
  p.XLength = 5;
  p.YPosition = 7;
  p.YLength = 5;
  p.ButtonPosition = 13;
  p.ButtonLength = 3;
  RecordDecoder f(p);
  // Fields are cut by column here: 1-5 hold 01234, 7-11 hold 00567 and 13-15 hold 2.6.
  f.Feed("01234 00567 2.6\r\n");
  const std::optional<BoardPoint> c = f.Next();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->X, 1234);
  EXPECT_EQ(c->Y, 567);
  EXPECT_EQ(c->Button, 3);  // rounded
}

}  // namespace
}  // namespace krv
