#include "escape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace views {

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool InRange(unsigned char byte, unsigned low, unsigned high) {
    return byte >= low && byte <= high;
}

// Bytes that JSON and terminals both take as they are: printable ASCII but the quote and
// the backslash.
bool IsPlain(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

// Nonzero unless all eight bytes of word are plain. Each test is exact about whether any byte
// fails it (its carries and borrows only cross out of a byte that already fails a test):
// a byte of 0x7F and above sets its top bit itself or by adding 1, a byte below 0x20
// borrows into it, and a quote or backslash becomes a zero byte that borrows.
std::uint64_t NotPlainLanes(std::uint64_t word) {
    constexpr std::uint64_t kLanes = 0x0101010101010101;
    const auto hasZero = [](std::uint64_t x) { return (x - kLanes) & ~x; };
    const std::uint64_t fromDel = word | (word + kLanes);
    const std::uint64_t belowSpace = (word - 0x20 * kLanes) & ~word;
    const std::uint64_t quote = hasZero(word ^ ('"' * kLanes));
    const std::uint64_t backslash = hasZero(word ^ ('\\' * kLanes));
    return (fromDel | belowSpace | quote | backslash) & (0x80 * kLanes);
}

bool AllPlain(std::uint64_t word) {
    return NotPlainLanes(word) == 0;
}

// The `count` (1 to 8) bytes at p as a word in memory order, spaces after them.
std::uint64_t LoadPadded(const char *p, std::size_t count) {
    char bytes[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    if (count == 8) {
        std::memcpy(bytes, p, 8);
    } else if (count >= 4) { // two overlapping copies cover 4 to 7 bytes
        std::memcpy(bytes, p, 4);
        std::memcpy(bytes + count - 4, p + count - 4, 4);
    } else if (count >= 2) {
        std::memcpy(bytes, p, 2);
        std::memcpy(bytes + count - 2, p + count - 2, 2);
    } else {
        bytes[0] = p[0];
    }
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// The short escapes both notations share; 0 when the byte has none.
char ShortEscape(unsigned char byte) {
    switch (byte) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '\t':
        return 't';
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    default:
        return 0;
    }
}

// U+0080 .. U+009F, the C1 controls, which some terminals obey: C2 followed by 80 .. 9F.
bool IsC1Control(std::string_view text) {
    return text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xC2 &&
           static_cast<unsigned char>(text[1]) < 0xA0;
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view text) noexcept {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.empty())
        return 0;
    const unsigned char lead = at(0);
    // Second-byte ranges per lead byte exclude overlong forms, surrogates and code points
    // above U+10FFFF; every later byte is a plain continuation byte.
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || !InRange(at(1), low, high))
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!InRange(at(i), 0x80, 0xBF))
            return 0;
    return length;
}

// The usual input, one to 32 bytes that need no escape, in quotes: its bytes are loaded
// once, as words that overlap where the text is not a whole number of them, tested
// together and stored the same way. False, with nothing committed, for any other text.
bool PutShortPlainString(Output &out, std::string_view text) {
    const std::size_t n = text.size();
    if (n - 1 >= 32)
        return false;
    const char *p = text.data();
    // The words are stored whole before they are judged; what lies past the text is
    // overwritten by the closing quote or left uncommitted, and so is all of it when a
    // byte needs an escape.
    char *const at = out.Reserve(n + 2 + 8);
    at[0] = '"';
    if (n >= 8) {
        // Whole words from the start, then the eight bytes that end the text.
        std::uint64_t notPlain = 0;
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            notPlain |= NotPlainLanes(word);
            std::memcpy(at + 1 + i, &word, 8);
        }
        std::uint64_t tail;
        std::memcpy(&tail, p + n - 8, 8);
        notPlain |= NotPlainLanes(tail);
        std::memcpy(at + 1 + n - 8, &tail, 8);
        if (notPlain != 0)
            return false;
    } else {
        const std::uint64_t word = LoadPadded(p, n);
        if (NotPlainLanes(word) != 0)
            return false;
        std::memcpy(at + 1, &word, 8);
    }
    at[1 + n] = '"';
    out.Commit(n + 2);
    return true;
}

namespace {

// A byte that cannot go out as it is: its short escape, or \u00XX.
char *PutEscapedByte(unsigned char byte, char *at) {
    if (const char letter = ShortEscape(byte)) {
        at[0] = '\\';
        at[1] = letter;
        return at + 2;
    }
    const char escape[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15]};
    std::memcpy(at, escape, sizeof escape);
    return at + sizeof escape;
}

// The JSON string content of text[i, end) at `at`, six bytes at most for each byte read;
// returns where the writing ends and moves i to where the reading did, past end by up to
// three bytes when a UTF-8 sequence starts before it.
char *PutStringPiece(std::string_view text, std::size_t &i, std::size_t end, char *at) {
    while (i < end) {
        // Most texts are plain ASCII: eight bytes at a time while they are, the last few
        // with spaces after them, which are written past the text but not committed.
        const std::size_t step = std::min<std::size_t>(end - i, 8);
        const std::uint64_t word = LoadPadded(text.data() + i, step);
        if (AllPlain(word)) {
            std::memcpy(at, &word, 8);
            at += step;
            i += step;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[i]);
        if (IsPlain(byte)) {
            *at++ = static_cast<char>(byte);
            ++i;
            continue;
        }
        // A C1 control goes out as its two bytes, \u00c2 and \u0080 .. \u009f, so that
        // no character is written in the form kept for bytes.
        if (byte >= 0x80 && !IsC1Control(text.substr(i))) {
            if (const std::size_t length = Utf8SequenceLength(text.substr(i))) {
                std::memcpy(at, text.data() + i, length);
                at += length;
                i += length;
                continue;
            }
        }
        at = PutEscapedByte(byte, at);
        ++i;
    }
    return at;
}

} // namespace

void PutJsonString(Output &out, std::string_view text) {
    if (PutShortPlainString(out, text))
        return;
    // Written straight into the output block, a piece of the text at a time, with room for
    // the worst case: six bytes (\u00XX) for every byte read, and the quotes. A UTF-8 sequence
    // that begins in the piece may take three bytes past its end.
    constexpr std::size_t kPiece = 4096;
    constexpr std::size_t kWorst = 6;
    std::size_t i = 0;
    do {
        const std::size_t pieceEnd = std::min(text.size(), i + kPiece);
        char *const start = out.Reserve((pieceEnd - i + 3) * kWorst + 2);
        char *at = start;
        if (i == 0)
            *at++ = '"';
        at = PutStringPiece(text, i, pieceEnd, at);
        if (i == text.size())
            *at++ = '"';
        out.Commit(static_cast<std::size_t>(at - start));
    } while (i < text.size());
}

std::string QuoteForTerminal(std::string_view text, std::size_t limit) {
    std::string quoted = "\"";
    std::size_t i = 0;
    const auto putByte = [&](unsigned char byte) {
        if (const char letter = ShortEscape(byte)) {
            quoted += '\\';
            quoted += letter;
        } else {
            quoted += "\\x";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 15];
        }
    };
    while (i < text.size() && i < limit) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (IsPlain(byte)) {
            quoted += static_cast<char>(byte);
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0x80 ? Utf8SequenceLength(text.substr(i)) : 0;
        if (length == 0) {
            putByte(byte);
            ++i;
        } else if (IsC1Control(text.substr(i))) {
            putByte(byte);
            putByte(static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            quoted.append(text.substr(i, length));
            i += length;
        }
    }
    quoted += '"';
    if (i < text.size())
        quoted += "...";
    return quoted;
}

} // namespace views
