/*
 * Turns parsed response blocks into 4-byte records and back, with one table giving the number of
 * items each type code has. Encoding writes the vectors of a block in a fixed order and then fills
 * in its link. Decoding takes its counts from the table and from the records read, and accepts a
 * block when reading ends exactly at its link. The two directions therefore agree as long as the
 * vectors of a block have the sizes the table gives for its type.
 */
#include "setup/response_store.h"

#include <cmath>
#include <cstring>
#include <span>
#include <string>

namespace krv {

namespace {

// The limit on a single count read back. With two counts of two values per point a block has at
// most 400000 values, so the sum fits the int it is later cast to.
constexpr int kMaxStoreCount = 100000;

// How many items of each kind a block has. The number of values is not fixed: it is the sum of the
// counts times valuesPerPoint.
struct Layout {
  bool text = false;
  int longs = 0;
  int realsBefore = 0;
  int counts = 0;
  int realsAfter = 0;
  int valuesPerPoint = 0;
};

// The items of each type; the parser reads them in this order.
Layout StoreLayout(int code) {
  switch (code) {
    case kRespTS: return {false, 0, 2, 1, 0, 1};
    // -
    case kRespCO: return {false, 0, 0, 0, 5, 0};
    // For example, counts of 3 and 4 mean (3 + 4) * 2 = 14 values, and the block takes 2 + 2 + 1 +
    // 14 = 19 records.
    case kRespPZ: return {false, 0, 0, 2, 1, 2};
    case kRespPZA:
    case kRespPZB:
    case kRespPZD: return {false, 0, 0, 2, 2, 2};
    case 8:
    case 9:
    case 10:
    case 11: return {false, 0, 0, 2, 2, 1};
    case kRespRL: return {false, 0, 0, 1, 3, 2};
    case 13:
    case 14: return {false, 0, 0, 1, 2, 3};
    case kRespMU: return {true, 0, 0, 0, 2, 0};
    case kRespXF: return {true, 1, 0, 0, 0, 0};
    // A type not listed has no items: its block is just the code and the link.
    default: return {};
  }
}

StoreRecord IntRecord(std::int32_t v) {
  StoreRecord r{};
  files::PutInt32(r, v);
  return r;
}

StoreRecord SingleRecord(float v) {
  StoreRecord r{};
  files::PutSingle(r, v);
  return r;
}

void EncodeOne(const ResponseBlock& b, std::vector<StoreRecord>& out, int firstRecord) {
  const Layout layout = StoreLayout(b.TypeCode);
  const std::size_t start = out.size();
  out.push_back(IntRecord(b.TypeCode));
  out.push_back(IntRecord(0));  // the link, set below
  if (layout.text) {
    // Trailing blanks are dropped because decoding could not tell them from the padding of the
    // last chunk.
    std::string text = b.Text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Rounded up to whole chunks: 5 characters take (5 + 3) / 4 = 2 chunks, and an empty text
    // takes none.
    const std::size_t chunks = (text.size() + 3) / 4;
    text.resize(chunks * 4, ' ');
    out.push_back(IntRecord(static_cast<std::int32_t>(chunks)));
    for (std::size_t k = 0; k < chunks; ++k) {
      StoreRecord r{};
      std::memcpy(r.data(), text.data() + 4 * k, 4);
      out.push_back(r);
    }
  }
  for (std::int32_t v : b.Longs) out.push_back(IntRecord(v));
  for (float v : b.RealsBefore) out.push_back(SingleRecord(v));
  for (int v : b.Counts) out.push_back(IntRecord(v));
  for (float v : b.RealsAfter) out.push_back(SingleRecord(v));
  for (float v : b.Values) out.push_back(SingleRecord(v));
  // The vector holds the earlier blocks of the same call too, so its size gives the distance from
  // firstRecord. With firstRecord 1 and a first block of 19 records, the link is 20, where the
  // next block begins.
  const int next = firstRecord + static_cast<int>(out.size());
  files::PutInt32(out[start + 1], next);
}

// A cursor over the records. A failed read leaves the position where it was. The source is held by
// reference and must outlive the reader.
class Reader {
 public:
  Reader(const StoreRecordSource& source, int at) : source_(source), at_(at) {}
  int At() const { return at_; }
  void MoveTo(int record) { at_ = record; }
  bool Int(std::int32_t& v) {
    StoreRecord r{};
    if (!source_(at_, r)) return false;
    ++at_;
    v = files::GetInt32(r);
    return true;
  }
  bool Single(float& v) {
    StoreRecord r{};
    if (!source_(at_, r)) return false;
    ++at_;
    v = files::GetSingle(r);
    return true;
  }
  bool Chunk(std::string& text) {
    StoreRecord r{};
    if (!source_(at_, r)) return false;
    ++at_;
    text.append(reinterpret_cast<const char*>(r.data()), 4);
    return true;
  }

 private:
  const StoreRecordSource& source_;
  int at_;
};

Status Damaged(int record) {
  return Status::Fail("instcons.tmp: record " + std::to_string(record) +
                      " holds no response block");
}

Status DecodeOne(Reader& in, ResponseBlock& b, int& link) {
  const int start = in.At();
  std::int32_t code = 0, next = 0;
  if (!in.Int(code) || !in.Int(next) || !ResponseTypeDefined(code)) return Damaged(start);
  // The smallest block has two records, so a link must lead at least to start + 2. Links thus
  // always lead forward, and a damaged one cannot send the reader round in a circle.
  if (next <= start + 1) return Damaged(start);
  link = next;
  b = ResponseBlock{};
  b.TypeCode = code;
  const Layout layout = StoreLayout(code);
  if (layout.text) {
    std::int32_t chunks = 0;
    if (!in.Int(chunks) || chunks < 0 || chunks > 64) return Damaged(start);
    for (int k = 0; k < chunks; ++k) {
      if (!in.Chunk(b.Text)) return Damaged(start);
    }
    while (!b.Text.empty() && b.Text.back() == ' ') b.Text.pop_back();
  }
  // A value that is not finite is taken as damage, just like a missing record.
  auto singles = [&](int n, std::vector<float>& into) {
    for (int k = 0; k < n; ++k) {
      float v = 0;
      if (!in.Single(v) || !std::isfinite(v)) return false;
      into.push_back(v);
    }
    return true;
  };
  for (int k = 0; k < layout.longs; ++k) {
    std::int32_t v = 0;
    if (!in.Int(v)) return Damaged(start);
    b.Longs.push_back(v);
  }
  if (!singles(layout.realsBefore, b.RealsBefore)) return Damaged(start);
  long values = 0;
  for (int k = 0; k < layout.counts; ++k) {
    std::int32_t v = 0;
    if (!in.Int(v) || v < 0 || v > kMaxStoreCount) return Damaged(start);
    b.Counts.push_back(v);
    values += static_cast<long>(v) * layout.valuesPerPoint;
  }
  if (!singles(layout.realsAfter, b.RealsAfter)) return Damaged(start);
  if (!singles(static_cast<int>(values), b.Values)) return Damaged(start);
  // The link must agree with what the counts led to; a count or link that was altered by itself is
  // caught here.
  if (in.At() != next) return Damaged(start);
  return {};
}

}  // namespace

std::vector<StoreRecord> EncodeResponseBlocks(const std::vector<ResponseBlock>& blocks,
                                              int firstRecord) {
  std::vector<StoreRecord> out;
  for (const ResponseBlock& b : blocks) EncodeOne(b, out, firstRecord);
  return out;
}

ReloadedResponse DecodeResponseBlocks(const StoreRecordSource& source, int blockStart) {
  ReloadedResponse out;
  Reader in(source, blockStart);
  bool chain = false;
  // Bounds the length of a chain that never comes to its end block; after 1000 blocks the start is
  // reported as damaged.
  for (int guard = 0; guard < 1000; ++guard) {
    ResponseBlock b;
    int link = 0;
    if (Status s = DecodeOne(in, b, link); !s.ok()) {
      out.Outcome = s;
      out.Blocks.clear();
      return out;
    }
    const int code = b.TypeCode;
    out.Blocks.push_back(std::move(b));
    in.MoveTo(link);
    if (code == kRespMU) chain = true;
    // An ordinary block ends the reading unless an MU block came before it; then reading goes on
    // to the END block. XF, PZ gives two blocks, and MU, PZ, CO, END gives four.
    if (code == kRespEND || (code != kRespXF && !chain)) return out;
  }
  out.Outcome = Damaged(blockStart);
  out.Blocks.clear();
  return out;
}

Status AppendResponseBlocks(files::RecordFile& store, const std::vector<ResponseBlock>& blocks,
                            int& lastRecord, int& blockStart) {
  const std::vector<StoreRecord> records = EncodeResponseBlocks(blocks, lastRecord + 1);
  for (std::size_t k = 0; k < records.size(); ++k) {
    // A failed write returns before lastRecord and blockStart change, so the next append starts
    // again at the same record and overwrites what was written.
    if (Status s = store.Write(lastRecord + 1 + static_cast<int>(k), records[k]); !s.ok()) return s;
  }
  blockStart = lastRecord + 1;
  lastRecord += static_cast<int>(records.size());
  return {};
}

ReloadedResponse ReloadResponseBlocks(files::RecordFile& store, int blockStart) {
  return DecodeResponseBlocks(
      [&store](int record, StoreRecord& bytes) {
        // A start or link outside the store counts as a missing record, which decoding reports as
        // damage.
        return record >= 1 && record <= store.RecordCount() && store.Read(record, bytes).ok();
      },
      blockStart);
}

}  // namespace krv
