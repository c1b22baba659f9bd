// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/message_text.h"

namespace sidpanel {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when there is none.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  // Plain char may be signed, and then bytes from 0x80 up would compare as negative numbers.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  std::size_t n = 0;
  unsigned min = 0;
  unsigned cp = 0;
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, min = 0x80, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, min = 0x800, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, min = 0x10000, cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // `min` refuses overlong forms: E0 80 AF decodes to 0x2F, below 0x800. Surrogates and values
  // past U+10FFFF are no characters either.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  // C1 controls (U+0080..U+009F) act on terminals just like C0 ones.
  if (cp >= 0x80 && cp <= 0x9F) return 0;
  return n;
}

void AppendHex(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

}  // namespace

std::string QuoteText(std::string_view text, std::size_t maxChars) {
  std::string out = "\"";
  std::size_t shown = 0;
  std::size_t i = 0;
  while (i < text.size() && shown < maxChars) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Counts characters of the input, not of the output: a three-byte sequence is one, and so is
    // an escape, though it takes up to four places.
    ++shown;
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      AppendHex(out, c);
    } else if (const std::size_t n = Utf8Length(text, i); n > 0) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    } else {
      // Only this one byte is consumed, and the next is judged afresh: C2 9B (U+009B) comes out as
      // \xc2\x9b and counts as two.
      AppendHex(out, c);
    }
    ++i;
  }
  out += '"';
  if (i < text.size()) out += "...";
  return out;
}

}  // namespace sidpanel
