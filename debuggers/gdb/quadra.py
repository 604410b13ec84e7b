# gdb commands that show a value's 64-bit pattern as quadra-cli does, or open the Quadra
# window on it. Load with "source /usr/share/quadra/gdb/quadra.py" (in ~/.gdbinit, say).

import inspect
import os
import sys

import gdb

# "source" runs the file without setting __file__; the code object still knows its file.
_SCRIPT = os.path.realpath(inspect.currentframe().f_code.co_filename)

# quadra_debug.py lies one folder up, beside the lldb script's folder; or beside this file.
_here = os.path.dirname(_SCRIPT)
for _folder in (_here, os.path.dirname(_here)):
    if _folder not in sys.path:
        sys.path.insert(0, _folder)

import quadra_debug  # noqa: E402
from quadra_debug import Refusal  # noqa: E402

_INTEGRAL = (gdb.TYPE_CODE_INT, gdb.TYPE_CODE_ENUM, gdb.TYPE_CODE_BOOL, gdb.TYPE_CODE_CHAR,
             gdb.TYPE_CODE_PTR, gdb.TYPE_CODE_FLAGS, gdb.TYPE_CODE_RANGE)
_IN_MEMORY = (gdb.TYPE_CODE_ARRAY, gdb.TYPE_CODE_STRUCT, gdb.TYPE_CODE_UNION,
              gdb.TYPE_CODE_COMPLEX)


def _pattern(expression):
    """The expression's pattern, and whether it is a float narrower than 64 bits."""
    value = gdb.parse_and_eval(expression)
    kind = value.type.strip_typedefs()
    while kind.code in (gdb.TYPE_CODE_REF, gdb.TYPE_CODE_RVALUE_REF):
        value = value.referenced_value()
        kind = value.type.strip_typedefs()
    name = str(value.type)
    what = "'%s'" % expression
    if kind.code == gdb.TYPE_CODE_FUNC:
        raise quadra_debug.no_pattern(what, "a function", name)
    if kind.code == gdb.TYPE_CODE_VOID:
        raise quadra_debug.no_pattern(what, "void", name)
    size = kind.sizeof
    if size > 8:
        raise quadra_debug.too_large(what, size, name)
    if kind.code in _INTEGRAL:
        # A bit-field reads as its value, with its sign.
        return quadra_debug.from_integer(int(value)), False
    if kind.code == gdb.TYPE_CODE_FLT:
        # /x shows a float's own bits, from memory or from a register alike.
        bits = int(value.format_string(raw=True, format="x"), 16)
        return bits, size < 8
    if kind.code in _IN_MEMORY:
        if value.address is not None:
            data = gdb.selected_inferior().read_memory(value.address, size)
        elif hasattr(value, "bytes"):
            data = value.bytes
        else:
            raise Refusal("quadra: %s (%s) is in no memory that can be read" % (what, name))
        return quadra_debug.from_bytes(data), False
    raise quadra_debug.no_pattern(what, "of a kind quadra does not read", name)


def _expression(argument, command):
    if not argument.strip():
        raise Refusal("quadra: an expression is needed: %s" % command)
    return argument.strip()


def _print_completions(text, word):
    """What "print" would offer for the expression text, as the completions of `word`."""
    listed = gdb.execute("complete print " + text, to_string=True).splitlines()
    keep = "print " + text[: len(text) - len(word)]
    return [line[len(keep):] for line in listed if line.startswith(keep)]


class QuadraCommand(gdb.Command):
    """Print quadra-cli's readings of an expression's 64-bit pattern.

Usage: quadra [OPTIONS --] EXPR

EXPR is evaluated in the current frame, as "print" does. An integer, enum,
pointer, bool or char is its value, sign- or zero-extended as its type says;
a double is its 64 bits; a float, _Float16 or __bf16 is its bits in the low
bits of the pattern, shown with --lanes; an array, struct or union of at most
8 bytes is its bytes in memory order, zero-extended; a reference is what it
refers to; a bit-field is its value; registers count too ($rax, $eflags,
$xmm0.v2_int64[0]).  Anything larger than 8 bytes, a function or void is
refused.

OPTIONS are quadra-cli's own (--extended, --lanes, --add 5, --op add,
--format json, ...), ended by "--"; without options none is needed.
See "man quadra-cli".  quadra-cli is looked for on PATH, then beside this
script."""

    def __init__(self):
        super().__init__("quadra", gdb.COMMAND_DATA)

    def invoke(self, argument, from_tty):
        try:
            options, expression = quadra_debug.split_arguments(argument, gdb.string_to_argv)
            pattern, narrow_float = _pattern(_expression(expression, "quadra [OPTIONS --] EXPR"))
            gdb.write(quadra_debug.run_cli(options, pattern, narrow_float, _SCRIPT))
        except gdb.error as error:
            raise gdb.GdbError(str(error)) from None
        except Refusal as refusal:
            raise gdb.GdbError(str(refusal)) from None

    def complete(self, text, word):
        stripped = text.lstrip()
        options, expression = quadra_debug.split_arguments(stripped, str.split)
        if stripped.startswith("-") and not options:
            # Still among the options: gdb's word stops at "-", the option's word does not.
            words = stripped.split(" ")
            found = quadra_debug.complete_option(words, words[-1],
                                                 quadra_debug.cli_options(_SCRIPT))
            cut = len(words[-1]) - len(word)
            return [name[cut:] for name in found]
        return _print_completions(expression if options else stripped, word)


class QuadraWindowCommand(gdb.Command):
    """Open the Quadra window on an expression's 64-bit pattern.

Usage: quadra-window EXPR

EXPR becomes a pattern as for "quadra", and the window starts on it (quadra
--pattern), apart from gdb: it stays open when gdb ends.  When it cannot open
(no display), its own message is shown.  quadra is looked for on PATH, then
beside this script."""

    def __init__(self):
        super().__init__("quadra-window", gdb.COMMAND_DATA, gdb.COMPLETE_EXPRESSION)

    def invoke(self, argument, from_tty):
        try:
            pattern, _ = _pattern(_expression(argument, "quadra-window EXPR"))
            quadra_debug.open_window(pattern, _SCRIPT)
        except gdb.error as error:
            raise gdb.GdbError(str(error)) from None
        except Refusal as refusal:
            raise gdb.GdbError(str(refusal)) from None


QuadraCommand()
QuadraWindowCommand()
