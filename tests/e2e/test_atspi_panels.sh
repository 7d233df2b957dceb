#!/bin/bash
# The main window as a screen reader reads it, through the desktop's
# accessibility bus (AT-SPI): the tool bar and the tool box are named tool
# bars of named push buttons, the current tool checked, Undo disabled at
# start; no element a user could not see; pressing "Eraser" through the bus
# chooses the eraser.
source "$(dirname "$0")/lib.sh" "$@"

PY=/usr/bin/python3
command -v dbus-daemon >/dev/null || fail "dbus-daemon is missing (Debian: dbus)"
[[ -x /usr/libexec/at-spi-bus-launcher ]] || fail "the accessibility bus is missing (Debian: at-spi2-core)"
"$PY" -c 'import dbus' 2>/dev/null || fail "python3-dbus is missing"

e2e_start_xvfb
e2e_make_home
# A session bus of the test's own; it starts the accessibility bus on demand.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$E2E_TMP/bus" >"$E2E_TMP/dbus.log" 2>&1 &
E2E_PIDS+=("$!")
bus_ready() { [[ -s $E2E_TMP/bus ]]; }
e2e_until "$E2E_WAIT" bus_ready || fail "the session bus did not start: $(tail -n 3 "$E2E_TMP/dbus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_TMP/bus")
export DBUS_SESSION_BUS_ADDRESS
# Qt's bridge talks to the bus even with no screen reader running.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

e2e_start_quillet
e2e_wait_window "$E2E_LAST_PID"

"$PY" - <<'EOF' >"$E2E_TMP/atspi.txt" 2>&1
import sys, time
import dbus

ACC = "org.a11y.atspi.Accessible"
# Bits of AT-SPI's state set.
CHECKED, ENABLED, SHOWING, VISIBLE = 4, 8, 25, 30
failures = []

session = dbus.SessionBus()
address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
bus = dbus.bus.BusConnection(address)

class Node:
    def __init__(self, ref):
        self.obj = bus.get_object(ref[0], ref[1])
    def name(self):
        return str(self.obj.Get(ACC, "Name", dbus_interface="org.freedesktop.DBus.Properties"))
    def role(self):
        return str(self.obj.GetRoleName(dbus_interface=ACC))
    def children(self):
        return [Node(r) for r in self.obj.GetChildren(dbus_interface=ACC)]
    def has(self, state):
        words = self.obj.GetState(dbus_interface=ACC)
        return bool(int(words[state // 32]) & (1 << (state % 32)))

def find_app():
    root = Node(("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"))
    for _ in range(100):
        for app in root.children():
            if app.name() == "Quillet" and app.children():
                return app
        time.sleep(0.1)
    return None

app = find_app()
if app is None:
    print("no application named Quillet on the accessibility bus")
    sys.exit(1)

everything = []
def walk(node, depth=0):
    everything.append(node)
    # Closed menus and combo-box lists are elements while shut, as in every toolkit.
    if depth > 15 or node.role() in ("popup menu", "combo box"):
        return
    for child in node.children():
        walk(child, depth + 1)
walk(app)

bars = {n.name(): n for n in everything if n.role() == "tool bar"}
for wanted in ("Tool bar", "Tool box"):
    if wanted not in bars:
        failures.append("no tool bar named %r (tool bars: %s)" % (wanted, sorted(bars)))
if not failures:
    box, bar = bars["Tool box"], bars["Tool bar"]
    buttons = {b.name(): b for b in box.children()}
    if len(buttons) != 20 or any(b.role() != "push button" for b in buttons.values()):
        failures.append("the tool box holds %s" % [(b.role(), b.name()) for b in box.children()])
    for name in ("Pencil", "Eraser", "Flood Fill", "Select Region", "Move Down"):
        if name not in buttons:
            failures.append("the tool box has no button named %r" % name)
    # (Qt 6.4's bridge passes "checked" on, not "checkable".)
    if "Pencil" in buttons and not buttons["Pencil"].has(CHECKED):
        failures.append("the pencil, the current tool, is not shown checked")
    tools_bar = {b.name(): b for b in bar.children()}
    if "Undo" not in tools_bar or tools_bar["Undo"].has(ENABLED):
        failures.append("Undo is missing from the tool bar or enabled with nothing to undo")
    if "Eraser" in buttons:
        eraser = buttons["Eraser"]
        actions = eraser.obj.GetActions(dbus_interface="org.a11y.atspi.Action")
        if not actions:
            failures.append("the eraser's button offers no action")
        else:
            eraser.obj.DoAction(dbus.Int32(0), dbus_interface="org.a11y.atspi.Action")
            for _ in range(50):
                if eraser.has(CHECKED):
                    break
                time.sleep(0.1)
            if not eraser.has(CHECKED) or buttons["Pencil"].has(CHECKED):
                failures.append("pressing the eraser through the bus did not make it the checked tool")

# Nothing the user cannot see: every element but the closed menus, outside
# them and the lists, is visible and showing.
unseen = [(n.role(), n.name()) for n in everything[1:]
          if n.role() != "popup menu" and not (n.has(VISIBLE) and n.has(SHOWING))]
if unseen:
    failures.append("elements not shown: %s" % unseen)

for f in failures:
    print("FAIL " + f)
print("%d elements read" % len(everything))
sys.exit(1 if failures else 0)
EOF
status=$?
log "$(tail -n 1 "$E2E_TMP/atspi.txt")"
if ((status != 0)); then
  grep -q '^FAIL ' "$E2E_TMP/atspi.txt" || e2e_check_fail "reading the bus failed: $(tail -n 5 "$E2E_TMP/atspi.txt")"
  while IFS= read -r line; do
    [[ $line == FAIL\ * ]] && e2e_check_fail "${line#FAIL }"
  done <"$E2E_TMP/atspi.txt"
fi
e2e_finish
