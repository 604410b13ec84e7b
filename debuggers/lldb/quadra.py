# lldb commands that show a value's 64-bit pattern as quadra-cli does, or open the Quadra
# window on it. Load with "command script import /usr/share/quadra/lldb/quadra.py" (in
# ~/.lldbinit, say).

import os
import re
import shlex
import sys

import lldb

_SCRIPT = os.path.realpath(__file__)

# quadra_debug.py lies one folder up, beside the gdb script's folder; or beside this file.
_here = os.path.dirname(_SCRIPT)
for _folder in (_here, os.path.dirname(_here)):
    if _folder not in sys.path:
        sys.path.insert(0, _folder)

import quadra_debug  # noqa: E402
from quadra_debug import Refusal  # noqa: E402

# The error code of an expression that has no value, such as a call of a void function.
_NO_RESULT = 0x1001

_FLOATS = (lldb.eBasicTypeHalf, lldb.eBasicTypeFloat, lldb.eBasicTypeDouble,
           lldb.eBasicTypeLongDouble)
_IN_MEMORY = (lldb.eTypeClassStruct, lldb.eTypeClassClass, lldb.eTypeClassUnion,
              lldb.eTypeClassArray, lldb.eTypeClassVector, lldb.eTypeClassComplexFloat,
              lldb.eTypeClassComplexInteger)


def _evaluate(expression, context):
    """A register, a variable path as "frame variable" reads it, or an expression."""
    frame = context.GetFrame()
    target = context.GetTarget()
    if frame.IsValid():
        register = re.fullmatch(r"\$(\w+)", expression)
        if register:
            value = frame.FindRegister(register.group(1))
            if value.IsValid():
                return value
        value = frame.GetValueForVariablePath(expression)
        if value.IsValid() and value.GetError().Success():
            return value
    if re.fullmatch(r"[A-Za-z_]\w*", expression) and target.FindFunctions(expression).GetSize():
        # An expression would take the function for its address.
        raise quadra_debug.no_pattern("'%s'" % expression, "a function", "function")
    value = frame.EvaluateExpression(expression) if frame.IsValid() else \
        target.EvaluateExpression(expression)
    if value.GetError().GetError() == _NO_RESULT:
        raise quadra_debug.no_pattern("'%s'" % expression, "void", "void")
    if value.GetError().Fail():
        raise Refusal("quadra: %s" % value.GetError().GetCString().strip())
    return value


def _raw_bytes(value, size):
    error = lldb.SBError()
    data = value.GetData().ReadRawData(error, 0, size) if size else b""
    if error.Fail():
        raise Refusal("quadra: %s" % error.GetCString())
    return data


def _pattern(expression, context):
    """The expression's pattern, and whether it is a float narrower than 64 bits."""
    value = _evaluate(expression, context)
    kind = value.GetType().GetCanonicalType()
    if kind.IsReferenceType():
        value = value.Dereference()
        kind = value.GetType().GetCanonicalType()
    name = value.GetType().GetName()
    what = "'%s'" % expression
    type_class = kind.GetTypeClass()
    if type_class == lldb.eTypeClassFunction:
        raise quadra_debug.no_pattern(what, "a function", name)
    if kind.GetBasicType() == lldb.eBasicTypeVoid:
        raise quadra_debug.no_pattern(what, "void", name)
    size = kind.GetByteSize()
    if size > 8:
        raise quadra_debug.too_large(what, size, name)
    if kind.GetBasicType() in _FLOATS:
        return quadra_debug.from_bytes(_raw_bytes(value, size)), size < 8
    if type_class in _IN_MEMORY:
        return quadra_debug.from_bytes(_raw_bytes(value, size)), False
    if type_class == lldb.eTypeClassEnumeration:
        kind = kind.GetEnumerationIntegerType()
    # A bit-field reads as its value, with its sign.
    if kind.GetTypeFlags() & lldb.eTypeIsSigned:
        number = value.GetValueAsSigned()
    else:
        number = value.GetValueAsUnsigned()
    if value.GetError().Fail():
        raise Refusal("quadra: %s" % value.GetError().GetCString())
    return quadra_debug.from_integer(number), False


def _expression(argument, usage):
    if not argument.strip():
        raise Refusal("quadra: an expression is needed: %s" % usage)
    return argument.strip()


class QuadraCommand:
    def __init__(self, debugger, internal_dict):
        pass

    def get_short_help(self):
        return "Print quadra-cli's readings of an expression's 64-bit pattern."

    def get_long_help(self):
        return """Usage: quadra [OPTIONS --] EXPR

EXPR is a register ($rax), a variable path as "frame variable" reads it, or an
expression as "expression" evaluates it. An integer, enum, pointer, bool or
char is its value, sign- or zero-extended as its type says; a double is its 64
bits; a float or _Float16 is its bits in the low bits of the pattern, shown
with --lanes; an array, struct or union of at most 8 bytes is its bytes in
memory order, zero-extended; a reference is what it refers to; a bit-field is
its value. Anything larger than 8 bytes, a function or void is refused.

OPTIONS are quadra-cli's own (--extended, --lanes, --add 5, --op add,
--format json, ...), ended by "--"; without options none is needed.
See "man quadra-cli". quadra-cli is looked for on PATH, then beside this
script.
"""

    def __call__(self, debugger, command, context, result):
        try:
            options, expression = quadra_debug.split_arguments(command, shlex.split)
            pattern, narrow_float = _pattern(
                _expression(expression, "quadra [OPTIONS --] EXPR"), context)
            result.PutCString(quadra_debug.run_cli(options, pattern, narrow_float, _SCRIPT)
                              .rstrip("\n"))
            result.SetStatus(lldb.eReturnStatusSuccessFinishResult)
        except (Refusal, ValueError) as refusal:
            result.SetError(str(refusal))


class QuadraWindowCommand:
    def __init__(self, debugger, internal_dict):
        pass

    def get_short_help(self):
        return "Open the Quadra window on an expression's 64-bit pattern."

    def get_long_help(self):
        return """Usage: quadra-window EXPR

EXPR becomes a pattern as for "quadra", and the window starts on it (quadra
--pattern), apart from lldb: it stays open when lldb ends. When it cannot open
(no display), its own message is shown. quadra is looked for on PATH, then
beside this script.
"""

    def __call__(self, debugger, command, context, result):
        try:
            pattern, _ = _pattern(_expression(command, "quadra-window EXPR"), context)
            quadra_debug.open_window(pattern, _SCRIPT)
            result.SetStatus(lldb.eReturnStatusSuccessFinishNoResult)
        except Refusal as refusal:
            result.SetError(str(refusal))


def __lldb_init_module(debugger, internal_dict):
    for name, command in (("quadra", "QuadraCommand"), ("quadra-window", "QuadraWindowCommand")):
        debugger.HandleCommand("command script add -o -c %s.%s %s" % (__name__, command, name))
