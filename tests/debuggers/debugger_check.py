"""The quadra and quadra-window commands in a real gdb or lldb, in batch mode, on a small C
program built here with -g.

Each case's output is compared with quadra-cli's own for the pattern the value should give;
refusals with the line expected. quadra-window is checked on a private X server and D-Bus
session: the window's hex line, read as a screen reader reads it, is quadra-cli's.

Usage: debugger_check.py gdb|lldb DEBUGGERS_DIR QUADRA_CLI [QUADRA]
A missing debugger fails the check under CI (CI set) and skips it (status 77) elsewhere.
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

PROGRAM = r"""
#include <stdbool.h>
#include <stdint.h>
struct pair { int32_t a; int16_t b; uint8_t c; };
struct big { int64_t a, b; };
struct bits { unsigned lo : 3; int hi : 5; };
enum colour { red = -2, green = 7 };
union mix { float f; uint16_t h[2]; };
int sink(const void *p) { return p != 0; }
int main(void) {
    int8_t i8 = -56;
    uint8_t u8 = 200;
    int32_t i32 = -2;
    int64_t i64 = INT64_MIN;
    uint64_t u64 = UINT64_MAX;
    float f = -1.5f;
    double d = 0.1;
    int *ptr = (int *)0x7ffe5fa0;
    struct pair p = {1, -2, 3};
    struct big b = {1, 2};
    bool t = true;
    struct bits bt = {5, -3};
    enum colour c = red;
    union mix m = {.f = 1.0f};
    uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    char ch = -1;
    _Float16 h = 1.5;
    return sink(&i8) + sink(&u8) + sink(&i32) + sink(&i64) + sink(&u64) + sink(&f) + sink(&d) +
           sink(&ptr) + sink(&p) + sink(&b) + sink(&t) + sink(&bt) + sink(&c) + sink(&m) +
           sink(bytes) + sink(&ch) + sink(&h); /* stop here */
}
"""

BOTH = ("gdb", "lldb")

# (debuggers, command, quadra-cli's arguments for the same pattern) or, for a refusal,
# (debuggers, command, a pattern the error line must match).
SHOWN = [
    (BOTH, "quadra i8", ["$FFFFFFFFFFFFFFC8"]),
    (BOTH, "quadra u8", ["$00000000000000C8"]),
    (BOTH, "quadra i32", ["$FFFFFFFFFFFFFFFE"]),
    (BOTH, "quadra i64", ["$8000000000000000"]),
    (BOTH, "quadra u64", ["$FFFFFFFFFFFFFFFF"]),
    (BOTH, "quadra f", ["--lanes", "$00000000BFC00000"]),
    (BOTH, "quadra --lanes -- f", ["--lanes", "$00000000BFC00000"]),
    (BOTH, "quadra d", ["$3FB999999999999A"]),
    (BOTH, "quadra --extended --format json -- d",
     ["--extended", "--format", "json", "$3FB999999999999A"]),
    (BOTH, "quadra --op add --add 5 -- i32", ["--op", "add", "--add", "5", "$FFFFFFFFFFFFFFFE"]),
    (BOTH, "quadra ptr", ["$000000007FFE5FA0"]),
    (BOTH, "quadra p", ["$0003FFFE00000001"]),
    (BOTH, "quadra t", ["$0000000000000001"]),
    (BOTH, "quadra bt.hi", ["$FFFFFFFFFFFFFFFD"]),
    (BOTH, "quadra bt.lo", ["$0000000000000005"]),
    (BOTH, "quadra c", ["$FFFFFFFFFFFFFFFE"]),
    (BOTH, "quadra m", ["$000000003F800000"]),
    (BOTH, "quadra bytes", ["$0807060504030201"]),
    (BOTH, "quadra ch", ["$FFFFFFFFFFFFFFFF"]),
    (BOTH, "quadra h", ["--lanes", "$0000000000003E00"]),
    (BOTH, "quadra $rax", ["$FFFFFFFFFFFFFFFB"]),
    (("gdb",), "quadra $xmm0.v2_int64[0]", ["$3FF0000000000000"]),
    (("gdb",), "quadra  i8 + 1", ["$FFFFFFFFFFFFFFC9"]),
]
REFUSED = [
    (BOTH, "quadra b", r"^quadra: 'b' is 16 bytes \((struct )?big\); a pattern holds at most 8$"),
    (BOTH, "quadra main", r"^quadra: 'main' is a function"),
    (BOTH, "quadra (void)0", r"^quadra: '\(void\)0' is void"),
    (BOTH, "quadra", r"^quadra: an expression is needed"),
    (BOTH, "quadra --bits -- i8", r'^quadra-cli: unknown option "--bits"$'),
    (BOTH, "quadra-window b", r"16 bytes"),
    # No display in the main session: the window's own line comes back.
    (BOTH, "quadra-window i8", r"^quadra: cannot open the window: "),
]
# gdb's completion: the command line, and what it must offer.
COMPLETED = [
    ("complete quadra --form", ["quadra --format"]),
    ("complete quadra --format j", ["quadra --format json"]),
    ("complete quadra --lanes -- bt.h", ["quadra --lanes -- bt.hi"]),
    ("complete quadra u6", ["quadra u64"]),
    ("complete quadra-window bt.l", ["quadra-window bt.lo"]),
]

MARK = "@@quadra-case@@"
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def build_program(folder):
    source = os.path.join(folder, "prog.c")
    with open(source, "w") as out:
        out.write(PROGRAM)
    program = os.path.join(folder, "prog")
    subprocess.run(["cc", "-g", "-O0", "-o", program, source], check=True)
    line = next(i for i, text in enumerate(PROGRAM.splitlines()[1:], 1) if "stop here" in text)
    return program, "prog.c:%d" % line


def lldb_environment(environment):
    """Debian's lldb 14 names a Python folder that does not exist (lldb -P); its module is
    where python3-lldb-14 puts it, and needs Debian's six, which a Python of its own first
    on PATH (pyenv's) would not see."""
    named = subprocess.run(["lldb", "-P"], capture_output=True, text=True).stdout.strip()
    if not os.path.isfile(os.path.join(named, "lldb", "__init__.py")):
        found = glob.glob("/usr/lib/llvm-*/lib/python3*/dist-packages/lldb/__init__.py")
        if found:
            folders = [os.path.dirname(os.path.dirname(found[0])), "/usr/lib/python3/dist-packages"]
            environment = dict(environment, PYTHONPATH=os.pathsep.join(folders))
    return environment


def run_session(debugger, script, program, stop, commands, environment, setup=()):
    """Runs each command at the stop and returns {command: (succeeded, text)}."""
    folder = os.path.dirname(program)
    listing = os.path.join(folder, "commands.json")
    with open(listing, "w") as out:
        json.dump(list(commands), out)
    driver = os.path.join(folder, "driver.py")
    if debugger == "gdb":
        with open(driver, "w") as out:
            out.write(f"""
import json
for command in json.load(open({listing!r})):
    try:
        done, text = True, gdb.execute(command, to_string=True)
    except gdb.error as error:
        done, text = False, str(error)
    print({MARK!r} + json.dumps([command, done, text]))
""")
        lines = ["set pagination off", "set confirm off", f"source {script}",
                 f"break {stop}", "run", "set var $rax = -5",
                 "set var $xmm0.v2_int64[0] = 0x3ff0000000000000", *setup,
                 f"source {driver}", "kill"]
        command = [shutil.which("gdb"), "-q", "-batch", "-nx"]
        for line in lines:
            command += ["-ex", line]
        command.append(program)
    else:
        with open(driver, "w") as out:
            out.write(f"""
import json
import lldb
interpreter = lldb.debugger.GetCommandInterpreter()
for command in json.load(open({listing!r})):
    result = lldb.SBCommandReturnObject()
    interpreter.HandleCommand(command, result)
    done = result.Succeeded()
    text = result.GetOutput() if done else result.GetError()
    print({MARK!r} + json.dumps([command, done, text]))
""")
        lines = ["settings set target.disable-aslr false", f"command script import {script}",
                 f"breakpoint set --file prog.c --line {stop.split(':')[1]}", "run",
                 "register write rax 0xfffffffffffffffb", *setup,
                 f"script exec(open({driver!r}).read())", "kill"]
        command = [shutil.which("lldb"), "-b", "-x"]
        for line in lines:
            command += ["-o", line]
        command.append(program)
        environment = lldb_environment(environment)
    done = subprocess.run(command, capture_output=True, text=True, env=environment,
                          stdin=subprocess.DEVNULL, timeout=240)
    results = {}
    for line in done.stdout.splitlines():
        if line.startswith(MARK):
            name, succeeded, text = json.loads(line[len(MARK):])
            results[name] = (succeeded, text)
    if len(results) != len(commands):
        sys.exit(f"{debugger} ran {len(results)} of {len(commands)} commands:\n"
                 f"{done.stdout}\n{done.stderr}")
    return results


def cli_output(cli, arguments):
    return subprocess.run([cli, *arguments], capture_output=True, text=True, check=True).stdout


def error_line(text):
    """The debugger's error without its own "error: " word (lldb's) and the line end."""
    return re.sub(r"^error: ", "", text.strip())


def check_main_session(debugger, script, cli, program, stop, base):
    environment = dict(base, PATH=os.path.dirname(cli) + os.pathsep + base["PATH"])
    environment.pop("DISPLAY", None)
    environment.pop("WAYLAND_DISPLAY", None)
    shown = [(c, a) for who, c, a in SHOWN if debugger in who]
    refused = [(c, r) for who, c, r in REFUSED if debugger in who]
    completed = COMPLETED if debugger == "gdb" else []
    commands = [c for c, _ in shown] + [c for c, _ in refused] + [c for c, _ in completed]
    results = run_session(debugger, script, program, stop, commands, environment)
    for command, arguments in shown:
        succeeded, text = results[command]
        check(succeeded, f"{command}: refused: {text}")
        expected = cli_output(cli, arguments)
        check(text.rstrip("\n") == expected.rstrip("\n"),
              f"{command}:\n{text}\nis not quadra-cli {' '.join(arguments)}:\n{expected}")
    for command, pattern in refused:
        succeeded, text = results[command]
        check(not succeeded and re.search(pattern, error_line(text)),
              f"{command}: {'accepted' if succeeded else 'refused'} with {text!r}")
    for command, offered in completed:
        succeeded, text = results[command]
        lines = text.splitlines()
        check(succeeded and all(o in lines for o in offered), f"{command} offers {lines}")


def check_where_cli_is(debugger, scripts, cli, program, stop, base, folder):
    """quadra-cli beside the script; nowhere; or one that never answers."""
    nowhere = os.path.join(folder, "empty")
    os.makedirs(nowhere, exist_ok=True)
    tree = os.path.join(folder, "tree")
    shutil.copytree(scripts, tree, ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copy(cli, os.path.join(tree, debugger, "quadra-cli"))
    alone = dict(base, PATH=nowhere)
    results = run_session(debugger, os.path.join(tree, debugger, "quadra.py"), program, stop,
                          ["quadra d"], alone)
    check(results["quadra d"] == (True, results["quadra d"][1]) and
          results["quadra d"][1].rstrip("\n") ==
          cli_output(cli, ["$3FB999999999999A"]).rstrip("\n"),
          f"quadra-cli beside the script: {results['quadra d']}")

    results = run_session(debugger, os.path.join(scripts, debugger, "quadra.py"), program, stop,
                          ["quadra d"], alone)
    succeeded, text = results["quadra d"]
    check(not succeeded and re.search(r"^quadra: quadra-cli is neither on PATH nor beside ",
                                      error_line(text)),
          f"without quadra-cli: {results['quadra d']}")

    slow = os.path.join(folder, "slow")
    os.makedirs(slow, exist_ok=True)
    with open(os.path.join(slow, "quadra-cli"), "w") as out:
        out.write("#!/bin/sh\nexec sleep 60\n")
    os.chmod(os.path.join(slow, "quadra-cli"), 0o755)
    shorter = ("python import quadra_debug; quadra_debug.CLI_TIMEOUT = 1" if debugger == "gdb"
               else "script import quadra_debug; quadra_debug.CLI_TIMEOUT = 1")
    started = time.monotonic()
    results = run_session(debugger, os.path.join(scripts, debugger, "quadra.py"), program, stop,
                          ["quadra d"], dict(base, PATH=slow + os.pathsep + base["PATH"]),
                          setup=[shorter])
    succeeded, text = results["quadra d"]
    check(not succeeded and "gave no answer within 1 s" in text, f"slow quadra-cli: {text!r}")
    check(time.monotonic() - started < 50, "the debugger waited for the slow quadra-cli")


# Prints the window's process, the integer entry's text and the hex line's description (its
# tooltip, the bytes in memory order): a label's own text does not reach AT-SPI.
WINDOW_READER = r"""
import sys, time
import pyatspi
deadline = time.monotonic() + 90
while time.monotonic() < deadline:
    desktop = pyatspi.Registry.getDesktop(0)
    for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
        if app is None or app.name != "quadra":
            continue
        found = {}
        stack = [app]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            if node.name == "Integer" and node.getRole() == pyatspi.ROLE_TEXT:
                text = node.queryText()
                found["integer"] = text.getText(0, text.characterCount)
            if node.name == "Chiffres hexadécimaux":
                found["hex"] = node.description
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        if len(found) == 2 and found["integer"]:
            print(app.get_process_id())
            print(found["integer"])
            print(found["hex"])
            sys.exit(0)
    time.sleep(0.2)
sys.exit("no window named quadra with an integer entry and a hex line within 90 s")
"""


def check_window(debugger, script, cli, quadra, program, stop, base, folder):
    """quadra-window on a private X server and D-Bus session: the hex line is quadra-cli's."""
    environment = dict(base, PATH=os.path.dirname(quadra) + os.pathsep +
                       os.path.dirname(cli) + os.pathsep + base["PATH"])
    environment.pop("WAYLAND_DISPLAY", None)
    reader = os.path.join(folder, "window_reader.py")
    with open(reader, "w") as out:
        out.write(WINDOW_READER)
    display_read, display_write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(display_write), "-screen", "0",
                             "1280x1024x24", "-nolisten", "tcp"], pass_fds=(display_write,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(display_write)
    try:
        number = os.read(display_read, 32).decode().strip()
        environment.update(DISPLAY=":" + number, QT_QPA_PLATFORM="xcb",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # A private session bus that the window and the reader share.
        bus = subprocess.Popen(["dbus-daemon", "--session", "--print-address", "--nofork"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            environment["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
            succeeded, text = run_session(debugger, script, program, stop, ["quadra-window d"],
                                          environment)["quadra-window d"]
            check(succeeded, f"quadra-window d: {text!r}")
            read = subprocess.run(["/usr/bin/python3", reader], capture_output=True, text=True,
                                  env=environment, timeout=120)
            check(read.returncode == 0, f"window reader: {read.stderr}")
            if read.returncode == 0:
                pid, integer, hex_tip = read.stdout.splitlines()[:3]
                os.kill(int(pid), 15)
                block = cli_output(cli, ["$3FB999999999999A"]).splitlines()
                check(block[0].split()[-1] == integer,
                      f"the window's integer entry reads {integer!r}, not {block[0]!r}")
                in_memory = " ".join(reversed(block[2].split()))
                check(hex_tip.endswith(": " + in_memory),
                      f"the window's hex line says {hex_tip!r}, not the bytes of {block[2]!r}")
        finally:
            bus.terminate()
            bus.wait()
    finally:
        xvfb.terminate()
        xvfb.wait()


def main():
    debugger, scripts, cli = sys.argv[1:4]
    quadra = sys.argv[4] if len(sys.argv) > 4 else ""
    if shutil.which(debugger) is None:
        message = f"debugger_check: no {debugger} on PATH (scripts/deps.sh installs it)"
        print(message)
        sys.exit(1 if os.environ.get("CI") else 77)
    base = dict(os.environ)
    with tempfile.TemporaryDirectory() as folder:
        program, stop = build_program(folder)
        script = os.path.join(scripts, debugger, "quadra.py")
        check_main_session(debugger, script, cli, program, stop, base)
        check_where_cli_is(debugger, scripts, cli, program, stop, base, folder)
        if quadra:
            check_window(debugger, script, cli, quadra, program, stop, base, folder)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print(f"{debugger}: every case as quadra-cli has it")


if __name__ == "__main__":
    main()
