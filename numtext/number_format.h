#pragma once

namespace numtext {

// The number-format record that real text input and output read: the decimal mark, and the
// group mark that the reader refuses and the writer never writes.
struct NumberFormat {
    char DecimalMark = '.';
    char GroupMark = ' ';
};

// The window's format, "." and " ", which quadra-cli takes too.
inline constexpr NumberFormat kWindowFormat{};

} // namespace numtext
