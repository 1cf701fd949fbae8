/*
 * Checks how the settings file is parsed and formatted, which directories it cannot hold, how the
 * screen type fixes the geometry, and how the colour prompts treat a sign without digits. Parse
 * starts from a fresh DisplayConfig, so whatever the lines leave out shows as a default, and
 * FormatConfigFile has to produce text that parses back to the same values. The menu test runs
 * ConfigMenu on scripted keys and ends with the ProgramExit thrown when they run out.
 */
#include "launcher/config_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "launcher/config_menu.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/frontend.h"
#include "shared/ui.h"

namespace krv {
namespace {

DisplayConfig Parse(std::vector<std::string> lines) {
  DisplayConfig c;
  ParseConfigLines(lines, c);
  return c;
}

TEST(ConfigFile, ReadsTheFourLinesWithTheirRules) {
  // Line three holds the screen type, three graphics colours, then foreground/background pairs by
  // role: 14/0 is the second pair, so TextColours(1, 2) is 14, and 1/3 the third, so
  // TextColours(2, 3) is 3. A missing final separator is added in the style of the path, but a
  // bare drive such as "d:" stays as it is.
  const DisplayConfig c = Parse({"c:\\krv", "d:", " 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3", "1"});
  EXPECT_EQ(c.ProgramDir, "c:\\krv\\");
  EXPECT_EQ(Parse({"/opt/krv/bin"}).ProgramDir, "/opt/krv/bin/");
  EXPECT_EQ(c.TempDir, "d:");
  EXPECT_EQ(c.ScreenType, 4);
  EXPECT_EQ(c.GraphColours[1], 4);
  EXPECT_EQ(c.GraphColours[3], 6);
  EXPECT_EQ(c.TextColours(1, 2), 14);
  EXPECT_EQ(c.TextColours(2, 3), 3);
  EXPECT_EQ(c.AspectRatio, 1.0f);
}

// A comment line may stand anywhere: before, between and after the settings.
TEST(ConfigFile, CommentLinesAreSkippedWhereverTheyStand) {
  const DisplayConfig plain = Parse({"c:\\krv\\", "d:\\tmp\\", " 2  7  8  9  1/2", "0.75"});
  const DisplayConfig commented =
      Parse({"' program directory", "c:\\krv\\", "   ' temporary directory", "d:\\tmp\\", "'",
             " 2  7  8  9  1/2", "''", "0.75", "' the end"});
  EXPECT_EQ(commented.ProgramDir, plain.ProgramDir);
  EXPECT_EQ(commented.TempDir, plain.TempDir);
  EXPECT_EQ(commented.ScreenType, 2);
  EXPECT_EQ(commented.GraphColours[3], 9);
  EXPECT_EQ(commented.TextColours(1, 1), 1);
  EXPECT_EQ(commented.TextColours(2, 1), 2);
  EXPECT_EQ(commented.AspectRatio, 0.75f);
  // An empty line is a settings line (an empty directory), not a comment.
  EXPECT_EQ(Parse({"", "' note", "d:", " 4"}).TempDir, "d:");
}

TEST(ConfigFile, ShortLineThreeKeepsDefaults) {
  DisplayConfig only = Parse({"", "", "2", "0"});
  EXPECT_EQ(only.ProgramDir, "");
  // Graphics colours left out stay 0, while text colours left out take the defaults of the screen
  // type.
  EXPECT_EQ(only.GraphColours[1], 0);
  EXPECT_EQ(only.TextColours(1, 1), 3);  // colour set for EGA

  DisplayConfig two = Parse({"a/", "b\\", " 5 1 1 1 9/1 8/2 x 1/1", "0"});
  EXPECT_EQ(two.ProgramDir, "a/");
  EXPECT_EQ(two.TextColours(1, 1), 9);
  EXPECT_EQ(two.TextColours(1, 2), 8);
  EXPECT_EQ(two.TextColours(1, 3), 7);  // monochrome default after the token without "/"
  // Reading of the pairs ends at "x": the 1/1 behind it is not taken for role 4, which keeps its
  // default of 15.
  EXPECT_EQ(two.TextColours(1, 4), 15);
}

TEST(ConfigFile, WritesWhatItReads) {
  DisplayConfig c =
      Parse({"/opt/krv/bin/", "/tmp/krv/", " 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3", "1"});
  const std::string text = FormatConfigFile(c);
  EXPECT_EQ(text, "/opt/krv/bin/\n/tmp/krv/\n 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3\n1\n");
  c.AspectRatio = 0.7291667f;
  std::vector<std::string> lines;
  std::string rest = FormatConfigFile(c);
  // The erase runs after the body, while at still marks the newline just used. The text ends in a
  // newline, so no empty line is added at the end.
  for (std::size_t at; (at = rest.find('\n')) != std::string::npos; rest.erase(0, at + 1)) {
    lines.push_back(rest.substr(0, at));
  }
  EXPECT_EQ(Parse(lines).AspectRatio, 0.7291667f);
}

TEST(ScreenGeometry, FollowsTheScreenType) {
  struct Case {
    int type, xMax, yMax;
    float aspect;
  };
  // Types outside 1 to 4 get the geometry of type 1. For types 2 to 4 the ratio is rows / columns
  // x 4/3, as in 350 / 640 x 4/3 = 0.7291667.
  const Case cases[] = {{1, 639, 199, 0.4697713f}, {2, 639, 349, 0.7291667f},
                        {3, 719, 347, 0.6444445f}, {4, 639, 479, 1.0f},
                        {0, 639, 199, 0.4697713f}, {9, 639, 199, 0.4697713f}};
  for (const Case& k : cases) {
    DisplayConfig c;
    c.ScreenType = k.type;
    SetScreenGeometry(c);
    EXPECT_EQ(c.XMax, k.xMax) << k.type;
    EXPECT_EQ(c.YMax, k.yMax) << k.type;
    EXPECT_NEAR(c.AspectRatio, k.aspect, 1e-6) << k.type;
  }
}

TEST(ConfigFile, RefusesDirectoriesThatWouldReadBackCut) {
  // Each of these holds one character that cuts the path on reading: a space, a comma, an equals
  // sign or an apostrophe.
  for (const char* bad : {"/my data/", "a,b/", "x=y/", "it's/"})
    EXPECT_TRUE(ConfigCannotHold(bad)) << bad;
  EXPECT_FALSE(ConfigCannotHold("/home/a.b/krv/"));
}

// A bare sign passes the number check of the colour prompts but is no colour:
// it is asked again, and the colours stay as they were.
TEST(ConfigMenu, TakesABareSignForNoColour) {
  for (const char* keys : {"cn+\r\x1b\x1b", "cn+ 0\r\x1b\x1b", "gy+,+,+\rn"}) {
    Console console(MakeScriptFrontEnd(keys), std::make_unique<FixedClock>());
    DisplayConfig config;
    config.ScreenType = 4;
    // The type has to be set first, as both calls choose their values by it.
    SetDefaultColours(config);
    SetScreenGeometry(config);
    // Copied before the menu runs, because the menu changes config itself through Ui.
    const DisplayConfig before = config;
    Ui ui(console, config);
    // Stays -1 if ConfigMenu returns normally, which tells that case from an exit with status 3.
    int status = -1;
    try {
      ConfigMenu(ui);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 3) << keys;  // the keys ran out at the menu
    EXPECT_EQ(config.TextColours(1, 1), before.TextColours(1, 1)) << keys;
    EXPECT_EQ(config.GraphColours, before.GraphColours) << keys;
  }
}

}  // namespace
}  // namespace krv
