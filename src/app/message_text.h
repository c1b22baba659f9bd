// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Outside text (a script line, a file's bytes) as it may appear in a message: in quotes, at most
// a screenful, and with nothing in it that a terminal would act on.

#include <cstddef>
#include <string>
#include <string_view>

namespace sidpanel {

inline constexpr std::size_t kQuotedChars = 200;

// `text` in double quotes. Control characters (C0, DEL and the C1 range), bytes that are no
// part of valid UTF-8, backslashes and quotes are escaped (\t, \r, \n, \\, \", \xNN); at most
// `maxChars` characters of `text` are shown, never cutting one apart, and a shortened text ends
// in "..." after the closing quote.
std::string QuoteText(std::string_view text, std::size_t maxChars = kQuotedChars);

}  // namespace sidpanel
