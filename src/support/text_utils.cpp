/*
 * Finds the trimmed extent of a text, the printed width of an integer and the base name of a path.
 * textlen gives 1-based bounds, and path2basename scans back from them for the last slash. trimmed
 * uses its own 0-based scans, which skip blanks eight at a time.
 */
#include "support/text_utils.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qx {

void textlen(std::int32_t& ib, std::int32_t& ie, std::string_view text) {
  const auto n = static_cast<std::int32_t>(text.size());
  ib = 1;
  ie = n;
  while (ib < ie && text[static_cast<std::size_t>(ib - 1)] == ' ') ++ib;
  while (ib < ie && text[static_cast<std::size_t>(ie - 1)] == ' ') --ie;
  // Only an empty text gets here: ib starts at 1 and ie at 0.
  if (ib > ie) {
    ib = 1;
    ie = 1;
  }
}

namespace {

// Blanks are skipped eight at a time: trimming runs on every result line.
constexpr char kEightBlanks[] = "        ";

std::size_t first_nonblank(std::string_view t) {
  std::size_t i = 0;
  while (i + 8 <= t.size() && std::memcmp(t.data() + i, kEightBlanks, 8) == 0) i += 8;
  while (i < t.size() && t[i] == ' ') ++i;
  return i;
}

std::size_t end_of_nonblank(std::string_view t, std::size_t from) {
  std::size_t e = t.size();
  while (e >= from + 8 && std::memcmp(t.data() + e - 8, kEightBlanks, 8) == 0) e -= 8;
  while (e > from && t[e - 1] == ' ') --e;
  return e;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
  const std::size_t first = first_nonblank(text);
  // An all-blank text keeps its last character, one blank; an empty text stays empty.
  if (first == text.size()) return text.empty() ? text : text.substr(text.size() - 1);
  return text.substr(first, end_of_nonblank(text, first) - first);
}

void integlen(std::int32_t& ilen, std::int32_t iv) {
  if (iv == 0) {
    ilen = 1;
    return;
  }
  // The magnitude of -2^31 needs 64 bits before it becomes a float.
  const std::int64_t mag = iv < 0 ? -static_cast<std::int64_t>(iv) : iv;
  const float x = static_cast<float>(mag);
  const float l = std::log(x);
  // The factor is log10(e), which turns the natural log into base 10. For iv = -250, the value is
  // 2.39, truncated to 2, plus 2 for the sign and first digit, so 4.
  const float r = 0.4342945f * l;
  ilen = static_cast<std::int32_t>(r) + (iv < 0 ? 2 : 1);
}

void path2basename(std::int32_t& nchar, MutText basename, std::string_view path) {
  if (path.empty()) {
    assign(basename, "");
    nchar = 0;
    return;
  }
  std::int32_t ib = 0;
  std::int32_t ie = 0;
  textlen(ib, ie, path);
  if (ib == ie) {
    assign(basename, path.substr(static_cast<std::size_t>(ib - 1), 1));
    nchar = 1;
    return;
  }
  // The last non-blank character is never the separator.
  for (std::int32_t k = ie - 1; k >= ib; --k) {
    if (path[static_cast<std::size_t>(k - 1)] == '/') {
      assign(basename, path.substr(static_cast<std::size_t>(k), static_cast<std::size_t>(ie - k)));
      nchar = ie - k;
      return;
    }
  }
  assign(basename, path.substr(static_cast<std::size_t>(ib - 1), static_cast<std::size_t>(ie - ib + 1)));
  nchar = ie - ib + 1;
}

}  // namespace qx
