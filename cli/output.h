#pragma once

// The block output lives in views, beside the rendering the window shares.
#include "views/output.h"

namespace cli {
using views::Output;
}
