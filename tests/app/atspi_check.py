"""The window as a screen reader reaches it: through AT-SPI, on a private D-Bus session.

Run by atspi_check.sh beside a running quadra. Finds the binary line, checks the names and
states of its 64 bits, flips one through its Toggle action and reads the new value back
from the integer entry, as assistive technology would.
"""
import sys
import time

import pyatspi


def find(node, wanted, depth=0):
    if node is None or depth > 12:
        return None
    if wanted(node):
        return node
    for index in range(node.childCount):
        found = find(node.getChildAtIndex(index), wanted, depth + 1)
        if found is not None:
            return found
    return None


def spoken(pattern, bit):
    field = "signe" if bit == 63 else "exposant" if bit >= 52 else "mantisse"
    return f"bit {bit}, {field}, {(pattern >> bit) & 1}"


def wait_for(what, probe, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    sys.exit(f"atspi_check: no {what} within {seconds} s")


def main():
    desktop = pyatspi.Registry.getDesktop(0)

    def application():
        for index in range(desktop.childCount):
            child = desktop.getChildAtIndex(index)
            if child is not None and child.name == "quadra":
                return child
        return None

    app = wait_for("application named quadra", application)
    line = wait_for("binary line", lambda: find(app, lambda n: n.name == "Chiffres binaires"))
    entry = find(app, lambda n: n.name == "Integer" and n.getRole() == pyatspi.ROLE_TEXT)
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    check(line.childCount == 64, f"the line has {line.childCount} children, not 64")
    for index in range(line.childCount):
        bit = line.getChildAtIndex(index)
        check(bit.name == spoken(0, 63 - index), f"child {index} is named {bit.name!r}")
        check(bit.getRole() == pyatspi.ROLE_CHECK_BOX, f"child {index} is a {bit.getRoleName()}")

    # Bit 52 flipped by its action: the name, the state and the integer entry follow.
    bit52 = line.getChildAtIndex(63 - 52)
    actions = bit52.queryAction()
    names = [actions.getName(index) for index in range(actions.nActions)]
    check("Toggle" in names, f"bit 52 offers {names}")
    if "Toggle" in names:
        actions.doAction(names.index("Toggle"))
        wait_for("flip of bit 52", lambda: bit52.name == spoken(1 << 52, 52))
        check(bit52.getState().contains(pyatspi.STATE_CHECKED), "bit 52 is not checked")
        check(entry is not None, "no text named Integer")
        if entry is not None:
            text = entry.queryText()
            value = text.getText(0, text.characterCount)
            check(value == str(1 << 52), f"the integer entry reads {value!r}")

    for failure in failures:
        print("atspi_check:", failure, file=sys.stderr)
    if failures:
        sys.exit(1)
    print("atspi_check: 64 bits named, bit 52 flipped through AT-SPI")


main()
