#pragma once

namespace numtext {

// The number-format record that real text input and output read. Only the two marks
// matter to the conversions. The defaults are the window's format, "." and " ": the window
// and the CLI take it from here.
struct NumberFormat {
    char DecimalMark = '.';
    char GroupMark = ' ';
};

} // namespace numtext
