/*
 * Checks an instrument response block on its way through three forms: lines of text, ResponseBlock
 * values and numbered store records. Text goes in through a TextCursor, and a loader supplies the
 * files that XF references name. The resulting blocks are compared field by field, then written
 * back to text or encoded as records and read again, which has to give the same blocks. The
 * helpers at the top keep the named files in memory; one test uses a real store file in the
 * temporary folder.
 */
#include "setup/response_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "setup/response_store.h"

namespace krv {
namespace {

// Splits at line feeds and keeps empty lines in between: "a\n\nb" gives "a", "" and "b".
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // Text that ends in a line feed gets no extra empty line, so AtEnd can hold after the last real
  // line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Files that XF blocks may name.
struct Files {
  std::map<std::string, std::string> text;
  // The returned function captures this, so the Files object has to outlive it. Names are matched
  // exactly, and the resolved name is the map key itself.
  ResponseFileLoader Loader() const {
    return [this](std::string_view name, std::string& resolved, std::vector<std::string>& lines) {
      const auto found = text.find(std::string(name));
      if (found == text.end()) return Status::Fail("File not found");
      resolved = found->first;
      lines = Lines(found->second);
      return Status::Ok();
    };
  }
};

// The cursor is local to this helper, so a test that looks at what is left after the block has to
// build its own. With the default empty Files, an XF reference fails with "File not found".
ParsedResponse Parse(std::string_view keyword, std::string_view text, const Files& files = {}) {
  TextCursor cursor("event.inv", Lines(text));
  return ParseInstrumentResponse(cursor, keyword, "", 1.0f, files.Loader());
}

// Case does not matter, blanks give 0 and an unknown word gives 99. "PZAB" counts by its first
// three characters. "Z P" spans the tail of "PZ " (3) and the head of "PZA" (4), and takes the
// code of the entry it starts in.
TEST(ResponseKeyword, Lookup) {
  const std::pair<const char*, int> cases[] = {
      {"", 0},    {"   ", 0},  {"TS", 1},   {"co", 2},   {"PZ", 3},  {"PZ ", 3},  {"pza", 4},
      {"PZB", 5}, {"PZC", 6},  {"PZD", 7},  {"CFA", 8},  {"RL", 12}, {"RLB", 14}, {"MU", 18},
      {"XF", 19}, {"END", 20}, {"XYZ", 99}, {"PZAB", 4}, {"Z P", 3},  // a match inside an entry
                                                                      // gives that entry's code
  };
  for (auto [keyword, code] : cases) EXPECT_EQ(ResponseTypeCode(keyword), code) << keyword;
  // Keywords come back padded with blanks to three characters, so a comparison with plain "PZ"
  // would fail.
  EXPECT_EQ(ResponseKeyword(3), "PZ ");
  EXPECT_EQ(ResponseKeyword(20), "END");
}

TEST(ParseInstrumentResponse, PoleZeroBlockOverLinesAndCommas) {
  // The samples that follow the block stay for the caller.
  const char* text =
      " 2  3  8.7162E+00\n"
      "  0.0 0.0, 0.0\n"
      "0.0\n"
      " -0.377,0.183 -0.377 -0.183\n"
      " -6.0 0.0\n"
      " 1.5 2.5\n";
  TextCursor cursor("event.inv", Lines(text));
  const ParsedResponse r = ParseInstrumentResponse(cursor, "PZ", "", 1.0f);
  ASSERT_TRUE(r.Outcome.ok()) << r.Outcome.message();
  ASSERT_EQ(r.Blocks.size(), 1u);
  const ResponseBlock& b = r.Blocks[0];
  EXPECT_EQ(b.TypeCode, 3);
  EXPECT_EQ(b.Counts, (std::vector<int>{2, 3}));
  // Two zeros and three poles make 2 * (2 + 3) = 10 numbers, zeros first, each as a real and an
  // imaginary part. Line ends and commas both just separate numbers here.
  EXPECT_EQ(b.Values, (std::vector<float>{0, 0, 0, 0, -0.377f, 0.183f, -0.377f, -0.183f, -6, 0}));
  EXPECT_FLOAT_EQ(r.ResponseGain, 8.7162f);
  EXPECT_EQ(r.ZeroCount, 2);
  EXPECT_EQ(r.PoleCount, 3);
  EXPECT_EQ(r.TypeCode, 3);
  double sample = 0;
  // The parser stops after the tenth number, so the next read gives the first sample and not a
  // later one.
  ASSERT_EQ(cursor.ReadNumber(sample), TextCursor::Read::Number);
  EXPECT_EQ(sample, 1.5);
}

TEST(ParseInstrumentResponse, CountsDefaultsAndEarlyEnd) {
  // A TS block with count 0 expects 256 values.
  std::string ts = "0.5 2.0 0\n";
  // Ten values go on a line. The 256th has a blank after it and no line feed, so the last line is
  // one that Lines keeps only through its final check.
  for (int k = 0; k < 256; ++k) ts += std::to_string(k % 3) + (k % 10 == 9 ? "\n" : " ");
  const ParsedResponse series = Parse("TS", ts);
  ASSERT_TRUE(series.Outcome.ok()) << series.Outcome.message();
  // The block holds the count really used, not the 0 from the text, so later steps need not know
  // the default.
  EXPECT_EQ(series.Blocks[0].Counts[0], 256);
  EXPECT_EQ(series.Blocks[0].Values.size(), 256u);
  EXPECT_EQ(series.ResponseGain, 1.0f);  // TS has no gain item
  // A text that ends after 3 of 5 announced poles yields 3 poles.
  const ParsedResponse early = Parse("PZ", "1 5 2.0\n0 0\n-1 0 -2 0 -3 0 -4\n");
  ASSERT_TRUE(early.Outcome.ok());
  // Twelve numbers are announced and nine are there: two for the zero, seven for the poles. The
  // lone -4 has no imaginary part and is dropped, which leaves 3 poles and 2 * (1 + 3) = 8 values.
  EXPECT_EQ(early.Blocks[0].Counts, (std::vector<int>{1, 3}));
  EXPECT_EQ(early.Blocks[0].Values.size(), 8u);
  EXPECT_EQ(early.PoleCount, 3);
  // A blank keyword reads nothing and keeps a block of type 0.
  TextCursor cursor("event.inv", {"next line"});
  const ParsedResponse none = ParseInstrumentResponse(cursor, "   ", "", 1.0f);
  ASSERT_TRUE(none.Outcome.ok());
  EXPECT_EQ(none.Blocks[0].TypeCode, 0);
  std::string line;
  ASSERT_TRUE(cursor.ReadLine(line));
  EXPECT_EQ(line, "next line");
  // A parameter line that the caller has read is not read again.
  TextCursor co("event.inv", {"1 2 3 4 5"});
  // The line in the cursor is a decoy. If it were read, RealsAfter would hold 1 to 5 and the
  // cursor would stand at its end.
  const ParsedResponse given = ParseInstrumentResponse(co, "CO", "15 0.93 100 1 15", 1.0f);
  EXPECT_EQ(given.Blocks[0].RealsAfter, (std::vector<float>{15, 0.93f, 100, 1, 15}));
  EXPECT_FALSE(co.AtEnd());
}

// Numbers that parse can still be refused. 1e39 is beyond the range of float, and three of the
// cases have a response that comes out as 0. In the PZA case fn is 0.5, so 2 pi fn is 3.14159265,
// just where the zero lies.
TEST(ParseInstrumentResponse, Refusals) {
  struct Case {
    const char* keyword;
    const char* text;
    const char* message;  // part of the message
  } cases[] = {
      {"PZC", "1 1 1\n0 0 1 1\n", "Response type PZC not defined"},
      {"QQ", "1\n", "Response type QQ not defined"},
      {"PZ", "1 1 1e39\n0 0 1 1\n", "not finite"},
      {"PZ", "1 1 2\n0 0 nan 1\n", "not finite"},
      {"PZ", "1 1 inf\n0 0 1 1\n", "not finite"},
      {"RL", "2 0.1 5 0.04\n0 10 0 20\n", "is 0"},
      {"TS", "0.5 1 3\n0 0 0\n", "is 0"},
      {"PZA", "1 1 3 0.5\n0 3.14159265 -1 0\n", "is 0"},  // a zero at i 2 pi fn
      {"PZ", "1E10 1 2\n0 0 1 1\n", "outside 0 to 100000"},
      {"XF", "resp.dat -4.993E+25\n", "Line number -4.993E+25 is too large"},
  };
  for (const Case& c : cases) {
    const ParsedResponse r = Parse(c.keyword, c.text);
    EXPECT_FALSE(r.Outcome.ok()) << c.keyword << " " << c.text;
    EXPECT_NE(r.Outcome.message().find(c.message), std::string::npos) << r.Outcome.message();
    // A refusal has to name the source and the line, so that a user can find the bad entry in the
    // data file.
    EXPECT_NE(r.Outcome.message().find("event.inv, line "), std::string::npos)
        << r.Outcome.message();
    // A failed parse hands back no partial blocks; callers have to look at Outcome before they use
    // Blocks[0].
    EXPECT_TRUE(r.Blocks.empty());
  }
}

TEST(ParseInstrumentResponse, FollowsXfReferences) {
  Files files;
  files.text["resp.dat"] = "title\nanything\nPZA\n 1 1 4.0 1.0\n0 0\n-2 0\n";
  const ParsedResponse r = Parse("XF", "resp.dat 3\n", files);
  ASSERT_TRUE(r.Outcome.ok()) << r.Outcome.message();
  ASSERT_EQ(r.Blocks.size(), 2u);
  EXPECT_EQ(r.Blocks[0].TypeCode, kRespXF);
  EXPECT_EQ(r.Blocks[0].Text, "resp.dat");
  EXPECT_EQ(r.Blocks[0].Longs, (std::vector<std::int32_t>{3}));
  EXPECT_EQ(r.Blocks[1].TypeCode, kRespPZA);
  // The minus sign marks a type that was reached through an XF reference: PZA is 4, so the result
  // is -4.
  EXPECT_EQ(r.TypeCode, -kRespPZA);
  EXPECT_EQ(r.ResponseGain, 4.0f);
  // The result points into r.Blocks, so it is valid only while that vector lives and is not
  // changed.
  EXPECT_EQ(ResolvedBlock(r.Blocks), &r.Blocks[1]);
  // Without a loader (skipping) the reference is kept as it stands.
  TextCursor cursor("event.inv", {"resp.dat 3"});
  const ParsedResponse skipped = ParseInstrumentResponse(cursor, "XF", "", 1.0f);
  ASSERT_TRUE(skipped.Outcome.ok());
  EXPECT_EQ(skipped.Blocks.size(), 1u);
  // A missing file and a file too short are refused.
  EXPECT_FALSE(Parse("XF", "other.dat 1\n", files).Outcome.ok());
  EXPECT_NE(Parse("XF", "resp.dat 30\n", files).Outcome.message().find("ends before line 30"),
            std::string::npos);
}

TEST(ParseInstrumentResponse, RefusesXfReferencesThatLeadBack) {
  Files files;
  files.text["self.dat"] = "XF\nself.dat 1\n";  // line 1 names itself
  files.text["a.dat"] = "head\nXF\nb.dat 1\n";
  files.text["b.dat"] = "XF\na.dat 2\n";  // a.dat 2 -> b.dat 1 -> a.dat 2
  // The starts cover a loop of one reference and a loop of two entered from either side. Following
  // them without a check would never end.
  for (const char* start : {"self.dat 1\n", "a.dat 2\n", "b.dat 1\n"}) {
    const ParsedResponse r = Parse("XF", start, files);
    EXPECT_FALSE(r.Outcome.ok()) << start;
    EXPECT_NE(r.Outcome.message().find("leads back to itself"), std::string::npos)
        << r.Outcome.message();
  }
  // Two references to one block in a row are fine.
  files.text["c.dat"] = "XF\nd.dat 1\n";
  files.text["d.dat"] = "CO\n15 0.93 100 1 15\n";
  EXPECT_TRUE(Parse("XF", "c.dat 1\n", files).Outcome.ok());
}

TEST(ParseInstrumentResponse, MuChain) {
  const ParsedResponse r =
      Parse("MU", "PZ 2.0 0.5\n1 1 3.0\n0 0 -1 0\nRL\n2 0.1 1 0.04\n1 0 1 5\nEND\n7\n");
  ASSERT_TRUE(r.Outcome.ok()) << r.Outcome.message();
  std::vector<int> codes;
  for (const ResponseBlock& b : r.Blocks) codes.push_back(b.TypeCode);
  // The text has no MU keyword before RL, yet a second MU block comes out there: PZ and RL each
  // have a MU block in front, while END has none.
  EXPECT_EQ(codes, (std::vector<int>{kRespMU, kRespPZ, kRespMU, kRespRL, kRespEND}));
  // A good parse does not mean that the type can be used; the block this chain resolves to is
  // reported as not implemented.
  EXPECT_FALSE(ResponseTypeImplemented(ResolvedBlock(r.Blocks)->TypeCode));
  // Written back, stored and reloaded, the chain stays whole.
  const std::vector<std::string> written = Lines(WriteResponseText(r.Blocks));
  // The keyword is a separate argument of the parser, so the first written line is passed on its
  // own and the cursor starts at the second.
  TextCursor cursor("written", std::vector<std::string>(written.begin() + 1, written.end()));
  const ParsedResponse again = ParseInstrumentResponse(cursor, written[0], "", 1.0f);
  ASSERT_TRUE(again.Outcome.ok()) << again.Outcome.message();
  EXPECT_EQ(again.Blocks, r.Blocks);
  EXPECT_TRUE(cursor.AtEnd());
  const std::vector<StoreRecord> store = EncodeResponseBlocks(r.Blocks, 1);
  const ReloadedResponse reloaded = DecodeResponseBlocks(
      [&store](int record, StoreRecord& bytes) {
        if (record < 1 || record > static_cast<int>(store.size())) return false;
        bytes = store[static_cast<std::size_t>(record - 1)];
        return true;
      },
      1);
  ASSERT_TRUE(reloaded.Outcome.ok()) << reloaded.Outcome.message();
  EXPECT_EQ(reloaded.Blocks, r.Blocks);
}

std::vector<ResponseBlock> SampleBlocks() {
  // The tests pick these blocks by index, and block 1 serves as the target of the XF block 0.
  // Sizes have to agree with Counts, since the records hold no separate number of values: PZA
  // needs 2 * (1 + 2) = 6, RL 2 * 2 = 4.
  std::vector<ResponseBlock> blocks(6);
  blocks[0].TypeCode = kRespXF;
  blocks[0].Text = "c:\\resp\\wwssn.dat";  // 17 characters: 5 chunks
  blocks[0].Longs = {12};
  blocks[1].TypeCode = kRespPZA;
  blocks[1].Counts = {1, 2};
  blocks[1].RealsAfter = {8.7162f, 0.04f};
  blocks[1].Values = {0, 0, -0.377f, 0.183f, -0.377f, -0.183f};
  blocks[2].TypeCode = kRespTS;
  blocks[2].RealsBefore = {0.5f, 2.0f};
  blocks[2].Counts = {3};
  blocks[2].Values = {1, -2, 3.25f};
  blocks[3].TypeCode = kRespCO;
  blocks[3].RealsAfter = {15, 0.93f, 100, 1, 15};
  blocks[4].TypeCode = kRespRL;
  blocks[4].Counts = {2};
  blocks[4].RealsAfter = {0.1f, 5, 0.04f};
  blocks[4].Values = {1, 0, 0.5f, -45};
  blocks[5].TypeCode = kRespNone;
  return blocks;
}

TEST(ResponseStore, RecordsReadBackAsWritten) {
  const std::vector<ResponseBlock> blocks = SampleBlocks();
  // The XF block and the one it references are kept together; the others apart.
  const std::vector<std::vector<ResponseBlock>> groups = {
      {blocks[0], blocks[1]}, {blocks[2]}, {blocks[3]}, {blocks[4]}, {blocks[5]}};
  std::vector<StoreRecord> store;
  std::vector<int> starts;
  for (const auto& group : groups) {
    // Record numbers start at 1, so a group begins one past the present size. This has to be taken
    // before the insert below.
    starts.push_back(static_cast<int>(store.size()) + 1);
    const auto records = EncodeResponseBlocks(group, static_cast<int>(store.size()) + 1);
    store.insert(store.end(), records.begin(), records.end());
  }
  // type + link + chunk count + 5 chunks + long, then the PZA block.
  EXPECT_EQ(starts[1] - starts[0], 9 + 2 + 2 + 2 + 6);
  EXPECT_EQ(starts.back(), static_cast<int>(store.size()) - 1);  // a blank block is 2 records
  auto source = [&store](int record, StoreRecord& bytes) {
    if (record < 1 || record > static_cast<int>(store.size())) return false;
    bytes = store[static_cast<std::size_t>(record - 1)];
    return true;
  };
  // Reading has to stop at the end of a group by itself; running on into the next one would give
  // extra blocks.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const ReloadedResponse r = DecodeResponseBlocks(source, starts[g]);
    ASSERT_TRUE(r.Outcome.ok()) << r.Outcome.message();
    EXPECT_EQ(r.Blocks, groups[g]) << g;
  }
  // Cut or damaged stores are refused, not misread.
  std::vector<StoreRecord> cut(store.begin(), store.begin() + starts[1] + 3);
  auto cutSource = [&cut](int record, StoreRecord& bytes) {
    if (record < 1 || record > static_cast<int>(cut.size())) return false;
    bytes = cut[static_cast<std::size_t>(record - 1)];
    return true;
  };
  // The cut store has 25 records. The TS block starts at 22 and keeps its type, link and two
  // reals, but its count and values are gone.
  EXPECT_FALSE(DecodeResponseBlocks(cutSource, starts[1]).Outcome.ok());
  // One record further on lies the link, which must not be taken for a type code.
  EXPECT_FALSE(DecodeResponseBlocks(source, starts[1] + 1).Outcome.ok());
}

// A chunk holds four characters, and a part chunk counts as a whole one: 8 characters need 2, 9
// need 3. Trailing blanks are not stored, so "ab   " needs 1.
TEST(ResponseStore, ChunkCounts) {
  for (auto [text, chunks] :
       {std::pair{"abcde", 2}, {"abcdefgh", 2}, {"abcdefghi", 3}, {"ab   ", 1}}) {
    ResponseBlock xf;
    xf.TypeCode = kRespXF;
    xf.Text = text;
    xf.Longs = {1};
    EXPECT_EQ(EncodeResponseBlocks({xf}, 1).size(), static_cast<std::size_t>(2 + 1 + chunks + 1))
        << text;
  }
}

TEST(ResponseStore, AppendAndReloadThroughTheStoreFile) {
  const std::string name =
      (std::filesystem::temp_directory_path() / "krv-instcons-test.tmp").string();
  std::filesystem::remove(name);
  files::RecordFile store;
  ASSERT_TRUE(store.Open(name, 4).ok());
  const std::vector<ResponseBlock> blocks = SampleBlocks();
  // AppendResponseBlocks carries the last used record on in this variable. The first call uses 8
  // records, so the second group starts at 9; a reset in between would lose that place.
  int last = 0, first = 0, second = 0;
  ASSERT_TRUE(AppendResponseBlocks(store, {blocks[2]}, last, first).ok());
  ASSERT_TRUE(AppendResponseBlocks(store, {blocks[0], blocks[1]}, last, second).ok());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 9);  // TS: type, link, 2 reals, 1 count, 3 values
  const ReloadedResponse r = ReloadResponseBlocks(store, second);
  ASSERT_TRUE(r.Outcome.ok()) << r.Outcome.message();
  EXPECT_EQ(r.Blocks, (std::vector<ResponseBlock>{blocks[0], blocks[1]}));
  EXPECT_TRUE(store.Close().ok());
  std::filesystem::remove(name);
}

TEST(WriteResponseBlockText, ReadsBackTheSame) {
  for (const ResponseBlock& b : SampleBlocks()) {
    const std::string text = WriteResponseBlockText(b);
    std::vector<std::string> lines = Lines(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], ResponseKeyword(b.TypeCode));
    TextCursor cursor("written", std::vector<std::string>(lines.begin() + 1, lines.end()));
    const ParsedResponse r = ParseInstrumentResponse(cursor, lines[0], "", 1.0f);
    ASSERT_TRUE(r.Outcome.ok()) << text << r.Outcome.message();
    // No loader is passed, so the XF sample also gives just its own block and its file is not
    // looked for.
    const ResponseBlock& back = r.Blocks[0];
    EXPECT_EQ(back.TypeCode, b.TypeCode);
    EXPECT_EQ(back.Text, b.Text);
    EXPECT_EQ(back.Longs, b.Longs);
    EXPECT_EQ(back.Counts, b.Counts);
    // Written numbers are rounded, so reals are compared with a relative tolerance: -0.377 may be
    // off by about 0.00019. An expected 0 has to come back as exactly 0. The size check comes
    // first because the loop indexes both vectors.
    auto near = [](const std::vector<float>& x, const std::vector<float>& y) {
      if (x.size() != y.size()) return false;
      for (std::size_t k = 0; k < x.size(); ++k) {
        if (std::fabs(x[k] - y[k]) > 5e-4 * std::fabs(y[k]))
          return false;  // 4 digits when negative
      }
      return true;
    };
    EXPECT_TRUE(near(back.RealsBefore, b.RealsBefore)) << text;
    EXPECT_TRUE(near(back.RealsAfter, b.RealsAfter)) << text;
    EXPECT_TRUE(near(back.Values, b.Values)) << text;
    EXPECT_TRUE(cursor.AtEnd()) << text;
  }
  // Six values a line, and a count group ends its line.
  ResponseBlock pz;
  pz.TypeCode = kRespPZ;
  pz.Counts = {4, 1};
  pz.RealsAfter = {1};
  pz.Values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Keyword, parameter line, eight numbers for the zeros on two lines (6 + 2), and two for the
  // pole on one. Without the break between groups the ten numbers would fit on two lines and the
  // total would be 4.
  EXPECT_EQ(Lines(WriteResponseBlockText(pz)).size(), 1u + 1 + 2 + 1);
}

}  // namespace
}  // namespace krv
