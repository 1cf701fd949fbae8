// Whole temporary files of 4-byte singles (inst.tmp, gfxi.tmp, gfxixt.tmp,
// seis.tmp), written and read in one piece. The record layout is that of
// the sample stores: value k is record k.
#pragma once

#include <span>
#include <string_view>

#include "platform/status.h"

namespace krv {

// Replaces the file with the values, or leaves it as it was.
Status WriteSingleFile(std::string_view name, std::span<const float> values);
// True when the file holds exactly as many values as the span, each finite;
// the span then holds them.
bool ReadSingleFile(std::string_view name, std::span<float> values);

}  // namespace krv
