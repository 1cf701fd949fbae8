// Every data and parameter file at hand reads, and reads back the same after
// it is written. The committed cases are always checked; folders of further
// files (recordings that may not be committed) can be named, separated by
// ":", in KRV_EXTRA_DATA.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "formats/format_text.h"
#include "formats/inv_file.h"
#include "formats/line_cursor.h"
#include "formats/prm_file.h"

namespace krv {
namespace {

// Lower case lets EV.INV and ev.inv count alike. The lambda takes an unsigned char because
// std::tolower is undefined for negative values other than EOF, which a plain char can hold.
std::string Extension(const std::filesystem::path& path) {
  std::string e = path.extension().string();
  std::transform(e.begin(), e.end(), e.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e;
}

// Reads, writes, reads and writes again: the two files read must be equal and the two texts
// written must match character by character. The files are compared exactly, so one passes only if
// its numbers fit the digits the writer keeps.
void CheckInv(const std::string& path) {
  SCOPED_TRACE(path);
  const std::vector<std::string> lines = test::FileLines(path);
  InvFile file;
  InvReadNotes notes;
  const Status s = ReadInvFile(lines, path, file, kMaxInvSeismograms, &notes);
  // ASSERT leaves this function only, so CheckFolder goes on to the next file. It also keeps an
  // empty file, which the reader refuses, from reaching begin() + 1 below.
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_FALSE(notes.MoreTraces);
  // No seismogram was passed over: every line that starts one was taken.
  const auto starts = std::count_if(lines.begin() + 1, lines.end(),
                                    [](const std::string& l) { return IsStationLineStart(l); });
  EXPECT_EQ(static_cast<long>(file.Traces.size()), starts);
  for (const InvTrace& t : file.Traces) EXPECT_FALSE(t.Samples.empty()) << t.Station;

  std::string written;
  ASSERT_TRUE(WriteInvFile(file, 6, written).ok());
  InvFile back;
  const Status again = ReadInvFile(test::Lines(written), path, back);
  ASSERT_TRUE(again.ok()) << again.message();
  EXPECT_EQ(back, file);
  std::string rewritten;
  ASSERT_TRUE(WriteInvFile(back, 6, rewritten).ok());
  EXPECT_EQ(rewritten, written);
}

void CheckPrm(const std::string& path) {
  SCOPED_TRACE(path);
  PrmFile file;
  const Status s = ReadPrmFile(test::FileLines(path), path, file);
  ASSERT_TRUE(s.ok()) << s.message();
  std::string written;
  const Status w = WritePrmFile(file, written);
  ASSERT_TRUE(w.ok()) << w.message();
  PrmFile back;
  const Status again = ReadPrmFile(test::Lines(written), path, back);
  ASSERT_TRUE(again.ok()) << again.message();
  EXPECT_EQ(back, file);
  std::string rewritten;
  ASSERT_TRUE(WritePrmFile(back, rewritten).ok());
  EXPECT_EQ(rewritten, written);
}

// The files checked.
int CheckFolder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    paths.push_back(entry.path());
  // directory_iterator promises no order; sorting keeps the order of the failures the same from
  // run to run.
  std::sort(paths.begin(), paths.end());
  int checked = 0;
  for (const auto& p : paths) {
    if (Extension(p) == ".inv") {
      CheckInv(p.string());
      ++checked;
    } else if (Extension(p) == ".prm") {
      CheckPrm(p.string());
      ++checked;
    }
  }
  return checked;
}

TEST(CaseFiles, EveryCommittedCaseReadsAndReadsBackAfterWriting) {
  // The count is exact, so adding or removing an .inv or .prm case means changing it here.
  EXPECT_EQ(CheckFolder(std::filesystem::path(KRV_TEST_DATA) / "cases"), 11);
}

TEST(CaseFiles, EveryFileOfTheNamedFoldersReadsAndReadsBackAfterWriting) {
  const char* folders = std::getenv("KRV_EXTRA_DATA");
  if (!folders || !*folders) GTEST_SKIP() << "KRV_EXTRA_DATA names no folder";
  std::string list = folders;
  int checked = 0;
  // find gives npos after the last colon, and min turns that into the list's size. "a::b" gives
  // "a", "" and "b"; then begin is 5, past the size of 4, and the loop ends.
  for (std::size_t begin = 0; begin <= list.size();) {
    const std::size_t end = std::min(list.find(':', begin), list.size());
    const std::filesystem::path folder = list.substr(begin, end - begin);
    // Advanced before either continue, which would otherwise take the same piece for ever.
    begin = end + 1;
    if (folder.empty()) continue;
    if (!std::filesystem::is_directory(folder)) {
      ADD_FAILURE() << folder << " is not a folder";
      continue;
    }
    checked += CheckFolder(folder);
  }
  // Named folders that hold neither .inv nor .prm files must not pass as checked.
  EXPECT_GT(checked, 0);
  std::printf("checked %d files\n", checked);
}

}  // namespace
}  // namespace krv
