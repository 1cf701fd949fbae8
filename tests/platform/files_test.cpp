/*
 * Checks file access by DOS names, record files and serial ports against real directories and a
 * pseudo-terminal. The fixture for files gives its tests a scratch tree in which one folder serves
 * as drive C:, through KRV_ROOT, and another is the current directory. Files are mostly planted
 * and inspected with plain standard calls, so that the code under test does not vouch for itself.
 * Write errors are provoked with a size limit and /dev/full. The serial tests hold the master side
 * of a pseudo-terminal and point COM2 at its other side through KRV_COM2.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/serial.h"
#include "support/file_size_limit.h"

namespace krv::files {
namespace {

namespace fs = std::filesystem;

// A drive C: and a current directory of their own, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string scratch = (fs::temp_directory_path() / "krv-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(scratch.data()), nullptr);
    top_ = scratch;
    root_ = top_ / "root";
    work_ = top_ / "work";
    // Only the work folder is made here. The root must stay absent, because RootIsMadeOnFirstUse
    // watches it appear; tests that need folders below it make their own.
    fs::create_directories(work_);
    ::setenv("KRV_ROOT", root_.c_str(), 1);
    previous_ = fs::current_path();
    fs::current_path(work_);
  }
  void TearDown() override {
    // The process has to step out of the scratch tree before it is removed, or it would be left in
    // a directory that no longer exists.
    fs::current_path(previous_);
    fs::remove_all(top_);
  }
  static void Put(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is closed and its bytes are written out by the end of
    // this statement.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A missing file gives an empty text, just as an empty file does. Where the difference matters,
  // the tests ask fs::exists.
  static std::string Get(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
  }
  static std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path top_, root_, work_, previous_;
};

TEST_F(FilesTest, RootIsMadeOnFirstUse) {
  EXPECT_FALSE(fs::exists(root_));
  EXPECT_EQ(RootFolder(), root_);
  EXPECT_TRUE(fs::is_directory(root_));
}

TEST_F(FilesTest, UpperCaseCrLfFileInPointedDirectoryReadsThroughLowerCaseNames) {
  Put(root_ / "EVENT.1994" / "PKD.INV", "FIRST LINE\r\nsecond\r\n\x1a\r\nafter the end\r\n");
  const std::vector<std::string> expected = {"FIRST LINE", "second"};
  // Four ways to the same file: with the drive, from the root with mixed slashes, relative to the
  // work folder, and by the host's own path. The lines must come back without their \r, and the
  // text after the \x1a must not come back at all.
  for (const std::string& name : std::vector<std::string>{
           "c:\\event.1994\\pkd.inv", "\\Event.1994/pkd.INV", "../root/event.1994/pkd.inv",
           root_.string() + "/EVENT.1994/pkd.inv"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Exists(name));
    // The host path carries the name as it stands on the disk, not as the caller spelled it.
    EXPECT_EQ(ToHost(name).path.filename(), "PKD.INV");
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadLines(name, lines)) << name;
    EXPECT_EQ(lines, expected);
  }
  EXPECT_TRUE(DirectoryExists("C:\\EVENT.1994\\"));
  EXPECT_FALSE(DirectoryExists("C:\\EVENT.1994\\PKD.INV"));
}

TEST_F(FilesTest, NamesResolveAsOnDos) {
  // Two files whose names differ only in case need a host file system that tells the cases apart.
  Put(root_ / "pkd.inv", "lower");
  Put(root_ / "PKD.INV", "upper");
  Put(root_ / "BIN" / "krv", "program");
  fs::create_directories(root_ / "TMP");

  std::string text;
  ASSERT_TRUE(ReadText("C:\\pkd.inv", text));
  EXPECT_EQ(text, "lower");  // an exact match wins over one without case
  ASSERT_TRUE(ReadText("C:\\PKD.INV", text));
  EXPECT_EQ(text, "upper");

  // A program asked for with .EXE is found under its bare name. KRVIT.EXE has no such counterpart,
  // so the suffix alone is not enough.
  EXPECT_TRUE(Exists("C:\\BIN\\KRV.EXE"));
  EXPECT_EQ(ToHost("\\bin\\KRV.EXE").path, root_ / "BIN" / "krv");
  EXPECT_FALSE(Exists("C:\\BIN\\KRVIT.EXE"));

  // NUL exists in any directory that exists, and in no other, which is how DOS programs test for a
  // directory.
  EXPECT_TRUE(Exists("C:\\TMP\\nul"));
  EXPECT_TRUE(Exists("c:\\tmp\\NUL"));
  EXPECT_FALSE(Exists("C:\\NOWHERE\\nul"));
  EXPECT_TRUE(Exists("CON"));
  EXPECT_TRUE(IsConsole("con"));
  EXPECT_FALSE(IsConsole("C:\\PKD.INV"));

  EXPECT_EQ(ToHost("D:\\PKD.INV").error, kInvalidDrive);
  EXPECT_EQ(ToHost("a:pkd.inv").error, kInvalidDrive);
  EXPECT_EQ(ToHost("C:\\NOWHERE\\PKD.INV").error, kPathNotFound);
  EXPECT_EQ(ToHost("C:\\PKD.INV\\X").error, kPathNotFound);  // a file is no directory
  EXPECT_FALSE(Exists("D:\\PKD.INV"));
}

TEST_F(FilesTest, NewFileIsNamedAsSpelledInTheFoundDirectory) {
  fs::create_directories(root_ / "DATA");
  ASSERT_TRUE(ReplaceFile("c:\\data\\New.Prm", "x\n"));
  // The folder is matched without case, so the file lands in DATA, while its own name keeps the
  // capitals it was given.
  EXPECT_EQ(Entries(root_ / "DATA"), std::vector<std::string>{"New.Prm"});
  ASSERT_TRUE(ReplaceFile("out.txt", "y\n"));  // relative to the current directory
  EXPECT_EQ(Get(work_ / "out.txt"), "y\n");
}

TEST_F(FilesTest, FindMatchesSortsOnDiskNamesAfterTheSpelledDirectory) {
  for (const char* name : {"PKD.PRM", "PKD.INV", "pkd", "PLOT.DAT", ".pkd", "PKDX.INV"}) {
    Put(root_ / "DATA" / name, "");
  }
  fs::create_directories(root_ / "DATA" / "PKD.DIR");
  std::vector<std::string> found;

  // The pattern also takes a name without an extension, so pkd is found. The results join the
  // directory as spelled in the pattern to the names on disk, in byte order, which puts capitals
  // before small letters. PKD.DIR is left out as a directory.
  EXPECT_EQ(FindMatches("c:\\data\\pkd.*", found), 0);
  EXPECT_EQ(found,
            (std::vector<std::string>{"c:\\data\\PKD.INV", "c:\\data\\PKD.PRM", "c:\\data\\pkd"}));
  EXPECT_EQ(FindMatches("C:\\DATA\\*.*", found), 0);
  EXPECT_EQ(found.size(), 5u);  // not the directory, not the name with a leading point
  EXPECT_EQ(FindMatches("\\data\\P??.INV", found), 0);
  EXPECT_EQ(found, (std::vector<std::string>{"\\data\\PKD.INV"}));
  // The five question marks stand for up to five characters: none for PKD and one for PKDX. Two of
  // them after the P, as above, cannot reach the four letters of PKDX.
  EXPECT_EQ(FindMatches("\\data\\PKD?????.INV", found), 0);  // "?" may match nothing
  EXPECT_EQ(found, (std::vector<std::string>{"\\data\\PKD.INV", "\\data\\PKDX.INV"}));
  EXPECT_EQ(FindMatches("\\data\\P?KD.INV", found), kFileNotFound);  // but not inside a name
  EXPECT_EQ(FindMatches("C:\\DATA\\pkd.inv", found), 0);
  EXPECT_EQ(found, (std::vector<std::string>{"C:\\DATA\\PKD.INV"}));

  EXPECT_EQ(FindMatches("C:\\DATA\\*.XYZ", found), kFileNotFound);
  // The match left in the list by the search before must be gone, so a caller never sees old names
  // after a failure.
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(FindMatches("C:\\NOWHERE\\*.*", found), kPathNotFound);
  // Wildcards work only in the last part of the name: DA* does not lead to DATA.
  EXPECT_EQ(FindMatches("C:\\DA*\\*.*", found), kPathNotFound);
  EXPECT_EQ(FindMatches("E:\\*.*", found), kInvalidDrive);
}

TEST(SplitLines, LineEndsAndCtrlZ) {
  // A line end closes a line and does not open another, so "a\nb" and "a\r\nb\r\n" both give two
  // lines. Ctrl-Z ends the text even in the middle of a line, and what stood before it on that
  // line is kept. The last text is split into two literals because the hex escape would take in
  // the letter a.
  const struct {
    std::string_view text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\n\r\n\nb\n", {"a", "", "", "b"}},
      {"a\r\nb\x1a\r\nc\r\n", {"a", "b"}},
      {"\x1a"
       "a\n",
       {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

using testing::FileSizeLimit;
TEST_F(FilesTest, FailedReplaceLeavesTheOldFileWhole) {
  const std::string old = "the old contents\n";
  Put(root_ / "DATA" / "PKD.INV", old);
  {
    // 100,000 bytes cannot go in under a limit of 4,096, so the write has to fail. The limit lasts
    // for this block only, and the checks after it run without it.
    FileSizeLimit limit(4096);
    const Status status = ReplaceFile("C:\\DATA\\PKD.INV", std::string(100000, 'x'));
    ASSERT_FALSE(status);
    EXPECT_EQ(status.message(), "Cannot write C:\\DATA\\PKD.INV: file too large");
  }
  EXPECT_EQ(Get(root_ / "DATA" / "PKD.INV"), old);
  EXPECT_EQ(Entries(root_ / "DATA"), std::vector<std::string>{"PKD.INV"});  // no temporary left

  const Status missing = ReplaceFile("C:\\NODIR\\PKD.INV", "x");
  EXPECT_EQ(missing.message(), "Cannot write C:\\NODIR\\PKD.INV: no such directory");
  EXPECT_EQ(ReplaceFile("D:\\PKD.INV", "x").message(), "Cannot write D:\\PKD.INV: invalid drive");
  EXPECT_EQ(ReplaceFile("C:\\DATA", "x").message(), "Cannot write C:\\DATA: it is a directory");
  EXPECT_EQ(ReplaceFile("CON", "x").message(), "Cannot write CON: it is the screen");

  ASSERT_TRUE(ReplaceFile("C:\\DATA\\PKD.INV", "new\n"));
  EXPECT_EQ(Get(root_ / "DATA" / "PKD.INV"), "new\n");
}

TEST_F(FilesTest, ReplaceKeepsThePermissionsAndWritesThroughALink) {
  for (const bool synced : {true, false}) {
    SCOPED_TRACE(synced ? "synced" : "scratch");
    Put(root_ / "real.set", "old");
    fs::permissions(root_ / "real.set",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // On the second round the link from the first is still there, and creating it again would
    // fail. Removing it leaves the file it points to alone.
    fs::remove(root_ / "krv.set");
    fs::create_symlink(root_ / "real.set", root_ / "krv.set");
    ASSERT_TRUE(ReplaceFile("\\KRV.SET", "new", synced));
    // Renaming a new file over the link would turn it into a plain file and leave real.set as it
    // was. The permissions are checked as well, because a fresh file would start with default
    // ones.
    EXPECT_TRUE(fs::is_symlink(root_ / "krv.set"));
    EXPECT_EQ(Get(root_ / "real.set"), "new");
    EXPECT_EQ(fs::status(root_ / "real.set").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
}

TEST_F(FilesTest, AppendGoesInWholeOrNotAtAll) {
  ASSERT_TRUE(AppendFile("log.txt", "one\n"));
  // The other spelling must add to the same file and not start a second one.
  ASSERT_TRUE(AppendFile("LOG.TXT", "two\n"));
  EXPECT_EQ(Get(work_ / "log.txt"), "one\ntwo\n");
  {
    FileSizeLimit limit(4096);
    // Some of the bytes would fit under the limit, so the part already written has to be taken
    // back for the log to stay as it was.
    const Status status = AppendFile("log.txt", std::string(100000, 'x'));
    EXPECT_EQ(status.message(), "Cannot write log.txt: file too large");
    EXPECT_FALSE(AppendFile("fresh.txt", std::string(100000, 'x')));
  }
  EXPECT_EQ(Get(work_ / "log.txt"), "one\ntwo\n");
  EXPECT_FALSE(fs::exists(work_ / "fresh.txt"));  // a failed first append makes no file

  // On Linux every write to /dev/full fails for lack of space, so this error can be tested without
  // filling a disk.
  fs::create_symlink("/dev/full", work_ / "full.txt");
  EXPECT_EQ(AppendFile("full.txt", "x").message(), "Cannot write full.txt: disk full");
}

// A text in pieces: each piece after the other, and a failure in a later
// piece takes back the earlier ones too.
TEST_F(FilesTest, PiecesGoInOneAfterTheOther) {
  const std::vector<std::string_view> first{"one ", "", "two\n"};
  const std::vector<std::string_view> second{"three", "\n"};
  ASSERT_TRUE(ReplaceFile("parts.txt", first, false));
  ASSERT_TRUE(AppendFile("parts.txt", second, false));
  EXPECT_EQ(Get(work_ / "parts.txt"), "one two\nthree\n");
  const std::string big(100000, 'x');
  // The first piece would fit under the limit by itself and the second does not, so the file stays
  // unchanged only if the first is undone too. The empty piece further up checks that a piece of
  // no length does not stop the writing.
  const std::vector<std::string_view> tooLong{"small\n", big};
  {
    FileSizeLimit limit(4096);
    EXPECT_FALSE(AppendFile("parts.txt", tooLong, false));
    EXPECT_FALSE(ReplaceFile("parts.txt", tooLong, false));
  }
  EXPECT_EQ(Get(work_ / "parts.txt"), "one two\nthree\n");
}

TEST_F(FilesTest, SmallOperations) {
  fs::create_directories(root_ / "TMP");
  EXPECT_TRUE(ReplaceFile("C:\\TMP\\NUL", "discarded"));
  EXPECT_TRUE(AppendFile("C:\\TMP\\nul", "discarded"));
  EXPECT_EQ(Entries(root_ / "TMP"), std::vector<std::string>{});
  // Reading NUL succeeds with no text, and it must clear what the string held before.
  std::string text = "stale";
  ASSERT_TRUE(ReadText("C:\\TMP\\nul", text));
  EXPECT_EQ(text, "");

  ASSERT_TRUE(ReplaceFile("C:\\TMP\\A.DAT", "0123456789"));
  ASSERT_TRUE(CopyFile("c:\\tmp\\a.dat", "C:\\TMP\\B.DAT"));
  EXPECT_EQ(Get(root_ / "TMP" / "B.DAT"), "0123456789");
  EXPECT_EQ(FileLength("c:\\tmp\\b.dat"), 10);
  EXPECT_EQ(FileLength("c:\\tmp\\c.dat"), std::nullopt);
  std::vector<std::uint8_t> bytes;
  // From position 7 of 10 bytes only 3 are left, so asking for 5 succeeds and the result shrinks
  // to 3.
  ASSERT_TRUE(ReadBytes("C:\\TMP\\B.DAT", 7, 5, bytes));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'7', '8', '9'}));

  EXPECT_TRUE(RemoveFile("c:\\tmp\\b.dat"));
  EXPECT_FALSE(fs::exists(root_ / "TMP" / "B.DAT"));
  EXPECT_EQ(RemoveFile("C:\\TMP\\B.DAT").message(), "Cannot delete C:\\TMP\\B.DAT: no such file");
  EXPECT_EQ(ReadText("C:\\TMP\\B.DAT", text).message(), "Cannot read C:\\TMP\\B.DAT: no such file");
  EXPECT_EQ(CopyFile("C:\\TMP\\B.DAT", "C:\\TMP\\C.DAT").message(),
            "Cannot read C:\\TMP\\B.DAT: no such file");
}

// A held file stays open between transfers, yet must always be the file
// that its name leads to: after a replace or a removal, and from another
// current directory.
TEST_F(FilesTest, HeldFilesAreTheFilesTheirNamesLeadTo) {
  const auto bytesOf = [](std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
  const auto read = [](std::string_view name, std::int64_t offset, std::size_t count) {
    // The buffer starts out as 0xEE so that bytes which were not read cannot pass for data.
    // Cutting it to got then shows how much a read delivered.
    std::vector<std::uint8_t> bytes(count, 0xEE);
    std::size_t got = 0;
    const Status status = ReadHeld(name, offset, bytes, got);
    bytes.resize(got);
    return std::pair{status, std::string(bytes.begin(), bytes.end())};
  };

  ASSERT_TRUE(WriteHeld("seis.tmp", 4, bytesOf("4567")));  // made, the gap reads as zeros
  ASSERT_TRUE(WriteHeld("seis.tmp", 0, bytesOf("0123")));
  EXPECT_EQ(Get(work_ / "seis.tmp"), "01234567");
  EXPECT_EQ(read("SEIS.TMP", 2, 4).second, "2345");
  EXPECT_EQ(read("seis.tmp", 6, 10).second, "67");  // fewer at the end

  ASSERT_TRUE(ReplaceFile("seis.tmp", "abcdefgh", false));
  EXPECT_EQ(read("seis.tmp", 0, 8).second, "abcdefgh");
  ASSERT_TRUE(WriteHeld("seis.tmp", 0, bytesOf("AB")));
  EXPECT_EQ(Get(work_ / "seis.tmp"), "ABcdefgh");
  // On a POSIX host an open descriptor outlives the name of its file, so the read below must
  // notice the removal and not serve the old bytes.
  ASSERT_TRUE(RemoveFile("seis.tmp"));
  EXPECT_EQ(read("seis.tmp", 0, 4).first.message(), "Cannot read seis.tmp: no such file");
  EXPECT_FALSE(Exists("seis.tmp"));  // a read makes nothing

  fs::create_directories(work_ / "other");
  ASSERT_TRUE(ReplaceFile("other/seis.tmp", "other", false));
  // The same relative name now leads to two files, depending on the current directory. Telling
  // held files apart by the spelled name alone would give "here" in the other folder too.
  ASSERT_TRUE(WriteHeld("seis.tmp", 0, bytesOf("here")));
  fs::current_path(work_ / "other");
  EXPECT_EQ(read("seis.tmp", 0, 8).second, "other");
  fs::current_path(work_);
  EXPECT_EQ(read("seis.tmp", 0, 8).second, "here");

  EXPECT_EQ(WriteHeld("no/seis.tmp", 0, bytesOf("x")).message(),
            "Cannot open no/seis.tmp: no such directory");
  EXPECT_EQ(WriteHeld("other", 0, bytesOf("x")).message(), "Cannot open other: it is a directory");
  EXPECT_EQ(WriteHeld("D:\\seis.tmp", 0, bytesOf("x")).message(),
            "Cannot open D:\\seis.tmp: invalid drive");
  EXPECT_EQ(read("seis.tmp", -1, 4).first.message(),
            "Cannot read seis.tmp: position before the start");
  ReleaseHeldFiles();
}

TEST_F(FilesTest, RecordsAreLittleEndianAndUnwrittenOnesReadZero) {
  RecordFile file;
  ASSERT_TRUE(file.Open("SEIS.TMP", 4));
  const float written[] = {1.0f, -2.5f};
  // Records count from 1, so record 3 of 4 bytes begins at byte 8. Two singles end at byte 16,
  // which makes 4 records, of which the first two were never written.
  ASSERT_TRUE(file.WriteSingles(3, written));
  EXPECT_EQ(file.RecordCount(), 4);
  // The nines show that the zeros come from the read itself, both for the unwritten records 1 and
  // 2 and for the two places after the end.
  float read[6] = {9, 9, 9, 9, 9, 9};
  ASSERT_TRUE(file.ReadSingles(1, read));
  EXPECT_EQ(std::vector<float>(read, read + 6), (std::vector<float>{0, 0, 1.0f, -2.5f, 0, 0}));

  std::uint8_t record[4] = {};
  // With the low byte first, -2 becomes FE FF, and 300, which is 0x012C, becomes 2C 01.
  PutInt16(std::span(record).first(2), -2);
  PutInt16(std::span(record).subspan(2), 300);
  ASSERT_TRUE(file.Write(10, record));  // past the end: the file grows
  EXPECT_EQ(file.RecordCount(), 10);
  EXPECT_FALSE(file.Read(0, record));
  std::uint8_t beyond[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(file.Read(10, beyond));  // record 10 and the bytes after the end
  EXPECT_EQ(std::vector<std::uint8_t>(beyond, beyond + 6),
            (std::vector<std::uint8_t>{0xFE, 0xFF, 0x2C, 0x01, 0, 0}));
  ASSERT_TRUE(file.Close());

  std::vector<std::uint8_t> bytes;
  // Byte 8 is (3 - 1) * 4. The singles are stored in IEEE form with the low byte first: 1.0 is
  // 0x3F800000 and -2.5 is 0xC0200000. Record 10 likewise starts at byte 36.
  ASSERT_TRUE(ReadBytes("seis.tmp", 8, 8, bytes));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0}));
  ASSERT_TRUE(ReadBytes("seis.tmp", 36, 4, bytes));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFE, 0xFF, 0x2C, 0x01}));
  EXPECT_EQ(GetInt16(bytes), -2);
  EXPECT_EQ(GetInt16(std::span(bytes).subspan(2)), 300);

  RecordFile again;
  ASSERT_TRUE(again.OpenForReading("Seis.Tmp", 2));
  // The count follows the record length given on opening: the same 40 bytes are 10 records of 4 or
  // 20 of 2. Record 20 is then the second half of the old record 10, which holds 300.
  EXPECT_EQ(again.RecordCount(), 20);
  std::uint8_t pair[2] = {};
  ASSERT_TRUE(again.Read(20, pair));
  EXPECT_EQ(GetInt16(pair), 300);
  EXPECT_EQ(again.Write(1, pair).message(), "Cannot write Seis.Tmp: opened for reading only");
  // A move hands over the open file, and the source must report itself closed, so that only one
  // object answers for it.
  RecordFile moved = std::move(again);
  EXPECT_FALSE(again.IsOpen());
  EXPECT_TRUE(moved.IsOpen());

  std::uint8_t word[4] = {};
  PutInt32(word, -123456789);
  EXPECT_EQ(GetInt32(word), -123456789);
  PutSingle(word, 1.5e-7f);
  EXPECT_EQ(GetSingle(word), 1.5e-7f);

  RecordFile missing;
  EXPECT_EQ(missing.OpenForReading("none.tmp", 4).message(), "Cannot read none.tmp: no such file");
}

// The ports are opened by their DOS names like files; a pseudo-terminal
// stands in for the tablet's line.
class SerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    // The other side of the terminal can be opened only after the grant and the unlock, so both
    // come before its name goes into KRV_COM2.
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    ::setenv("KRV_COM2", ::ptsname(master_), 1);
  }
  void TearDown() override {
    ::unsetenv("KRV_COM2");
    ::close(master_);
  }
  int master_ = -1;
};

TEST_F(SerialTest, LineSettingsReachTheDevice) {
  ::unsetenv("KRV_COM1");
  // Without a variable, COM1 to COM4 stand for ttyS0 to ttyS3, one number lower. A variable
  // replaces the device, and a port outside the range gives an empty name.
  EXPECT_EQ(serial::PortDevice(1), "/dev/ttyS0");
  EXPECT_EQ(serial::PortDevice(4), "/dev/ttyS3");
  EXPECT_EQ(serial::PortDevice(2), ::ptsname(master_));
  EXPECT_EQ(serial::PortDevice(5), "");

  serial::SerialPort port;
  ASSERT_TRUE(port.Open(2, {1200, 7, 'O', 2}));
  termios line{};
  // The settings belong to the terminal and not to one descriptor, so a second open sees what the
  // port has set.
  const int slave = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
  ASSERT_EQ(::tcgetattr(slave, &line), 0);
  ::close(slave);
  // A pseudo-terminal keeps the speed, the stop bits and the raw mode; it
  // always has 8 data bits and no parity, so those are checked below.
  EXPECT_EQ(::cfgetospeed(&line), B1200);
  EXPECT_EQ(line.c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));
  // With ICANON the input would wait for a line end, and with ECHO it would be sent back to the
  // device. ICRNL would turn \r into \n, and IXON would take some control bytes out of the data.
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(line.c_iflag & (IXON | ICRNL), 0u);

  // Mark and space parity both use CMSPAR, and PARODD selects mark. The flags have a single bit
  // for more than one stop bit, so 1.5 sets CSTOPB just as 2 does.
  const struct {
    serial::LineSettings settings;
    tcflag_t flags;
  } cases[] = {
      {{1200, 7, 'O', 2}, CS7 | PARENB | PARODD | CSTOPB},
      {{9600, 8, 'N', 1}, CS8},
      {{9600, 8, 'E', 1}, CS8 | PARENB},
      {{9600, 8, 'S', 1}, CS8 | PARENB | CMSPAR},
      {{19200, 5, 'M', 1.5}, CS5 | PARENB | CMSPAR | PARODD | CSTOPB},
  };
  for (const auto& c : cases) {
    termios flags{};
    ASSERT_TRUE(serial::ToTermios(c.settings, flags));
    EXPECT_EQ(flags.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.flags);
  }

  EXPECT_EQ(port.Open(2, {9601, 8, 'N', 1}).message(),
            "Cannot open COM2: baud rate 9601 is not offered");
  EXPECT_FALSE(port.Open(2, {9600, 8, 'X', 1}));
  EXPECT_FALSE(port.Open(5, {}));
  ::setenv("KRV_COM3", "/nonexistent-port", 1);
  EXPECT_EQ(port.Open(3, {}).message(), "Cannot open COM3 (/nonexistent-port): no such device");
  ::unsetenv("KRV_COM3");
}

TEST_F(SerialTest, BytesGoBothWaysAndReadsTimeOut) {
  serial::SerialPort port;
  ASSERT_TRUE(port.Open(2, {}));
  ASSERT_TRUE(port.Write("RESET\r"));
  std::string sent(6, '\0');
  // The wait of up to one second keeps the read below from blocking for good if nothing arrives.
  pollfd wait{master_, POLLIN, 0};
  ASSERT_EQ(::poll(&wait, 1, 1000), 1);
  ASSERT_EQ(::read(master_, sent.data(), sent.size()), 6);
  EXPECT_EQ(sent, "RESET\r");

  std::string got;
  const auto start = std::chrono::steady_clock::now();
  // Nothing was sent, so the call waits out its 100 ms and still succeeds with an empty text: a
  // timeout is no error. Reading from a closed port, at the end, is one.
  ASSERT_TRUE(port.Read(got, 10, 100));
  EXPECT_EQ(got, "");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));

  // The text is 11 characters with \r and \n after them, 13 in all. The \r must arrive unchanged,
  // which depends on the raw mode.
  ASSERT_EQ(::write(master_, "1234,5678,1\r\n", 13), 13);
  ASSERT_TRUE(port.Read(got, 13, 1000));
  EXPECT_EQ(got, "1234,5678,1\r\n");
  port.Close();
  EXPECT_FALSE(port.Read(got, 1, 0));
}

}  // namespace
}  // namespace krv::files
