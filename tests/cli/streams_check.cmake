# Runs quadra-cli (through EMULATOR, "|"-separated, when cross-compiled) with files for its
# standard streams and checks the bytes it writes and its exit statuses: output lines end in
# LF alone, a CRLF input line loses its CR, a Ctrl-Z byte is an ordinary byte (binary
# streams on Windows), the exit statuses are 0, 1 and 2 as documented, and arguments reach
# the program as typed (on Windows as UTF-16, not through the ANSI code page).
# Usage: cmake -DCLI=path [-DEMULATOR=a|b] -DWORK_DIR=dir -DVERSION=x.y.z -P streams_check.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(failures 0)

# run(NAME INPUT <bytes> ARGS <args...>): sets out, err and status.
# The locale tells wine how the arguments' bytes are encoded.
function(run name input)
    file(WRITE "${WORK_DIR}/${name}.in" "${input}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${emulator} "${CLI}" ${ARGN}
        INPUT_FILE "${WORK_DIR}/${name}.in"
        OUTPUT_FILE "${WORK_DIR}/${name}.out"
        ERROR_FILE "${WORK_DIR}/${name}.err"
        RESULT_VARIABLE status)
    file(READ "${WORK_DIR}/${name}.out" out)
    file(READ "${WORK_DIR}/${name}.err" err)
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
    set(status "${status}" PARENT_SCOPE)
endfunction()

function(expect name what actual expected)
    if(NOT "${actual}" STREQUAL "${expected}")
        message(SEND_ERROR "${name}: ${what} is\n[${actual}]\nnot\n[${expected}]")
    endif()
endfunction()

function(expect_no_cr name text)
    string(FIND "${text}" "\r" cr)
    if(NOT cr EQUAL -1)
        message(SEND_ERROR "${name}: a CR in [${text}]")
    endif()
endfunction()

run(arguments "" 42 --add 1)
expect(arguments status "${status}" 0)
expect(arguments output "${out}" "Integer    42
Double     2.07507571253324E-322
       00        00        00        00        00        00        00        2A
0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0010 1010
S          0
Exposant   2^-1023
Mantisse   1.42
+ Integer  1
Flags      CF = 0, OF = 0, ZF = 0, SF = 0
")

string(ASCII 26 ctrl_z)
run(crlf "7\r\n-1\r\n${ctrl_z}\r\n8" --format json)
expect(crlf status "${status}" 1)
expect_no_cr(crlf "${out}")
string(REGEX MATCHALL "\"input\": \"[^\"]*\"" inputs "${out}")
expect(crlf inputs "${inputs}" "\"input\": \"7\";\"input\": \"-1\";\"input\": \"\\u001a\";\"input\": \"8\"")
expect_no_cr(crlf "${err}")
string(FIND "${err}" "line 3:" line3)
if(line3 EQUAL -1)
    message(SEND_ERROR "crlf: no message for line 3 in [${err}]")
endif()

run(double "1.5\n" --double --format json)
expect(double status "${status}" 0)
string(REGEX MATCH "\"hex\": \"[0-9A-F]*\"" hex "${out}")
expect(double hex "${hex}" "\"hex\": \"3FF8000000000000\"")

run(usage "" --no-such-option)
expect(usage status "${status}" 2)
expect_no_cr(usage "${err}")

run(version "" --version)
expect(version status "${status}" 0)
expect(version output "${out}" "quadra-cli ${VERSION}\n")

# Fullwidth digits and a minus sign that a best-fit code page would make "12" and "-5" are
# refused, and every character is echoed as itself.
run(wide_arguments "" --format json "１２" "−5" "日本" 7)
expect(wide_arguments status "${status}" 1)
expect(wide_arguments output "${out}" "{\"input\": \"１２\", \"error\": \"not a 64-bit integer\"}
{\"input\": \"−5\", \"error\": \"not a 64-bit integer\"}
{\"input\": \"日本\", \"error\": \"not a 64-bit integer\"}
{\"input\": \"7\", \"integer\": \"7\", \"double\": \"3.45845952088873E-323\", \"hex\": \"0000000000000007\", \"binary\": \"0000000000000000000000000000000000000000000000000000000000000111\", \"sign\": \"0\", \"exponent\": \"2^-1023\", \"fraction\": \"1.7\", \"addend\": \"0\", \"flags\": {\"CF\": 0, \"OF\": 0, \"ZF\": 0, \"SF\": 0}}
")
