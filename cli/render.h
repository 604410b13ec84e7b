#pragma once

// The records are written in views, so that the window's "Tout, en texte" and "Tout, en JSON"
// copy the same bytes as this tool writes.
#include "views/record.h"

namespace cli {
using views::FloatWork;
using views::Instruction;
using views::PutJsonCutRefusal;
using views::PutJsonObject;
using views::PutJsonRefusal;
using views::PutTextBlock;
} // namespace cli
