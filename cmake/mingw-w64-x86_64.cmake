# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix),
# programs linked statically so that they need no DLL beside them, and run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUADRA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUADRA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUADRA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUADRA_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUADRA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and test discovery run the .exe files through wine, in a prefix of the build folder,
# without its messages (the Windows program's own output is unchanged).
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix wine)

# Wine makes its prefix on first use, which takes a while: made once here rather than by two
# test programs at once during the build's test discovery.
if(NOT CMAKE_IN_TRY_COMPILE AND NOT EXISTS "${CMAKE_BINARY_DIR}/wine-prefix")
    execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
        RESULT_VARIABLE quadra_wineboot OUTPUT_QUIET ERROR_QUIET)
endif()
