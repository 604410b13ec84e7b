#pragma once

#include "output.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace views {

// Length of the well-formed UTF-8 sequence of two to four bytes at the start of text, or 0
// when its first byte does not begin one (ASCII included).
std::size_t Utf8SequenceLength(std::string_view text) noexcept;

// Writes text as a JSON string, quotes included, valid JSON for any bytes. Quotes,
// backslashes, control characters and DEL are escaped; well-formed UTF-8 is copied as it
// is, but for the C1 controls U+0080 .. U+009F, which some terminals obey; each byte B of
// 128 and above that is not copied is written \u00XX with XX = B. Since no character of the
// text is ever written as \u0080 .. \u00ff, the JSON text gives back the exact bytes.
void PutJsonString(Output &out, std::string_view text);

// The text in double quotes for a message on a terminal: control characters, DEL, C1
// controls and bytes outside well-formed UTF-8 written as \t, \n, \r or \xHH (one per
// byte), so that no byte of the input can move the cursor or change the terminal's state.
// Only the first `limit` bytes are shown, the cut marked by "..." after the closing quote.
std::string QuoteForTerminal(std::string_view text, std::size_t limit);

} // namespace views
