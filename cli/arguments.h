#pragma once

#include "numtext/float_formats.h"
#include "numtext/pattern_read.h"
#include "views/record.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// How much of a refused input a message shows: enough to recognise it, no screenfuls.
inline constexpr std::size_t kShownInput = 64;

// Operand: a real number as the double entry reads it, or "$" and a hex pattern, as the
// laboratory's Flottants tab reads its operands; --fop and --compare read so by default.
enum class Mode { Integer, Double, Auto, Float, Operand };
enum class Format { Text, Json };

struct Options {
    Mode mode = Mode::Integer;
    bool modeGiven = false; // --int, --double, --auto or --as
    Format format = Format::Text;
    std::int64_t addend = 0;
    bool extended = false;
    bool lanes = false;
    bool convert = false;
    numtext::FloatFormat floatFormat = numtext::FloatFormat::f64; // Mode::Float, --as
    bool swapBytes = false;
    std::uint64_t steps = 0; // the count of --next or --prev, 0 for neither
    bool stepsUp = true;
    std::optional<views::Instruction> instruction; // --op, with --width and --carry-in
    unsigned width = 64;
    bool carryIn = false;
    bool widthOrCarryGiven = false;
    // The floating-point options as given; read once every option is known.
    std::optional<std::string_view> fop, with, with2, rounding, compare;
    views::FloatWork work;
    std::vector<std::string_view> texts; // views into the arguments given to ParseArguments
};

// Why the operand reading refuses a text.
inline constexpr const char *kOperandRefusal = "not a real number, nor $ and 1 to 16 hex digits";

// A run that ends before reading any input: help or version (status 0, text meant for
// standard output) or a usage error (status 2, its message meant for standard error).
struct Exit {
    int status;
    std::string text;
};

// Reads the arguments that follow the program's name into options; nothing when the inputs
// are to be read. Writes nothing itself, so that it can be called on any bytes.
std::optional<Exit> ParseArguments(std::span<const std::string_view> args, Options &options);

} // namespace cli
