#pragma once

// The escaping lives in views, beside the rendering the window shares.
#include "views/escape.h"

namespace cli {
using views::PutJsonString;
using views::QuoteForTerminal;
using views::Utf8SequenceLength;
} // namespace cli
