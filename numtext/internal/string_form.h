#pragma once

#include <cstddef>
#include <string>

namespace numtext::internal {

// The std::string form of a buffer writer: write(buffer) fills at most Max bytes and returns
// the length. Every string form in numtext is this, so the string and buffer forms cannot
// drift apart.
template <std::size_t Max, class Write> std::string StringForm(Write write) {
    char buffer[Max];
    return std::string(buffer, write(buffer));
}

} // namespace numtext::internal
