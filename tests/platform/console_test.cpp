// The console with scripted keys: key decoding, typed lines and the services.
#include "platform/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/files.h"
#include "platform/frontends.h"

namespace krv {
namespace {

// The clock is a FixedClock, so these consoles never depend on the time of day at which the tests
// run.
Console ScriptConsole(std::string keys) {
  return Console(MakeScriptFrontEnd(std::move(keys)), std::make_unique<FixedClock>());
}

// Turns the ProgramExit that ends f into its status. A result of -1 means that f came back without
// throwing, so expecting 3 or 1 also proves that the exit was thrown.
int ExitStatusOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramExit& e) {
    return e.status;
  }
  return -1;
}

TEST(ScriptKeys, DecodesBytesAndEndsWhenTheyRunOut) {
  using std::string_literals::operator""s;
  // The s suffix keeps the zero bytes, at which a plain literal would be cut. \0H and \0; are
  // extended keys of two bytes each, Up and F1. After them \r\n counts as one Enter and \r\r as
  // two, which gives the three Enters in a row below.
  Console console = ScriptConsole("a\n\r\x1b\0H\0;\r\n\r\r\x08\xE9"s);
  std::vector<int> keys;
  const int status = ExitStatusOf([&] {
    // The loop has no end of its own: it stops when WaitKey finds the script empty and throws.
    for (;;) keys.push_back(console.WaitKey());
  });
  EXPECT_EQ(status, 3);
  EXPECT_EQ(keys, (std::vector<int>{'a', key::kEnter, key::kEnter, key::kEsc, key::kUp, key::kF1,
                                    key::kEnter, key::kEnter, key::kEnter, key::kBackspace, 0xE9}));
}

TEST(ScriptKeys, AnExtendedKeyCutShortEndsTheKeys) {
  using std::string_literals::operator""s;
  // The zero byte promises a second byte that never comes. That counts as the end of the script,
  // and the next wait, this time with a limit, ends in the same way.
  Console console = ScriptConsole("x\0"s);
  EXPECT_EQ(console.WaitKey(), 'x');
  EXPECT_EQ(ExitStatusOf([&] { console.WaitKey(); }), 3);
  EXPECT_EQ(ExitStatusOf([&] { console.WaitKeyFor(100); }), 3);
}

TEST(ScriptKeys, OnlyAWaitTakesAKey) {
  Console console = ScriptConsole("xy");
  for (int i = 0; i < 3; ++i) {
    // Polling, discarding and lingering must leave the script alone, or a program that polls would
    // eat keys meant for a later prompt. Both x and y must still be there for the waits at the
    // end.
    EXPECT_FALSE(console.PollKey());
    usleep(20000);  // past a refresh, so the front end is asked
  }
  console.DiscardPendingKeys();
  console.Linger();
  EXPECT_EQ(console.WaitKeyFor(5000), 'x') << "a script takes no time";
  EXPECT_EQ(console.WaitKey(), 'y');
}

TEST(ReadLine, EchoesEditsAndClears) {
  using std::string_literals::operator""s;
  struct Case {
    std::string keys;
    std::string line;
  };
  // In turn: Backspace takes back the b, Esc clears the whole line, Backspace on an empty line
  // does nothing, and the Up key is ignored. The second literal is split because the hex escape
  // would otherwise take in the d and e that follow.
  for (const Case& c : {Case{"ab\bc\n", "ac"},
                        Case{"abc\x1b"
                             "de\r",
                             "de"},
                        Case{"\b\bq\n", "q"}, Case{"x\0Hy\n"s, "xy"}}) {
    Console console = ScriptConsole(c.keys);
    console.screen().Locate(5, 10);
    EXPECT_EQ(console.ReadLine(), c.line);
    std::string shown;
    // Six cells are read from where typing began and compared with the line padded by blanks, so
    // characters taken back must also vanish from the screen.
    for (int col = 10; col < 16; ++col) shown += static_cast<char>(console.screen().At(5, col).ch);
    EXPECT_EQ(shown, (c.line + "      ").substr(0, 6)) << c.keys;
  }
  Console leaving = ScriptConsole("ab\x1bz\n");  // where Esc leaves, it ends the line
  // The result is the Esc character itself, without the ab typed before it, so a caller can tell
  // leaving from an empty line.
  EXPECT_EQ(leaving.ReadLine(78, true), "\x1b");
}

TEST(ReadLine, ScrollsWithinTheRowAndKeepsToTheLength) {
  Console console = ScriptConsole("abcdefgh\n");
  // Eight characters do not fit from column 76 on. The row scrolls until e to h stand in columns
  // 76 to 79, while the returned line stays whole and nothing spills into row 3.
  console.screen().Locate(2, 76);
  EXPECT_EQ(console.ReadLine(), "abcdefgh");
  EXPECT_EQ(console.screen().At(2, 76).ch, 'e');
  EXPECT_EQ(console.screen().At(2, 79).ch, 'h');
  EXPECT_EQ(console.screen().At(3, 1).ch, ' ');
  Console shorter = ScriptConsole("abcdefgh\n");
  EXPECT_EQ(shorter.ReadLine(3), "abc");
}

TEST(ConsoleServices, FreeMemoryAndEnd) {
  Console console = ScriptConsole("");
  const long host = console.FreeMemory();
  EXPECT_GT(host, 0);
  EXPECT_LE(host, 1'000'000'000);
  console.SetFreeMemoryForTest(100 * 1024);
  EXPECT_EQ(console.FreeMemory(), 100 * 1024);
  // The cap of 1,000,000,000 holds for a figure set by a test as well as for the host's own;
  // 102,400 above passes unchanged.
  console.SetFreeMemoryForTest(5'000'000'000);
  EXPECT_EQ(console.FreeMemory(), 1'000'000'000);
  EXPECT_EQ(ExitStatusOf([] { EndProgram(1); }), 1);
}

TEST(ConsoleServices, ShellRunsACommand) {
  Console console = ScriptConsole("");
  EXPECT_EQ(console.RunShell("exit 7"), 7);

  // A file held open before the shell replaced it is read afresh after it.
  char folder[] = "/tmp/krv-shell-XXXXXX";
  // mkdtemp writes the final name over the X's, so folder has to be a writable array.
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string held = std::string(folder) + "/seis.tmp";
  const std::vector<std::uint8_t> old{'o', 'l', 'd'};
  ASSERT_TRUE(files::WriteHeld(held, 0, old));
  ASSERT_TRUE(files::ReplaceFile(std::string(folder) + "/new", "new"));
  // The mv puts another file behind the held name, so a descriptor kept from before would still
  // give "old". Both texts have three bytes, so only the contents tell them apart.
  EXPECT_EQ(console.RunShell("mv " + std::string(folder) + "/new " + held), 0);
  std::vector<std::uint8_t> bytes(3);
  std::size_t got = 0;
  ASSERT_TRUE(files::ReadHeld(held, 0, bytes, got));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  files::ReleaseHeldFiles();
  std::filesystem::remove_all(folder);
}

TEST(Clocks, FixedClockReadsAsSet) {
  // 3661.75 s is 1 h, 1 min and 1.75 s. The fraction is cut and not rounded, so 86399.9 below
  // stays at 23:59:59 and never shows 24:00:00.
  FixedClock clock(3661.75, "12-31-1999");
  EXPECT_EQ(clock.Now().time, "01:01:01");
  EXPECT_EQ(clock.Now().date, "12-31-1999");
  clock.Set(86399.9);
  EXPECT_EQ(clock.Now().time, "23:59:59");
  const ClockReading now = SystemClock().Now();
  ASSERT_EQ(now.date.size(), 10u);
  EXPECT_EQ(now.date[2], '-');
  EXPECT_EQ(now.date[5], '-');
  ASSERT_EQ(now.time.size(), 8u);
  EXPECT_GE(now.secondsSinceMidnight, 0);
  EXPECT_LT(now.secondsSinceMidnight, 86400);
}

TEST(PipeFrontEnd, PrintsTheLastScreenOnceAndEndsWithStatus3) {
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(write(keys[1], "q", 1), 1);
  // With the writing end closed, the wait after q meets the end of the input, which ends the
  // program with status 3.
  close(keys[1]);
  int status = -1;
  {
    Console console(MakePipeFrontEnd(keys[0], fileno(out)), std::make_unique<FixedClock>());
    console.screen().Locate(2, 3);
    console.screen().Put("\xC9\xCD hello   ");
    console.screen().Locate(20, 1);
    console.screen().Put("    ");
    EXPECT_EQ(console.WaitKey(), 'q');
    status = ExitStatusOf([&] { console.WaitKey(); });
    console.Close();
    console.Close();
  }
  close(keys[0]);
  EXPECT_EQ(status, 3);
  std::rewind(out);
  char buffer[256] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  // Row 1 is empty and gives the first line end, and column 3 gives the two blanks. Trailing
  // blanks are dropped, and row 20, which got only blanks, prints nothing.
  EXPECT_EQ(std::string(buffer, n), "\n  ╔═ hello\n");
}

TEST(TerminalRows, DropsBlankRowsFirstAndKeepsTheCursor) {
  Screen s;
  s.SetMode(DisplayMode::Vga);
  for (int r : {1, 2, 3, 10, 29, 30}) {
    s.Locate(r, 1);
    s.Put("text");
  }
  s.Locate(20, 5);  // on a blank row
  // Six rows with text and the cursor's row must stay, so 17 of the 23 blank rows fill up the 24.
  std::vector<int> rows = TerminalRows(s, 24);
  ASSERT_EQ(rows.size(), 24u);
  for (int r : {1, 2, 3, 10, 20, 29, 30}) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), r), rows.end()) << r;
  }
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
  // Blank space between blocks of text shrinks but does not vanish.
  EXPECT_NE(std::find(rows.begin(), rows.end(), 4), rows.end());

  // Rows are 16 pixels high: y = 226 lies in the fifteenth, as 226 / 16 is 14 when rows count from
  // 0. That makes eight rows to keep, just what the next call has room for.
  s.SetPixel(0, 16 * 14 + 2, 1);  // row 15 holds part of a picture
  rows = TerminalRows(s, 8);
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 10, 15, 20, 29, 30}));

  rows = TerminalRows(s, 4);  // not enough blank rows: the run that ends at the cursor
  EXPECT_EQ(rows, (std::vector<int>{3, 10, 15, 20}));
  EXPECT_EQ(TerminalRows(s, 40).size(), 30u);
}

}  // namespace
}  // namespace krv
