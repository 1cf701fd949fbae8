// The store of parsed response blocks (instcons.tmp): 4-byte records
// numbered from 1. One block takes consecutive records:
//   type code (int32); link: the first record after the block (int32);
//   string item only: chunk count n (int32), n chunks of 4 characters, the
//   last padded with blanks; long items (int32); reals before the counts
//   (single); counts (int32); reals after the counts (single); the values
//   (single), in text order.
// An XF block is followed at once by the block it references, so its link
// leads there. Integers and singles are little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"
#include "setup/response_block.h"

namespace krv {

using StoreRecord = std::array<std::uint8_t, 4>;

// The records of the blocks when the first of them is record `firstRecord`.
std::vector<StoreRecord> EncodeResponseBlocks(const std::vector<ResponseBlock>& blocks,
                                              int firstRecord);

// Reads record r into the argument; false when there is no such record.
using StoreRecordSource = std::function<bool(int record, StoreRecord& bytes)>;

struct ReloadedResponse {
  Status Outcome;
  std::vector<ResponseBlock> Blocks;  // the block, and after an XF block the ones it leads to
};
// The block that starts at record `blockStart`, with what an XF block or an
// MU chain leads to. Refuses records that do not hold a block.
ReloadedResponse DecodeResponseBlocks(const StoreRecordSource& source, int blockStart);

// Appends the blocks after record `lastRecord` (0 for an empty store) and
// advances it; `blockStart` receives the first record of the new block.
Status AppendResponseBlocks(files::RecordFile& store, const std::vector<ResponseBlock>& blocks,
                            int& lastRecord, int& blockStart);
ReloadedResponse ReloadResponseBlocks(files::RecordFile& store, int blockStart);

}  // namespace krv
