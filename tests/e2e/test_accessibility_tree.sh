#!/bin/bash
# What a screen reader sees: the real editor with the toolkit's accessibility
# bridge on, on a private D-Bus session with its own AT-SPI bus, its tree
# read once through AT-SPI (the client library a screen reader uses): the
# main window is there, the tool bar and tool box are named tool bars of push
# buttons named after their commands (the current tool checked, Undo disabled
# at start), the grid is named with its size, nothing that can take the focus
# is without a name, and nothing unseen is offered.
source "$(dirname "$0")/lib.sh" "$@"

PYTHON=/usr/bin/python3  # Debian's own, where the GObject bindings live
LAUNCHER=/usr/libexec/at-spi-bus-launcher
[[ -x $PYTHON ]] || fail "missing $PYTHON (apt-get install python3)"
command -v dbus-daemon >/dev/null 2>&1 || fail "missing dbus-daemon (apt-get install dbus-daemon)"
[[ -x $LAUNCHER ]] || fail "missing $LAUNCHER (apt-get install at-spi2-core)"
"$PYTHON" -c "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi" 2>/dev/null ||
  fail "the AT-SPI client library cannot be loaded (apt-get install python3-gi gir1.2-atspi-2.0)"

e2e_start_xvfb
e2e_make_home

# --- a private session bus and the accessibility bus it starts ---------------------
address_file="$E2E_TMP/dbus.address"
: >"$address_file"
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address_file" >"$E2E_TMP/dbus.log" 2>&1 &
E2E_PIDS+=("$!")
dbus_pid=$!
bus_ready() { ! e2e_alive "$dbus_pid" || (($(wc -l <"$address_file") >= 1)); }
e2e_until 10 bus_ready
if ! e2e_alive "$dbus_pid" || [[ ! -s $address_file ]]; then
  echo "SKIP [$E2E_NAME]: no D-Bus session bus could be started here: $(tail -n 3 "$E2E_TMP/dbus.log")" >&2
  exit 77
fi
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$address_file")

# Started by us rather than by the bus, so it ends with the test; it runs the
# accessibility bus (and that bus its registry) as its own children.
"$LAUNCHER" --launch-immediately --a11y=1 >"$E2E_TMP/a11y.log" 2>&1 &
E2E_PIDS+=("$!")
launcher_pid=$!
a11y_address() {
  dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
    tr -d ' '
}
a11y_ready() { ! e2e_alive "$launcher_pid" || [[ -n $(a11y_address) ]]; }
e2e_until 10 a11y_ready
if ! e2e_alive "$launcher_pid" || [[ -z $(a11y_address) ]]; then
  echo "SKIP [$E2E_NAME]: the AT-SPI bus could not be started on this machine: $(tail -n 3 "$E2E_TMP/a11y.log")" >&2
  exit 77
fi
log "session bus $DBUS_SESSION_BUS_ADDRESS, accessibility bus $(a11y_address)"

# --- the editor, with its accessibility bridge on ------------------------------------
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start_quillet
quillet_pid=$E2E_LAST_PID
e2e_wait_window "$quillet_pid"

# --- the tree, read once ---------------------------------------------------------------
tree="$E2E_TMP/tree.txt"
timeout 90 "$PYTHON" - "$quillet_pid" >"$tree" 2>"$E2E_TMP/atspi.log" <<'EOF'
# Prints one line per element of the application's tree:
#   depth<TAB>role<TAB>name<TAB>states (comma separated)
# after waiting (up to 30 s) for the application to register.
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

pid = int(sys.argv[1])
Atspi.set_timeout(5000, 10000)


def find_application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
                return app
        except gi.repository.GLib.Error:
            pass
    return None


app = None
deadline = time.monotonic() + 30
while app is None and time.monotonic() < deadline:
    app = find_application()
    if app is None:
        time.sleep(0.2)
if app is None:
    print("the application never registered with the accessibility bus", file=sys.stderr)
    sys.exit(3)

STATES = {
    "focusable": Atspi.StateType.FOCUSABLE,
    "showing": Atspi.StateType.SHOWING,
    "visible": Atspi.StateType.VISIBLE,
    "enabled": Atspi.StateType.ENABLED,
    "checkable": Atspi.StateType.CHECKABLE,
    "checked": Atspi.StateType.CHECKED,
}


def visit(element, depth):
    if element is None or depth > 40:
        return
    states = element.get_state_set()
    held = [name for name, state in STATES.items() if states.contains(state)]
    name = (element.get_name() or "").replace("\t", " ").replace("\n", " ")
    print(f"{depth}\t{element.get_role_name()}\t{name}\t{','.join(held)}")
    for i in range(element.get_child_count()):
        visit(element.get_child_at_index(i), depth + 1)


visit(app, 0)
EOF
rc=$?
((rc == 0)) || fail "reading the tree through AT-SPI failed (exit $rc): $(tail -n 5 "$E2E_TMP/atspi.log")"
log "$(wc -l <"$tree") elements read"

# Element lines with a role and a name, shown and visible.
shown() { awk -F'\t' -v role="$1" -v name="$2" \
  '$2 == role && $3 == name && $4 ~ /showing/ && $4 ~ /visible/ { n++ } END { print n + 0 }' "$tree"; }

(($(shown frame "Untitled - Vexa Quillet") == 1)) ||
  e2e_check_fail "no shown frame named 'Untitled - Vexa Quillet' (frames: $(awk -F'\t' '$2 == "frame" { printf "%s; ", $3 }' "$tree"))"
(($(awk -F'\t' '$2 == "menu bar"' "$tree" | wc -l) == 1)) || e2e_check_fail "no menu bar"
for item in File Edit Help; do
  (($(awk -F'\t' -v n="$item" '$2 == "menu item" && $3 == n' "$tree" | wc -l) >= 1)) ||
    e2e_check_fail "no menu item '$item'"
done

# The skinned panels: named tool bars of named push buttons, the current tool
# checked, Undo disabled with nothing to undo. Prints "role<TAB>name<TAB>states"
# for each child of the tool bar named $1.
panel_children() {
  awk -F'\t' -v bar="$1" '
    inside && $1 <= depth { inside = 0 }
    inside && $1 == depth + 1 { print $2 "\t" $3 "\t" $4 }
    $2 == "tool bar" && $3 == bar { inside = 1; depth = $1 }' "$tree"
}
for bar in "Tool bar" "Tool box"; do
  (($(shown "tool bar" "$bar") == 1)) || e2e_check_fail "no shown tool bar named '$bar'"
done
box=$(panel_children "Tool box")
(($(grep -c $'^push button\t' <<<"$box") == 20)) || e2e_check_fail "the tool box holds: $(tr '\n' ';' <<<"$box")"
for tool in Pencil Eraser "Flood Fill" "Select Region" "Move Down"; do
  grep -q $'^push button\t'"$tool"$'\t' <<<"$box" || e2e_check_fail "the tool box has no button named '$tool'"
done
# (Qt 6.4's bridge passes "checked" on, not "checkable".)
grep -q $'^push button\tPencil\t.*checked' <<<"$box" || e2e_check_fail "the pencil, the current tool, is not checked"
bar=$(panel_children "Tool bar")
for button in New Open Save Undo; do
  grep -q $'^push button\t'"$button"$'\t' <<<"$bar" || e2e_check_fail "no push button '$button' in the tool bar"
done
grep -q $'^push button\tUndo\t.*enabled' <<<"$bar" && e2e_check_fail "Undo is enabled with nothing to undo"

(($(awk -F'\t' '$3 == "Grid, 32 x 32" && $4 ~ /focusable/' "$tree" | wc -l) == 1)) ||
  e2e_check_fail "no focusable element named 'Grid, 32 x 32'"

# Every shown element that can take the focus has a name.
unnamed=$(awk -F'\t' '$4 ~ /focusable/ && $4 ~ /showing/ && $3 == "" { printf "%s (depth %s); ", $2, $1 }' "$tree")
[[ -z $unnamed ]] || e2e_check_fail "focusable elements without a name: $unnamed"

# Nothing the user cannot see: outside closed menus and a combo box's list,
# every element is visible and showing.
unseen=$(awk -F'\t' '
  skip && $1 <= skipdepth { skip = 0 }
  skip { next }
  NR > 1 && !($4 ~ /visible/ && $4 ~ /showing/) && $2 != "popup menu" { printf "%s %s; ", $2, $3 }
  $2 == "popup menu" || $2 == "combo box" { skip = 1; skipdepth = $1 }' "$tree")
[[ -z $unseen ]] || e2e_check_fail "elements not shown: $unseen"

e2e_finish
