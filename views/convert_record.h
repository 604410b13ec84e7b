#pragma once

#include "output.h"

#include <cstdint>

// What quadra-cli --convert adds to a record: the pattern's conversions, every section of the
// laboratory's Conversions tab.
namespace views {

// The key "convert" and its object, with a leading ", ":
// {"to_integer": {ROW: {TYPE: T}}, "integer_exceptions": {TYPE: [...]},
//  "to_float": {FORMAT: {MODE: R}}, "from_integer": {"i64"|"u64": {"f64"|"f32": {MODE: R}}}}
// with T a decimal text, "trap", "undefined" or null, and R {"bits": the format's hex digits,
// "text": the shortest text, "exceptions": [...]}; the names as machine/conversions.h and
// machine/float_ops.h spell them.
void PutConvertJson(Output &out, std::uint64_t pattern);

// The same as labelled lines with the tab's French labels: one line per row of integer types,
// the exceptions' line, one line per format over the four modes, one line per integer source
// and format. A result that is not the exact value is followed by " *".
void PutConvertText(Output &out, std::uint64_t pattern);

} // namespace views
