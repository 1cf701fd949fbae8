// KRVDIG's menus by keys: the tablet profile read, edited and saved, and
// the STATION MENU's rules.
#include <gtest/gtest.h>

#include "digitizing/board_profile.h"
#include "digitizing/krvdig.h"
#include "platform/files.h"
#include "support/entry_fixture.h"

namespace krv {
namespace {

class DigMenus : public testing::EntryFixture {
 protected:
  int Run(std::string keys) { return EntryFixture::Run(RunKrvDig, std::move(keys)); }
  std::string ValueAt(int row) { return Row(row).substr(49, 20); }
  BoardProfile SavedProfile() {
    BoardProfile p;
    const Status s = ParseDigSet(files::SplitLines(Get(root_ / "dig.set")), "dig.set", p);
    EXPECT_TRUE(s.ok()) << s.message();
    return p;
  }
};

TEST_F(DigMenus, ADamagedProfileGivesAMessageAndTheDefaults) {
  Put(root_ / "dig.set", "Lab tablet\n1\n9600,E,7,2\n4\n3\n");
  EXPECT_EQ(Run(""), 3);
  EXPECT_NE(ScreenText().find("\\dig.set: 5 lines, where a profile has 11 or 12; the board"),
            std::string::npos)
      << ScreenText();
  EXPECT_EQ(Run("  "), 3);
  EXPECT_NE(Row(5).find("C - Change board config from Summagraphics MM1812 on COM1:"),
            std::string::npos)
      << ScreenText();
}

TEST_F(DigMenus, WhatTheBoardMenuTakesIsSavedAndReadBackCommasIncluded) {
  // Name, reset command with a comma, the layout of fixed fields, a message
  // typed around the old one, then save.
  const std::string keys = std::string(" c") + "nLab tablet, bench 2\r" + "r\\32,x\\d2\r" + "f2" +
                           "1\r5\r7\r5\r13\r2\r" + "m\"\", then press\r" + "sy";
  EXPECT_EQ(Run(keys), 3);
  BoardProfile saved = SavedProfile();
  EXPECT_EQ(saved.Name, "Lab tablet, bench 2");
  EXPECT_EQ(saved.Reset, "\\32,x\\d2");
  EXPECT_EQ(saved.Format, 2);
  EXPECT_EQ(saved.ButtonPosition, 13);
  EXPECT_EQ(saved.ButtonLength, 2);
  EXPECT_EQ(saved.Message, "Make sure cursor is placed on board, then press");

  // Saved again with a backup: the backup is the old file, byte for byte.
  const std::string before = Get(root_ / "dig.set");
  EXPECT_EQ(Run(" cnOther\rsyb"), 3);
  EXPECT_EQ(Get(root_ / "dig.sbk"), before);
  EXPECT_EQ(SavedProfile().Name, "Other");
  EXPECT_NE(Row(5).find("C - Change board config from Other on COM1:"), std::string::npos)
      << ScreenText();
}

// A log of one seismogram header, for the STATION MENU of file input.
constexpr const char* kLog =
    "kev lpz1122 5  0.00    1500.0       0.0       0.0    60.000    15.000\n";

TEST_F(DigMenus, TheStationMenuFollowsItsRules) {
  Put(work_ / "digit.tmp", kLog);
  struct Case {
    std::string keys;
    int row;
    std::string value;
  };
  const Case cases[] = {
      {"c2", 12, "3"},                            // a short-period component: instrument type 3
      {"c2", 16, "3"},                            // and seismogram type 3
      {"c2c4", 12, "1"},                          // back to long period
      {"r2c4", 12, "2"},                          // type 2 stays
      {"i10,5,61\r24,0,0\r", 9, "24h 0m 0.00s"},  // 61 s refused, 24 h taken
      {"m4\r", 7, "3000"},                        // entry INT(v) of the table
      {"m1\r", 7, "375"},
      {"m2.7\r", 7, "750"},
      {"m9\r", 7, "9"},
      {"s1abc\r ", 6, "kev"},  // a code that begins with a digit is refused
      {"sXy\r", 6, "xy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(" f\r" + c.keys), 3) << c.keys;
    EXPECT_EQ(ValueAt(c.row).substr(0, c.value.size()), c.value) << c.keys << "\n" << ScreenText();
  }
  EXPECT_EQ(Run(" f\rs1abc\r"), 3);
  EXPECT_NE(ScreenText().find("Station code \"1abc\" must begin with a letter"), std::string::npos)
      << ScreenText();
}

TEST_F(DigMenus, ALogWithoutFurtherSeismogramsEndsTheProgram) {
  // Calibration of a record laid straight, the initial point, three points.
  std::string log = kLog;
  const char* points[] = {"     100     500    1", "    8000     500    2", "     100     300    3",
                          "     700     500    4", "    1300     500    5", "    2500     500    6",
                          "     100     500    7", "     100     500    1", "     160     540    2",
                          "     220     500    3", "     280     460 2001"};
  for (const char* p : points) log += std::string(p) + "\n";
  Put(work_ / "digit.tmp", log);
  // The line numbered 2001 is refused with a message, and the others are kept.
  EXPECT_EQ(Run(" f\rd s" + std::string("n")), 0) << ScreenText();
  const std::string dig = Get(work_ / "digit.dig");
  EXPECT_EQ(dig.substr(0, 39), "kev 1lpz      1500            22 5 0.00");
  EXPECT_EQ(files::SplitLines(dig)[1], "    3");
}

}  // namespace
}  // namespace krv
