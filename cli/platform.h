#pragma once

// The few calls of quadra-cli that differ between POSIX systems and Windows.

#include <cstddef>
#include <cstdio>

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
