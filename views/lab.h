#pragma once

#include <string_view>

// The laboratory window's own texts: its title, the menu item that opens it, its tabs' names.
namespace views {

inline constexpr std::string_view kLabTitle = "Laboratoire — Quadra";
// The main window's context menus show this item with the window's shortcut, F2, beside it.
inline constexpr std::string_view kLabMenuItem = "Laboratoire…";

// The tabs' titles, in the order of the tab table (kTabs in app/lab/lab_window.cpp).
inline constexpr std::string_view kFormatsTabTitle = "Formats";
inline constexpr std::string_view kFlagsTabTitle = "Drapeaux";
inline constexpr std::string_view kFloatTabTitle = "Flottants";
inline constexpr std::string_view kConversionsTabTitle = "Conversions";
inline constexpr std::string_view kHistoryTabTitle = "Historique";

// Every cell's menu: its text to the clipboard (Ctrl+C does the same on the current cell).
inline constexpr std::string_view kLabCopy = "Copier";
// A computed result made the pattern, as the instruction writes its destination.
inline constexpr std::string_view kLabKeepResult = "Garder le résultat";
inline constexpr std::string_view kLabKeepHigh = "Garder la moitié haute";

} // namespace views
