// Build step: turns the letter set from its text (data/krletset.txt) into
// the records that the programs read (krletset.raf).
//   make_letter_set TEXT RECORDS
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "plotting/letter_set_text.h"

// Exits with 2 for a wrong argument count and 1 when a file cannot be read, parsed or written, so
// a build step can stop on either.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_letter_set TEXT RECORDS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_letter_set: cannot read %s\n", argv[1]);
    return 1;
  }
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  krv::plot::LetterSetGlyphs glyphs;
  std::string error;
  if (!krv::plot::ParseLetterSetText(text, glyphs, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const std::vector<std::uint8_t> bytes = krv::plot::EncodeLetterSet(glyphs);
  // The bytes go to RECORDS.part first, and the block below closes that stream before the rename
  // gives the file its final name. A text that fails to parse has returned by now, with nothing
  // written.
  const std::string temporary = std::string(argv[2]) + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_letter_set: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "make_letter_set: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
