// The configuration menu driven by keys: what each page changes in memory,
// what is given back on Esc, and the file that "D" writes.
#include "launcher/config_menu.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "launcher/config_file.h"
#include "support/entry_fixture.h"

namespace krv {
namespace {

class ConfigMenuKeys : public testing::EntryFixture {
 protected:
  void SetUp() override {
    EntryFixture::SetUp();
    config.ProgramTitle = "KRV";
    config.ProgramDir = root_.string() + "/";
    config.TempDir = (root_ / "tmp").string() + "/";
    UseType(4);
  }

  void UseType(int type) {
    config.ScreenType = type;
    config.AspectRatio = 0;
    SetDefaultColours(config);
    SetScreenGeometry(config);
    config.ScreenType = type;  // 0 stays "none", with the geometry of type 1
  }

  // Runs the menu on the keys; the exit status, -1 when the menu returned.
  int Menu(std::string keys) {
    return Run(
        [this](Console& console) {
          Ui ui(console, config);
          ui.SetScreenMode(0);
          ConfigMenu(ui);
        },
        std::move(keys));
  }

  DisplayConfig config;
};

constexpr const char* kAbandon = "\x1by";  // Esc at the key prompt, then "Abandon any changes?"

// The text colours survive a change between the colour types 1, 2 and 4;
// any other change, or a first type, brings the defaults of the new type.
TEST_F(ConfigMenuKeys, ScreenTypeChangesKeepOrResetTheColoursByTheirRule) {
  struct Case {
    int from;
    char to;
    int normalForeground;  // of role 1 afterwards
    int firstPen;
    float aspect;
  };
  const Case cases[] = {
      {2, '4', 9, 8, 1.0f},        // colour types: the pair 9/1 and pen 8 stay
      {4, '5', 7, 1, 1.0f},        // to monochrome: its defaults
      {0, '2', 3, 4, 0.7291667f},  // a first type: the defaults of EGA
      {5, '1', 3, 1, 0.4697713f},  // CGA takes the colour set here
  };
  for (const Case& k : cases) {
    UseType(k.from);
    config.TextColours(1, 1) = 9;
    config.TextColours(2, 1) = 1;
    config.GraphColours[1] = 8;
    config.AspectRatio = 0.5f;
    ASSERT_EQ(Menu(std::string("s") + k.to + kAbandon), -1) << k.from << " to " << k.to;
    EXPECT_EQ(config.ScreenType, k.to - '0') << k.from;
    EXPECT_EQ(config.TextColours(1, 1), k.normalForeground) << k.from << " to " << k.to;
    EXPECT_EQ(config.GraphColours[1], k.firstPen) << k.from << " to " << k.to;
    EXPECT_NEAR(config.AspectRatio, k.aspect, 1e-6) << k.from << " to " << k.to;
  }
  // The same type again changes nothing, not even the ratio.
  UseType(4);
  config.AspectRatio = 0.9f;
  ASSERT_EQ(Menu(std::string("s4") + kAbandon), -1);
  EXPECT_FLOAT_EQ(config.AspectRatio, 0.9f);
}

TEST_F(ConfigMenuKeys, AspectPageGivesTheRatioBackOnEscAndKeepsItOnQ) {
  ASSERT_EQ(Menu(std::string("annnnn\x1b") + kAbandon), -1);
  EXPECT_FLOAT_EQ(config.AspectRatio, 1.0f);
  ASSERT_EQ(Menu(std::string("annnnnwq") + kAbandon), -1);
  EXPECT_NEAR(config.AspectRatio, 1.04f, 1e-5);
  // Q suggests C, the next step of a first set-up: Enter alone opens the text colours.
  ASSERT_EQ(Menu("aq\r"), 3);
  EXPECT_NE(ScreenText().find("TEXT COLOR SELECTION MENU"), std::string::npos) << ScreenText();
}

// Text pairs are asked again until both numbers are in range; D takes the
// default. Graphics colours outside 1-15 are ignored one by one.
TEST_F(ConfigMenuKeys, ColourPagesTakeValidEntriesOnly) {
  config.TextColours(1, 4) = 2;
  ASSERT_EQ(Menu(std::string("cv16/0\r12/1\rk") + "d\r\x1b" + kAbandon), -1);
  EXPECT_EQ(config.TextColours(1, 2), 12);
  EXPECT_EQ(config.TextColours(2, 2), 1);
  EXPECT_EQ(config.TextColours(1, 4), 10);  // the default of role K
  EXPECT_EQ(config.TextColours(2, 4), 0);

  ASSERT_EQ(Menu(std::string("gy3,0,12\rn") + kAbandon), -1);
  EXPECT_EQ(config.GraphColours[1], 3);
  EXPECT_EQ(config.GraphColours[2], 5);
  EXPECT_EQ(config.GraphColours[3], 12);
}

// The suggested keys stand in capitals, as the menu lists them.
TEST_F(ConfigMenuKeys, SuggestsItsKeysInCapitals) {
  struct Case {
    const char* keys;  // the keys run out at the key prompt
    const char* shown;
  };
  const Case cases[] = {
      {"", "Enter KEY for option ->P"},
      {"c\x1b", "Enter KEY for option ->G"},  // Esc on the text page
      {"g\x1b", "Enter KEY for option ->D"},  // Esc at the graphics question
      {"aq", "Enter KEY for option ->C"},
      {"c", "Enter KEY for option ->N"},  // the role key of the text page
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Menu(c.keys), 3) << c.keys;
    EXPECT_NE(ScreenText().find(c.shown), std::string::npos) << c.keys << "\n" << ScreenText();
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Runs that end in the middle (status 3, the keys ran out) show the message.
TEST_F(ConfigMenuKeys, DirectoriesAreCheckedBeforeTheyAreTaken) {
  const std::string program = config.ProgramDir;
  const std::string temp = config.TempDir;
  ASSERT_EQ(Menu("p" + (work_ / "nowhere").string() + "\r"), 3);
  EXPECT_NE(ScreenText().find("KRV program files not found in "), std::string::npos);
  ASSERT_EQ(Menu("t" + (work_ / "none").string() + "\r"), 3);
  EXPECT_NE(ScreenText().find("Path not found error with"), std::string::npos) << ScreenText();
  EXPECT_EQ(config.ProgramDir, program);
  EXPECT_EQ(config.TempDir, temp);

  Put(work_ / "krv", "");
  ASSERT_EQ(Menu("p" + work_.string() + "\r" + kAbandon), -1);
  EXPECT_EQ(config.ProgramDir, Lower(work_.string()) + "/");
  ASSERT_EQ(Menu("t" + work_.string() + "\r" + kAbandon), -1);
  EXPECT_EQ(config.TempDir, Lower(work_.string()) + "/");
}

TEST_F(ConfigMenuKeys, DoneWritesTheFileThatReadsBackAsTheMenuLeftIt) {
  config.GraphColours[2] = 9;
  // "n" to the update question draws the page again; "y" writes and returns.
  ASSERT_EQ(Menu("dndy"), -1);
  const std::string written = Get(root_ / "krv.set");
  EXPECT_EQ(written, FormatConfigFile(config));
  EXPECT_NE(written.find(" 4  4  9  6  3/0 14/0"), std::string::npos) << written;
  EXPECT_EQ(Menu("\x03"), 0);  // Ctrl-C ends the program

  // Without a screen type Esc does not leave, and the type is the key offered.
  UseType(0);
  ASSERT_EQ(Menu("\x1b"), 3);
  EXPECT_NE(ScreenText().find("Must set SCREEN TYPE to continue"), std::string::npos);
  EXPECT_NE(ScreenText().find("Enter KEY for option ->s"), std::string::npos) << ScreenText();
}

}  // namespace
}  // namespace krv
