#pragma once

// The few calls of quadra-cli that differ between POSIX systems and Windows.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <climits>
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace cli {

// UTF-16 as UTF-8. An unpaired surrogate gets the three bytes its code point would have:
// ill-formed UTF-8, which no reader takes and every echo shows byte by byte, so that nothing
// typed is silently changed.
inline std::string Utf8FromUtf16(std::u16string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        const auto byte = [](char32_t b) { return static_cast<char>(b); };
        if (c < 0x80) {
            utf8 += byte(c);
        } else if (c < 0x800) {
            utf8 += byte(0xC0 | c >> 6);
            utf8 += byte(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += byte(0xE0 | c >> 12);
            utf8 += byte(0x80 | (c >> 6 & 0x3F));
            utf8 += byte(0x80 | (c & 0x3F));
        } else {
            utf8 += byte(0xF0 | c >> 18);
            utf8 += byte(0x80 | (c >> 12 & 0x3F));
            utf8 += byte(0x80 | (c >> 6 & 0x3F));
            utf8 += byte(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

#ifdef _WIN32
// The arguments of wmain in UTF-8: the narrow ones would have passed through the ANSI code
// page, whose best-fit mapping makes "１２" of fullwidth digits an ASCII 12.
inline std::vector<std::string> Utf8Arguments(int argc, wchar_t **argv) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        std::u16string text;
        for (const wchar_t *c = argv[i]; *c != L'\0'; ++c)
            text += static_cast<char16_t>(*c);
        args.push_back(Utf8FromUtf16(text));
    }
    return args;
}
#endif

inline constexpr int kStdinFd = 0;
inline constexpr int kStdoutFd = 1;

// Standard streams carry bytes unchanged: on Windows no CRLF is made of LF on output, no
// Ctrl-Z ends input, and a CRLF ending reaches the line reader, which takes it off itself.
inline void UseBinaryStandardStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

// When fd is a pipe, asks for a buffer of a mebibyte, the most Linux gives without
// privilege: the output block then goes into the pipe in one piece, and the program and the
// reader at the other end wake each other a sixteenth as often as with the usual 64 KiB.
// Anything else, and any refusal, leaves the stream as it is.
inline void WidenPipe(int fd) {
#ifdef F_SETPIPE_SZ
    (void)::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
#else
    (void)fd;
#endif
}

inline bool IsTerminal(int fd) {
#ifdef _WIN32
    return _isatty(fd) != 0;
#else
    return ::isatty(fd) == 1;
#endif
}

// Like POSIX read: the number of bytes read, 0 at the end, -1 with errno set.
inline long long ReadSome(int fd, char *buffer, std::size_t size) {
#ifdef _WIN32
    return _read(fd, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
#else
    return ::read(fd, buffer, size);
#endif
}

} // namespace cli
