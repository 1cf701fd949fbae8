/*
 * Feeds scripted keys to the field editor and the prompts and checks what they return and what
 * they leave on the screen. A UiFixture holds the keys of one test, and successive calls on it
 * consume them in order, so the string must match the sequence of calls. When the keys run out,
 * the wait for input throws ProgramExit; some tests rely on that to look at a prompt that is still
 * displayed. IsValidNumber is checked on its own, without a screen.
 */
#include <gtest/gtest.h>

#include "shared/ui.h"
#include "ui_fixture.h"

namespace krv {
namespace {

using testing::UiFixture;

// An extended key is two bytes, and the first is zero. Strings must be built with the explicit
// length 2, because a plain conversion would stop at that zero and give no key at all.
constexpr char kRight[] = {'\0', 77, '\0'};

// One editing session. After Enter, the expected text is padded with blanks to the width; after
// Esc it is the start text, unpadded.
struct EditCase {
  const char* name;
  std::string keys;
  char type;
  int width;
  bool stayAtEnd;
  std::string start;
  std::string expected;
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditFieldTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditFieldTest, GivesTheEditedText) {
  const EditCase& c = GetParam();
  UiFixture f(c.keys);
  int row = 5, col = 10;
  std::string text = c.start;
  f.ui.EditField(row, col, c.stayAtEnd, text, c.type, c.width);
  EXPECT_EQ(text, c.expected);
}

// A printing key pressed first clears the old value, but a cursor move first keeps it: one step
// right in 12.5, then 7, overwrites the 2 and gives 17.5. In a numeric field the cursor stops just
// after the last digit, while a text field lets it run to the last column and leaves blanks
// between. An entry refused at Enter leaves the field open, so those cases need further keys.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditFieldTest,
    ::testing::Values(
        EditCase{"FirstKeyReplaces", "7\r", 'f', 6, true, "12.5", "7     "},
        EditCase{"MoveFirstKeepsValue", std::string(kRight, 2) + "7\r", 'f', 6, true, "12.5",
                 "17.5  "},
        EditCase{"NumericCursorStopsPastLastDigit",
                 std::string(kRight, 2) + std::string(kRight, 2) + std::string(kRight, 2) + "9\r",
                 'f', 6, true, "1", "19    "},
        EditCase{"TextCursorReachesEnd",
                 std::string(kRight, 2) + std::string(kRight, 2) + std::string(kRight, 2) + "9\r",
                 'a', 4, true, "1", "1  9"},
        EditCase{"BackspaceAtStartDeletesUnderCursor", "\b\r", 'a', 4, true, "abc", "bc  "},
        EditCase{"LettersIgnoredInNumbers", "1x2\r", 'i', 4, true, "", "12  "},
        EditCase{"FullFieldEndsWithoutStay", "abcd", 'a', 3, false, "", "abc"},
        EditCase{"FullFieldStaysAndOverwrites", "abcd\r", 'a', 3, true, "", "abd"},
        EditCase{"EscKeepsOld", "99\x1b", 'f', 6, true, "12.5", "12.5"},
        EditCase{"InvalidThenEscKeepsOld", "1.2.3\r\x1b", 'f', 6, true, "4", "4"},
        EditCase{"InvalidThenRetry", "1-2\r 5\r", 'f', 6, true, "4", "5     "}),
    [](const ::testing::TestParamInfo<EditCase>& p) { return p.param.name; });

// Type e allows one exponent, f a decimal point but no exponent, i only a sign and digits, and a
// any text. Blank text passes for numbers too, so callers must be ready for an empty field.
TEST(IsValidNumber, FollowsTheFieldType) {
  struct Case {
    const char* text;
    char type;
    bool valid;
  };
  const Case cases[] = {{"1.5e-3", 'e', true}, {"-2.0E+19", 'e', true}, {"1.5.3", 'e', false},
                        {".5.3", 'f', false},  {"1e5e3", 'e', false},   {"1-2", 'f', false},
                        {"12", 'i', true},     {"1.0", 'i', false},     {"", 'i', true},
                        {"  ", 'f', true},     {".5", 'f', true},       {".5", 'i', false},
                        {"1e5", 'f', false},   {"abc", 'a', true},      {"+7", 'i', true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidNumber(c.text, c.type), c.valid) << c.text << " as " << c.type;
  }
}

// Esc and z are both passed over, and q answers without Enter, replacing the suggested p.
TEST(InputChoice, SingleKeyAnswersAndEscNeedsPermission) {
  UiFixture f("\x1bzq");
  std::string answer = "p";
  const int exitKey = f.ui.InputChoice(15, 1, "Enter KEY for option ", answer, "pq",
                                       {.escAllowed = false, .clearAfter = true});
  EXPECT_EQ(answer, "q");
  EXPECT_EQ(exitKey, 'q');
  EXPECT_EQ(f.Text(15, 1, 25), std::string(25, ' '));
}

// The last case returns kCtrlC although ctrlCEnds is off, so that exit key alone does not show
// that the menu was left.
TEST(InputChoice, CtrlCEndsOnlyWhereTheMenuTakesIt) {
  struct Case {
    const char* keys;
    const char* start;
    bool ctrlCEnds;
    int exitKey;
    const char* answer;
  };
  const Case cases[] = {
      {"\x03", "", true, key::kCtrlC, " "},    // the main menu's empty field
      {"\x03", "z", true, key::kCtrlC, "z"},   // whatever the field holds
      {"\x03q", "", false, 'q', "q"},          // elsewhere an empty field waits on
      {"\x03", "p", false, key::kCtrlC, "p"},  // and an allowed key in it answers
  };
  for (const Case& c : cases) {
    UiFixture f(c.keys);
    std::string answer = c.start;
    const int exitKey = f.ui.InputChoice(22, 1, "Enter KEY for option ", answer, "pq",
                                         {.escAllowed = false, .ctrlCEnds = c.ctrlCEnds});
    EXPECT_EQ(exitKey, c.exitKey) << c.start << " " << c.ctrlCEnds;
    EXPECT_EQ(answer, c.answer) << c.start << " " << c.ctrlCEnds;
  }
}

TEST(ConfirmQuit, EnterAloneKeepsWaitingThenYesEnds) {
  UiFixture f("\rny");
  f.ui.ConfirmQuit();  // Enter is not an answer; n returns
  try {
    f.ui.ConfirmQuit();
    FAIL() << "y should end the program";
  } catch (const ProgramExit& e) {
    // Running out of keys throws the same type, so the status is what ties this exit to the y.
    EXPECT_EQ(e.status, 0);
  }
}

// Enter alone accepts the suggestion, so y gives true and n gives false.
TEST(AskYesNo, DefaultIsKeptForTheCaller) {
  UiFixture f("\r\r");
  const std::string suggestion = "y";
  EXPECT_TRUE(f.ui.AskYesNo(10, 1, "Update?", suggestion, false));
  EXPECT_EQ(suggestion, "y");
  EXPECT_FALSE(f.ui.AskYesNo(10, 1, "Update?", "n", false));
}

// The 85 characters of the message do not fit on one row, so the prompt covers rows 24 and 25. A
// typed y comes back as the capital listed in the allowed keys.
TEST(AskOnPromptLine, SplitsLongPromptsAndRestoresBothRows) {
  UiFixture f("y");
  f.ui.PrintAt(24, 1, "row twenty-four");
  f.ui.PrintAt(25, 1, "row twenty-five");
  const std::string message(70, 'x');
  const std::string answer = f.ui.AskOnPromptLine(message + " and more words", "YN");
  EXPECT_EQ(answer, "Y");
  EXPECT_EQ(f.Text(24, 1, 15), "row twenty-four");
  EXPECT_EQ(f.Text(25, 1, 15), "row twenty-five");
}

// The old row holds 54 characters and the prompt only 45, so without blank filling the last 9
// would still show behind it.
TEST(AskOnPromptLine, EachPieceFillsItsRow) {
  UiFixture f;  // no key: the prompt line stays up
  f.ui.PrintAt(24, 1, "Enter prefix for .PRM file to write (I/O file=KRVTEST)");
  EXPECT_THROW(f.ui.AskOnPromptLine("Overwrite existing file KRVTEST.prm", "YN"), ProgramExit);
  EXPECT_EQ(f.Text(24, 1, 78),
            (" Overwrite existing file KRVTEST.prm? (Y/N) >" + std::string(78, ' ')).substr(0, 78));
}

// The name has 90 characters, more than a row. Its beginning gives way to dots so that the
// extension and the allowed answers stay visible.
TEST(AskOnPromptLine, TheQuestionShowsBesideALongName) {
  UiFixture f;
  std::string name = "/" + std::string(85, 'h') + ".INV";
  EXPECT_THROW(f.ui.FileErrorPrompt(2, name, -1), ProgramExit);
  const std::string shown = f.Text(24, 1, 78) + f.Text(25, 1, 78);
  EXPECT_NE(shown.find(" File not found error with ..."), std::string::npos) << shown;
  EXPECT_NE(shown.find(".INV. Retry/Filename change/Abort? (R/F/A) >"), std::string::npos) << shown;
}

TEST(AskOnPromptLine, LineModeReadsTheTypedLine) {
  UiFixture f("new.inv\r");
  EXPECT_EQ(f.ui.AskOnPromptLine("Enter new filename", "", true), "new.inv");
}

// Five entries serve four calls, since abc is refused and the third call reads again. A negative
// entry gives 0, whereas a typed 0 keeps the old value.
TEST(FnNewValue, AppliesTheRuleAndAsksAgainForText) {
  UiFixture f("-3\r0\rabc\r7.5\r\r");
  EXPECT_EQ(f.ui.FnNewValue(4), 0);
  EXPECT_EQ(f.ui.FnNewValue(4), 4);
  EXPECT_EQ(f.ui.FnNewValue(4), 7.5);
  EXPECT_EQ(f.ui.FnNewValue(4), 4);  // an empty line is 0, which keeps the old value
}

}  // namespace
}  // namespace krv
