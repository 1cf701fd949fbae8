/*
 * Covers the small text helpers: splitting a configuration line into tokens, digit runs, sorting,
 * and taking file names apart and completing them. NextToken and BuildFileName change the string
 * they are given, so the tests pass variables and look at what is left in them.
 */
#include "shared/tokens.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/filenames.h"

namespace krv {
namespace {

// Each NextToken call cuts its token off the front of the line, here a local copy. The count must
// be large enough to use up the line; calls after its end yield empty tokens.
std::vector<std::string> AllTokens(std::string line, int count) {
  std::vector<std::string> tokens;
  for (int i = 0; i < count; ++i) tokens.push_back(NextToken(line));
  EXPECT_EQ(line, "");
  return tokens;
}

TEST(NextToken, SplitsAsTheConfigurationReaderNeeds) {
  using V = std::vector<std::string>;
  // Blanks around "=" or a comma belong to that one separator, and an apostrophe ends the line.
  // Two commas in a row, as below, do enclose an empty token.
  EXPECT_EQ(AllTokens("  DT = 0.5, 12   ' the interval", 5), (V{"DT", "0.5", "12", "", ""}));
  EXPECT_EQ(AllTokens("a,,b", 3), (V{"a", "", "b"}));
  EXPECT_EQ(AllTokens("a\tb", 2), (V{"a", "b"}));
  EXPECT_EQ(AllTokens("' only a comment", 1), (V{""}));
  EXPECT_EQ(AllTokens("key=value", 2), (V{"key", "value"}));
}

TEST(DigitString, JoinsTheRun) {
  EXPECT_EQ(DigitString(0, 9), "0123456789");
  EXPECT_EQ(DigitString(3, 5), "345");
  EXPECT_EQ(DigitString(5, 3), "");
}

TEST(SortStrings, SortsByCodeAndStopsWhenAsked) {
  Vector1<std::string> list(4);
  list(1) = "b";
  list(2) = "ab";
  list(3) = "B";
  list(4) = "a";
  SortStrings(4, list);
  // Capitals have lower codes than small letters, so "B" comes before "a".
  EXPECT_EQ(list(1), "B");
  EXPECT_EQ(list(2), "a");
  EXPECT_EQ(list(3), "ab");
  EXPECT_EQ(list(4), "b");

  Vector1<std::string> reversed(3);
  reversed(1) = "c";
  reversed(2) = "b";
  reversed(3) = "a";
  // The callback asks to stop at once: c b a becomes b c a and stays unfinished, with no entry
  // lost.
  SortStrings(3, reversed, [] { return true; });
  EXPECT_EQ(reversed(1), "b");  // one exchange, then stopped
  EXPECT_EQ(reversed(3), "a");
}

TEST(SplitFileName, CutsIntoFourParts) {
  struct Case {
    const char* full;
    const char *drive, *directory, *name, *extension;
  };
  const Case cases[] = {
      {" c:\\data\\pkd ", "C:", "\\DATA\\", "PKD", ""},
      {".\\A.B.C", "", ".\\", "A", ".B.C"},
      {"../data/event", "", "../DATA/", "EVENT", ""},
      {"/home/a.b/event.prm", "", "/HOME/A.B/", "EVENT", ".PRM"},
  };
  for (const Case& c : cases) {
    std::string full = c.full;
    const FileNameParts p = SplitFileName(full);
    EXPECT_EQ(p.drive, c.drive) << c.full;
    EXPECT_EQ(p.directory, c.directory) << c.full;
    EXPECT_EQ(p.name, c.name) << c.full;
    EXPECT_EQ(p.extension, c.extension) << c.full;
  }
}

TEST(BuildFileName, CompletesNameAndExtension) {
  std::string name = "c:\\data\\pkd";
  BuildFileName(name, ".INV");
  EXPECT_EQ(name, "C:\\DATA\\PKD.INV");
  name = "c:\\data\\";
  // With neither name nor extension the result is a pattern for all files.
  BuildFileName(name, "");
  EXPECT_EQ(name, "C:\\DATA\\*.*");
  name = "../data.d/event";
  // The extension may be given without its dot, and the dot in "data.d" is not taken for one.
  BuildFileName(name, "prm");
  EXPECT_EQ(name, "../DATA.D/EVENT.PRM");
}

}  // namespace
}  // namespace krv
