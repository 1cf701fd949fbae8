// The tokenizer of configuration lines, response blocks, board profiles and
// typed lists, and three small string operations.
//
// NextToken takes the next item off the front of a line: an apostrophe
// starts a comment, blanks and tabs between items collapse, a key and its
// value may be joined by "=", and each comma ends one field, so that two
// commas in a row give an empty token between them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/array1.h"

namespace krv {

std::string NextToken(std::string& line);
std::string TrimString(std::string_view text);
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
// "345" for 3 and 5; empty when first > last.
std::string DigitString(int first, int last);
// Sorts list(1..count) by character codes. `stop` is asked after every
// comparison; when it says yes the sort ends with the list partly sorted.
void SortStrings(int count, Vector1<std::string>& list, const std::function<bool()>& stop = {});

}  // namespace krv
