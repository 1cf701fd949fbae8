// Instrument-response blocks: a keyword, one parameter line and a run of
// counted values, as they follow a seismogram line of an .INV file or a
// trace of a .DSN file.
//
// Keywords and their items (the parameter line lists the items in this order):
//   blank  no block, no line read
//   TS     sample interval, scale (reals), sample count (0 means 256); 1 value a point
//   CO     five reals: seismometer period and damping, galvanometer period
//          and damping, normalisation period
//   PZ     zero count, pole count, gain constant; 2 values a point (re, im)
//   PZA    as PZ, then the normalisation frequency (Hz); PZB the same in Hz
//   PZD    as PZA (no response is computed from it)
//   CFA..CFD  two counts, two reals; 1 value a point (not computed)
//   RL     point count, frequency step (Hz), gain constant, normalisation
//          frequency (Hz); 2 values a point (amplitude, phase in degrees)
//   RLA, RLB  point count, two reals; 3 values a point (not computed)
//   MU     a keyword, two reals: a chain of member blocks closed by END
//   XF     a file name and a line number: the block is that line of that file
//   END    no line read
// The value run is free format: numbers separated by blanks, commas or line
// ends, over as many lines as needed, for each count in turn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/response_text.h"
#include "platform/status.h"

namespace krv {

// The types from which a response can be reloaded for computing.
bool ResponseTypeImplemented(int code);

struct ResponseBlock {
  int TypeCode = 0;
  std::string Text;                 // the string item: XF file name, MU member keyword
  std::vector<std::int32_t> Longs;  // XF line number
  std::vector<float> RealsBefore;   // TS: interval, scale
  std::vector<int> Counts;
  std::vector<float> RealsAfter;
  std::vector<float> Values;  // in text order
  bool operator==(const ResponseBlock&) const = default;
};

// Lines of text read as the programs read them: whole lines, or numbers in
// free format across lines. Remembers the file name and the line number for
// messages.
class TextCursor {
 public:
  // `firstLineNumber` is the number of lines[0] in its file, for messages
  // about a part of a file.
  TextCursor(std::string name, std::vector<std::string> lines, int firstLineNumber = 1);
  const std::string& Name() const { return name_; }
  // Of the line last read, in the numbering of the file.
  int LineNumber() const { return line_ + firstLine_ - 1; }
  bool AtEnd() const;
  // The rest of the current line when part of it was taken by numbers,
  // otherwise the next whole line. False at the end of the text.
  bool ReadLine(std::string& line);
  // The next number in free format. A token that is not a number gives 0.
  enum class Read { Number, End, NotFinite };
  Read ReadNumber(double& value);
  // "name, line n" for messages.
  std::string Where() const;

 private:
  std::string name_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;  // index of the next line not yet started
  std::string rest_;      // what is left of the line being read as numbers
  bool inLine_ = false;
  int line_ = 0;  // from 1 within lines_
  int firstLine_ = 1;
};

// Gives the lines of a file that an XF block names, or says why it cannot.
using ResponseFileLoader = std::function<Status(std::string_view name, std::string& resolvedName,
                                                std::vector<std::string>& lines)>;

struct ParsedResponse {
  Status Outcome;                     // a refusal names the file and the line
  std::vector<ResponseBlock> Blocks;  // in store order: an XF block, then the block it references
  int TypeCode = 0;                   // of the block; for XF the negated code of the referenced one
  float ResponseGain = 1;             // the block's non-zero gain item, else what was given
  int ZeroCount = 0;                  // PZ types
  int PoleCount = 0;
};

// Parses the block whose keyword is given. `line` is the parameter line when
// the caller has read it already, else empty and read from the text. The
// cursor is left after the value run. XF references are followed through
// `loader` when it is set (else the XF block alone is kept). Refuses an
// undefined keyword, a number that is not finite, a response that is 0
// everywhere or at its normalisation frequency, and an XF reference that
// leads back to itself.
ParsedResponse ParseInstrumentResponse(TextCursor& text, std::string_view keyword, std::string line,
                                       float responseGain, const ResponseFileLoader& loader = {});

// The gain item of a block (the parameter whose non-zero value becomes the
// response gain), or null for a type that has none.
float* ResponseGainItem(ResponseBlock& block);

// The block from which a response is computed: past an XF block, the one
// it references. Blocks as ParseInstrumentResponse returns them.
const ResponseBlock* ResolvedBlock(const std::vector<ResponseBlock>& blocks);

// The block written back as text: the keyword line, the parameter line and
// the values, six a line. An XF block is its keyword and its reference.
std::string WriteResponseBlockText(const ResponseBlock& block);
// The text of the blocks of one seismogram as ParseInstrumentResponse gave
// them: an XF block without the block it references, an MU chain whole.
std::string WriteResponseText(const std::vector<ResponseBlock>& blocks);

}  // namespace krv
