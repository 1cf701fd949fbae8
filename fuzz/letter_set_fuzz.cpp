// The letter set, as the text the build converts and as the records the
// plotting program reads.
#include "fuzz_support.h"
#include "plotting/letter_set_text.h"

// The same bytes are tried twice: first as binary records, where the decoder has no way to refuse,
// then as text, where most input stops at the parser.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace plot = krv::plot;
  const plot::LetterSetGlyphs decoded = plot::DecodeLetterSet({data, data + size});
  for (const std::vector<plot::LetterPoint>& glyph : decoded.points) {
    if (glyph.size() > plot::kMaxLetterPoints) {
      std::fprintf(stderr, "a glyph of %zu points\n", glyph.size());
      std::abort();
    }
  }
  plot::LetterSetGlyphs glyphs;
  std::string error;
  if (!plot::ParseLetterSetText(krv::fuzz::Text(data, size), glyphs, error)) return 0;
  const std::vector<std::uint8_t> bytes = plot::EncodeLetterSet(glyphs);
  // The encoded set has one fixed size, whatever number of points the glyphs hold.
  if (bytes.size() != static_cast<std::size_t>(plot::kLetterSetBytes)) {
    std::fprintf(stderr, "records of %zu bytes\n", bytes.size());
    std::abort();
  }
  return 0;
}
