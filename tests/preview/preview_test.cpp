// The data preview: which line is the event line, where each trace goes
// and which pages are made, and the program run by keys, its pages read
// back by Ghostscript and hp2xx.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "plotting/plot_test_support.h"
#include "preview/krvprev.h"
#include "preview/preview_pages.h"

namespace krv::preview {
namespace {

namespace fs = std::filesystem;

// A station line of the data file, with `samples` samples after a blank
// response block (WWSSN long-period, no keyword).
std::vector<std::string> Seismogram(const std::string& station, int samples, double dt = 0.5) {
  char line[128];
  std::snprintf(
      line, sizeof line,
      "%-4s1 1   63.70  231.09    1500  617.34  1.0   21%5d   10205%6.2f 10.00  0.00  0.00",
      station.c_str(), samples, dt);
  std::vector<std::string> lines = {line};
  std::string values;
  for (int k = 1; k <= samples; ++k) {
    values += " " + std::to_string(k % 7 - 3) + ".0";
    if (k % 6 == 0 || k == samples) {
      lines.push_back(values);
      values.clear();
    }
  }
  return lines;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<std::string> Stations(const std::vector<std::string>& lines) {
  PreviewReader reader(lines, "T.INV");
  std::vector<std::string> seen;
  PreviewTrace trace;
  Status fault;
  for (;;) {
    const PreviewReader::Item item = reader.Next(trace, fault);
    EXPECT_TRUE(fault.ok()) << fault.message();
    if (item == PreviewReader::Item::End) return seen;
    seen.push_back(item == PreviewReader::Item::EmptySlot ? "-" : trace.station);
  }
}

TEST(PreviewReader, AFirstLineThatStartsWithADigitIsTheEventLineHoweverLong) {
  const std::string longEvent =
      "900614 740562 1176 12190 18 A title of more than twenty-three characters and more";
  ASSERT_GE(longEvent.size(), 50u);
  EXPECT_EQ(Stations(Join({{longEvent}, Seismogram("aaa", 8)})), std::vector<std::string>{"aaa"});
  // Without an event line the first line is the first seismogram.
  EXPECT_EQ(Stations(Join({Seismogram("aaa", 8), Seismogram("bbb", 3)})),
            (std::vector<std::string>{"aaa", "bbb"}));
  // A short line is an empty slot; other text between seismograms is passed over.
  EXPECT_EQ(Stations(Join(
                {{"900614 1"}, Seismogram("aaa", 6), {""}, {"  12 note"}, Seismogram("bbb", 6)})),
            (std::vector<std::string>{"aaa", "-", "bbb"}));
}

TEST(PreviewReader, KeepsTheFirst3072SamplesAndTakesTheDefaultInterval) {
  const std::vector<std::string> lines = Join({{"1 event"}, Seismogram("long", 3100, 0)});
  PreviewReader reader(lines, "T.INV");
  PreviewTrace trace;
  Status fault;
  ASSERT_EQ(reader.Next(trace, fault), PreviewReader::Item::Trace) << fault.message();
  EXPECT_EQ(trace.samples.size(), 3072u);
  EXPECT_EQ(trace.count, 3100);
  EXPECT_TRUE(trace.truncated);
  EXPECT_EQ(trace.dt, 0.5);
  EXPECT_EQ(trace.peak, 3);
  EXPECT_EQ(reader.Next(trace, fault), PreviewReader::Item::End);
  EXPECT_TRUE(fault.ok());
}

TEST(PreviewReader, ASeismogramCutShortIsReportedWithItsLine) {
  std::vector<std::string> lines = Join({{"1 event"}, Seismogram("aaa", 12), Seismogram("bbb", 6)});
  lines.erase(lines.begin() + 2);  // the second of aaa's two sample lines
  PreviewReader reader(lines, "T.INV");
  PreviewTrace trace;
  Status fault;
  EXPECT_EQ(reader.Next(trace, fault), PreviewReader::Item::End);
  EXPECT_NE(fault.message().find("T.INV line"), std::string::npos) << fault.message();
  EXPECT_NE(fault.message().find("6 of 12"), std::string::npos) << fault.message();
}

TEST(PreviewReader, DefaultIntervalsByPhaseAndInstrument) {
  struct Case {
    int phase, instrument;
    std::optional<double> dt;
  };
  const Case cases[] = {{1, 1, 0.5}, {2, 2, 0.5},          {1, 3, 0.1},
                        {1, 4, 0.5}, {2, 4, 0.5},          {1, 5, 0.1},
                        {1, 7, 0.1}, {1, 6, std::nullopt}, {3, 1, std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultSampleInterval(c.phase, c.instrument), c.dt) << c.phase << " " << c.instrument;
  }
}

// Runs the pager over a pattern of traces (T) and empty lines (-) and
// lists each page as its name and the slots of its traces.
std::vector<std::string> Pages(const std::string& pattern, int perPage, bool* refused = nullptr) {
  PreviewPager pager(perPage, "dir/KRVTESTXYZ");
  std::vector<std::string> pages;
  for (char c : pattern) {
    if (c == '-') {
      pager.EmptySlot();
      continue;
    }
    const std::optional<PreviewPager::Placed> placed = pager.Trace();
    if (!placed) {
      if (refused) *refused = true;
      break;
    }
    if (placed->newPage) pages.push_back(pager.FileName() + ":");
    pages.back() += " " + std::to_string(placed->slot);
  }
  return pages;
}

TEST(PreviewPager, PagesAreMadeForTracesOnlyAndEmptySlotsNeverRunPastAPage) {
  const std::string twenty(20, 'T');
  std::string slots;
  for (int s = 1; s <= 20; ++s) slots += " " + std::to_string(s);
  EXPECT_EQ(Pages(twenty + "TTTTT", 20),
            (std::vector<std::string>{"dir/KRVTESTa.plt:" + slots, "dir/KRVTESTb.plt: 1 2 3 4 5"}));
  EXPECT_TRUE(Pages(std::string(45, '-'), 20).empty());
  EXPECT_EQ(Pages("T-T", 20), std::vector<std::string>{"dir/KRVTESTa.plt: 1 3"});
  // An empty slot that fills the page ends it; the next trace starts a page.
  EXPECT_EQ(
      Pages("TTTTTTTTT-T", 10),
      (std::vector<std::string>{"dir/KRVTESTa.plt: 1 2 3 4 5 6 7 8 9", "dir/KRVTESTb.plt: 1"}));
  EXPECT_EQ(Pages("---------T", 10), std::vector<std::string>{"dir/KRVTESTa.plt: 10"});
  EXPECT_EQ(Pages("----------T", 10), std::vector<std::string>{"dir/KRVTESTa.plt: 1"});
}

TEST(PreviewPager, StopsAfterPageZ) {
  bool refused = false;
  const std::vector<std::string> pages = Pages(std::string(26 * 10 + 1, 'T'), 10, &refused);
  ASSERT_EQ(pages.size(), 26u);
  EXPECT_TRUE(refused);
  EXPECT_EQ(pages.front().substr(0, 16), "dir/KRVTESTa.plt");
  EXPECT_EQ(pages.back().substr(0, 16), "dir/KRVTESTz.plt");
  EXPECT_EQ(PreviewPager::FirstPageName("KRV"), "KRVA.PLT");
}

// The program, run by keys on the console model.
class PreviewProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = plot::testing::TestFolder(
        "preview_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(root_ / "tmp");
    plot::testing::WriteFile(root_ / "krv.set",
                             std::string(KRV_BIN_DIR) + "/\n" + (root_ / "tmp").string() +
                                 "/\n 4  4  5  6  3/0 14/0 1/3 10/0 0/4 0/3\n1\n");
    ::setenv("KRV_ROOT", root_.c_str(), 1);
    // The fields of the menu are 40 characters wide: the run works in its folder.
    fs::copy_file(std::string(KRV_SOURCE_DIR) + "/tests/formats/data/cases/krvtest.inv",
                  root_ / "krvtest.inv");
    home_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override { fs::current_path(home_); }

  // Sets the input, the output prefix and the language, plots, and quits.
  int Run(const std::string& input, const std::string& prefix, char language,
          const std::string& more = "") {
    const std::string keys = " i" + input + "\ro" + prefix + "\rf" + language + more + "pqy";
    Console console(MakeScriptFrontEnd(keys), std::make_unique<FixedClock>());
    try {
      RunKrvPrev(console);
    } catch (const ProgramExit& exit) {
      screen_ = ScreenText(console.screen());
      return exit.status;
    }
    return -1;
  }

  fs::path root_;
  fs::path home_;
  std::string screen_;
};

const std::string kCase = "krvtest.inv";

TEST_F(PreviewProgram, GhostscriptRendersEachPageAndTheTracesSitInTheirSlots) {
  if (!plot::testing::HaveTool("gs")) GTEST_SKIP() << "needs gs (Debian package ghostscript)";
  const fs::path prefix = "PAGE";
  // 10 a page: the 20 seismograms fill two pages.
  ASSERT_EQ(Run(kCase, prefix.string(), '2', "n1"), 0) << screen_;
  for (const char* page : {"PAGEa.plt", "PAGEb.plt"}) {
    SCOPED_TRACE(page);
    const fs::path file = root_ / page;
    ASSERT_TRUE(fs::exists(file));
    plot::testing::Image image;
    std::string output;
    ASSERT_EQ(plot::testing::RenderPostScript(file, 100, image, output), 0) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    // Each of the ten slots holds ink where its trace passes the pick.
    for (int slot = 1; slot <= 10; ++slot) {
      const SlotOrigin at = SlotOriginOf(slot);
      const double x = (at.x + 10 + kPageOffset) / 25.4 * 100;
      const double y = image.height - (at.y + kPageOffset) / 25.4 * 100;
      const plot::testing::Ink ink =
          plot::testing::InkIn(image, static_cast<int>(x) - 15, static_cast<int>(y) - 45,
                               static_cast<int>(x) + 60, static_cast<int>(y) + 45);
      EXPECT_GT(ink.count, 40) << "slot " << slot;
    }
  }
  EXPECT_FALSE(fs::exists(root_ / "PAGEc.plt"));
}

// Each page is a file of its own, read alone: page b names the symbol set
// of its labels before the first, as page a does.
TEST_F(PreviewProgram, EveryPlotCallPageNamesItsSymbolSet) {
  for (const char language : {'0', '1'}) {
    SCOPED_TRACE(language);
    const std::string prefix = std::string("PC") + language;
    ASSERT_EQ(Run(kCase, prefix, language, "n1"), 0) << screen_;
    for (const char* page : {"a.plt", "b.plt"}) {
      const std::string first =
          plot::testing::FirstQuotedLine(plot::testing::ReadFile(root_ / (prefix + page)));
      EXPECT_EQ(first, language == '0' ? "SS \"set1.sym\"" : "0,0,5,\"set1.sym\"") << page;
    }
  }
}

TEST_F(PreviewProgram, Hp2xxReadsAPlotterPage) {
  if (!plot::testing::HaveTool("hp2xx")) GTEST_SKIP() << "needs hp2xx (Debian package hp2xx)";
  ASSERT_EQ(Run(kCase, "HP", '4'), 0) << screen_;
  const fs::path file = root_ / "HPa.plt";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(root_ / "HPb.plt"));
  plot::testing::Image image;
  std::string output;
  ASSERT_EQ(plot::testing::RenderHpgl(file, 12 * 1021, 9 * 1021, image, output), 0) << output;
  EXPECT_NE(output.find("HPGL command(s) ignored: 0"), std::string::npos) << output;
  EXPECT_GT(plot::testing::InkIn(image, 0, 0, image.width - 1, image.height - 1).count, 2000);
}

// After page z the run stops, and says so whole on the last two rows.
TEST_F(PreviewProgram, TheTracesAfterPageZAreReportedWhole) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 26 * 10 + 1; ++k) {
    const std::vector<std::string> one = Seismogram("S" + std::to_string(k % 1000), 6);
    lines.insert(lines.end(), one.begin(), one.end());
  }
  std::string file;
  for (const std::string& line : lines) file += line + "\n";
  plot::testing::WriteFile(root_ / "many.inv", file);
  // The keys end at the message.
  Console console(MakeScriptFrontEnd(" imany.inv\romany\rf2n1p"), std::make_unique<FixedClock>());
  try {
    RunKrvPrev(console);
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 3);
  }
  const Screen& screen = console.screen();
  const auto row = [&](int r) {
    std::string s;
    for (int col = 1; col <= screen.Cols(); ++col) s += static_cast<char>(screen.At(r, col).ch);
    return s;
  };
  // The two rows as one text, the blanks at their ends dropped.
  std::string shown;
  for (const int r : {screen.Rows() - 1, screen.Rows()}) {
    std::string text = row(r);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    shown += text + " ";
  }
  EXPECT_EQ(shown.rfind(" Page z is full: the traces after it get no page (name the rest with "
                        "another output prefix) Press any key to continue...",
                        0),
            0u)
      << ScreenText(screen);
  EXPECT_TRUE(fs::exists(root_ / "MANYz.plt"));
}

TEST_F(PreviewProgram, APageThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  // The keys end at the first message, which stands on the screen.
  const std::string keys = " ikrvtest.inv\romissing/P\rf2n1p";
  {
    Console console(MakeScriptFrontEnd(keys), std::make_unique<FixedClock>());
    try {
      RunKrvPrev(console);
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, 3);
    }
    const std::string text = ScreenText(console.screen());
    EXPECT_NE(text.find("Cannot write MISSING/Pa.plt"), std::string::npos) << text;
  }
  // A key for each of the two pages, and the run comes back to the menu.
  Console console(MakeScriptFrontEnd(keys + "  qy"), std::make_unique<FixedClock>());
  try {
    RunKrvPrev(console);
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0) << ScreenText(console.screen());
  }
  EXPECT_FALSE(fs::exists(root_ / "missing"));
}

}  // namespace
}  // namespace krv::preview
