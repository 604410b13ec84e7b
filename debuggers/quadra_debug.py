# What the gdb and lldb commands share: the command line "[OPTIONS --] EXPR", the pattern
# made of a value's parts, and the two programs they run (quadra-cli and the window).
# Each debugger's script turns its own value into one of the calls below.

import os
import re
import shutil
import subprocess
import tempfile
import time

MASK = (1 << 64) - 1
CLI_TIMEOUT = 10  # seconds quadra-cli may take before it is ended
WINDOW_WAIT = 2  # seconds in which a window that cannot open says so


class Refusal(Exception):
    """One line for the debugger to show as the command's error."""


def split_arguments(argument, to_argv):
    """"[OPTIONS --] EXPR" into quadra-cli's options and the expression text.

    Options are looked for only when the text starts with "-" and a "--" word follows; else
    the whole text is the expression, as "-x" or "--i" are. to_argv splits the options as
    the debugger splits a command's words.
    """
    argument = argument.strip()
    if argument.startswith("-"):
        end = re.search(r"(?:^|\s)--(?:\s+|$)", argument)
        if end:
            return to_argv(argument[: end.start()]), argument[end.end() :].strip()
    return [], argument


def from_integer(value):
    """An integer's pattern: negative values sign-extended to 64 bits."""
    return value & MASK


def from_bytes(data):
    """Up to eight bytes in memory order on a little-endian target, zero-extended."""
    return int.from_bytes(bytes(data), "little")


def too_large(what, size, type_name):
    return Refusal(
        "quadra: %s is %d bytes (%s); a pattern holds at most 8" % (what, size, type_name))


def no_pattern(what, kind, type_name):
    return Refusal("quadra: %s is %s (%s), which has no pattern" % (what, kind, type_name))


def hex_text(pattern):
    return "$%016X" % pattern


def _here():
    return os.path.dirname(os.path.realpath(__file__))


def find_program(name, script_file):
    """The program on PATH, else beside the debugger's script or this module."""
    found = shutil.which(name)
    if found:
        return found
    for folder in (os.path.dirname(os.path.realpath(script_file)), _here()):
        candidate = os.path.join(folder, name)
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return candidate
    raise Refusal("quadra: %s is neither on PATH nor beside %s" % (name, script_file))


def run_cli(options, pattern, narrow_float, script_file):
    """quadra-cli's output for the pattern, read as a $ integer whatever the options say.

    A narrower float's bits lie in the low lanes, so it is shown with --lanes.
    """
    cli = find_program("quadra-cli", script_file)
    extra = ["--lanes"] if narrow_float and "--lanes" not in options else []
    command = [cli] + list(options) + extra + ["--int", "--", hex_text(pattern)]
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=CLI_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Refusal("quadra: %s gave no answer within %d s and was stopped"
                      % (cli, CLI_TIMEOUT)) from None
    except OSError as error:
        raise Refusal("quadra: %s cannot run: %s" % (cli, error.strerror)) from None
    if done.returncode != 0:
        # Its first line says what was wrong; the usage that may follow is for a shell.
        message = done.stderr.decode("utf-8", "replace").strip().split("\n")[0]
        raise Refusal(message or "quadra: %s ended with status %d" % (cli, done.returncode))
    return done.stdout.decode("utf-8", "replace")


def open_window(pattern, script_file):
    """Starts the window on the pattern, apart from the debugger (its own session, no tie
    to the terminal). A window that ends at once with an error passes its message on."""
    quadra = find_program("quadra", script_file)
    with tempfile.TemporaryFile() as errors:
        try:
            window = subprocess.Popen([quadra, "--pattern", hex_text(pattern)],
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=errors, start_new_session=True)
        except OSError as error:
            raise Refusal("quadra: %s cannot run: %s" % (quadra, error.strerror)) from None
        deadline = time.monotonic() + WINDOW_WAIT
        while window.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        if window.returncode not in (None, 0):
            errors.seek(0)
            message = errors.read().decode("utf-8", "replace").strip()
            raise Refusal(message or "quadra: the window ended with status %d"
                          % window.returncode)


_option_line = re.compile(r"^  (-[^ ].*?)(?:  |$)")


_options_read = {}


def cli_options(script_file):
    """quadra-cli's options and, for those whose help shows a|b, their values, read from its
    --help so that completion follows the program; read once, when it could be."""
    if script_file in _options_read:
        return _options_read[script_file]
    try:
        cli = find_program("quadra-cli", script_file)
        done = subprocess.run([cli, "--help"], stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=CLI_TIMEOUT)
    except (Refusal, OSError, subprocess.TimeoutExpired):
        return {}
    options = {}
    for line in done.stdout.decode("utf-8", "replace").splitlines():
        match = _option_line.match(line)
        if not match:
            continue
        for entry in match.group(1).split(", "):
            name, _, value = entry.partition(" ")
            options[name] = value.split("|") if "|" in value else []
    if options:
        _options_read[script_file] = options
    return options


def complete_option(words, word, options):
    """The options or option values that complete `word`, the last of `words`."""
    previous = words[-2] if len(words) > 1 else ""
    if options.get(previous) and options[previous]:
        return [value for value in options[previous] if value.startswith(word)]
    return sorted(name for name in options if name.startswith(word) and name.startswith("--"))
