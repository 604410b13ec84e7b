#pragma once

#include "numtext/pattern_read.h"

#include <string_view>

// The texts for pasting a pattern: the menu item, the history's origin of a paste, and why a
// text was refused (in the window and in quadra-cli).
namespace views {

// The window's context menus show this item with its shortcut, Ctrl+Shift+V, beside it.
inline constexpr std::string_view kPasteMenuItem = "Coller comme motif";
inline constexpr std::string_view kPasteOrigin = "Collé";

// "Presse-papiers vide", "Plus de 64 bits" ...: French, UTF-8; empty for an accepted text.
std::string_view PatternRefusalText(numtext::PatternRefusal refusal);

// "more than 64 bits", "not a hex digit" ...: quadra-cli's English words for the same refusal.
const char *PatternRefusalMessage(numtext::PatternRefusal refusal);

} // namespace views
