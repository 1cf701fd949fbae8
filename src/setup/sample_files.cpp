/*
 * Converts a whole array of singles to bytes and back, so that a file is either accepted complete
 * or refused; the caller of a refused read has to compute the values anew.
 */
#include "setup/sample_files.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/files.h"

namespace krv {

Status WriteSingleFile(std::string_view name, std::span<const float> values) {
  std::string bytes(values.size() * 4, '\0');
  std::span<std::uint8_t> out(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  for (std::size_t k = 0; k < values.size(); ++k)
    files::PutSingle(out.subspan(4 * k, 4), values[k]);
  return files::ReplaceFile(name, bytes, false);
}

bool ReadSingleFile(std::string_view name, std::span<float> values) {
  const std::optional<std::int64_t> length = files::FileLength(name);
  // The exact length is tested first, so a file left from data of another size is refused before
  // its bytes are read.
  if (!length || *length != static_cast<std::int64_t>(values.size() * 4)) return false;
  std::vector<std::uint8_t> bytes;
  if (!files::ReadBytes(name, 0, values.size() * 4, bytes) || bytes.size() != values.size() * 4) {
    return false;
  }
  const std::span<const std::uint8_t> in(bytes);
  // The values go straight into the caller's span, so after a false return it may be partly
  // overwritten.
  for (std::size_t k = 0; k < values.size(); ++k) {
    values[k] = files::GetSingle(in.subspan(4 * k, 4));
    if (!std::isfinite(values[k])) return false;  // damaged: computed again
  }
  return true;
}

}  // namespace krv
