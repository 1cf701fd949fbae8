/*
 * Cuts items off the front of a text line, trims spaces and sorts lists of strings. NextToken
 * works on a view of its argument and writes the remainder back, so it can be called again on the
 * same string for the next item. The two one-sided trims return views into the caller's text,
 * which must outlive them; TrimString returns a copy.
 */
#include "shared/tokens.h"

namespace krv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view StripBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string NextToken(std::string& line) {
  std::string_view rest = line;
  if (const auto quote = rest.find('\''); quote != std::string_view::npos) {
    rest = rest.substr(0, quote);
  }
  rest = StripBlanks(rest);
  if (!rest.empty() && rest.front() == '=') rest = StripBlanks(rest.substr(1));
  if (rest.empty()) {
    line.clear();
    return {};
  }
  const auto end = rest.find_first_of(", =\t");
  std::string token(rest.substr(0, end));
  // For "a = b" this leaves " = b"; the blank goes next, and the "=" is dropped by the following
  // call.
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
  // The view still points into line, so the remainder is copied before line is overwritten.
  line = std::string(rest);
  return token;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string TrimString(std::string_view text) { return std::string(TrimRight(TrimLeft(text))); }

std::string DigitString(int first, int last) {
  std::string digits;
  for (int i = first; i <= last; ++i) digits += std::to_string(i);
  return digits;
}

void SortStrings(int count, Vector1<std::string>& list, const std::function<bool()>& stop) {
  int limit = count;
  while (limit > 1) {
    int lastExchange = 0;
    for (int i = 1; i < limit; ++i) {
      if (list(i + 1) < list(i)) {
        std::swap(list(i), list(i + 1));
        lastExchange = i;
      }
      if (stop && stop()) return;
    }
    // Everything past the last exchange is already in its final place; 0 means no exchange, which
    // ends the sort.
    limit = lastExchange;
  }
}

}  // namespace krv
