#pragma once

// Benchmarks of the fastest third-party number text libraries, registered beside ours on the
// same input sets under the names BM_<Peer>/<set>. Only quadra-bench links these libraries.

#include <cstdint>
#include <string_view>
#include <vector>

namespace peers {

// Writing a binary64 with 15 significant digits.
void RegisterRealWriters(const char *set, const std::vector<std::uint64_t> &bits);
// Reading a binary64 from decimal text.
void RegisterRealReaders(const char *set, const std::vector<std::string_view> &texts);
// Reading a binary32 from decimal text.
void RegisterFloatReaders(const char *set, const std::vector<std::string_view> &texts);
// Writing a signed 64-bit integer in decimal.
void RegisterIntWriters(const char *set, const std::vector<std::int64_t> &values);

} // namespace peers
