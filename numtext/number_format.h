#pragma once

namespace numtext {

// The number-format record that real text input and output read. Only the two marks
// matter to the conversions; the window uses "." and " ".
struct NumberFormat {
    char DecimalMark = '.';
    char GroupMark = ' ';
};

} // namespace numtext
