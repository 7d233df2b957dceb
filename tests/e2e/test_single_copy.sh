#!/bin/bash
# Only one copy runs per user: a second start (same runtime folder) ends at
# once with status 0 and shows no window; the first goes on working.
source "$(dirname "$0")/lib.sh" "$@"

count_windows() { xdotool search --name 'Vexa Quillet' 2>/dev/null | wc -l; }
count_visible() { xdotool search --onlyvisible --name 'Vexa Quillet' 2>/dev/null | wc -l; }
# lblMsePos (central 334,68, 103x17) shows text: it fills while the mouse is over the grid.
position_shown() { (($(e2e_count_cpx "$1" 334 68 103 17 'r < 128 && g < 128 && b < 128') >= 20)); }

e2e_start_xvfb
e2e_make_home

# --- first copy ------------------------------------------------------------------------------------------
e2e_start_quillet
first=$E2E_LAST_PID
e2e_wait_window "$first"
first_win=$WIN
e2e_locate_central "$first_win"
n_all=$(count_windows)
n_vis=$(count_visible)
((n_vis == 1)) || fail "with one copy running, $n_vis visible windows are named '... Vexa Quillet', expected 1"
[[ -n $(find "$XDG_RUNTIME_DIR" -type s 2>/dev/null) ]] ||
  e2e_check_fail "the first copy left no local socket in \$XDG_RUNTIME_DIR ($XDG_RUNTIME_DIR: $(ls -A "$XDG_RUNTIME_DIR" | tr '\n' ' '))"

# --- second copy, same runtime folder ------------------------------------------------------------------------
t0=$EPOCHREALTIME
e2e_start_quillet
second=$E2E_LAST_PID
extra_window=""
ended=0
# True once the second copy has ended; notes any window that shows up meanwhile.
second_ended() {
  if [[ -n $(xdotool search --pid "$second" 2>/dev/null) ]]; then extra_window="window(s) of pid $second"; fi
  n=$(count_windows)
  ((n > n_all)) && extra_window="$n windows named '... Vexa Quillet' (were $n_all)"
  e2e_gone "$second"
}
e2e_until 5 second_ended && ended=1   # watch for up to 5 s
took=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
if ((ended)); then
  wait "$second"
  status=$?
  log "second copy ended after $took s with status $status"
  ((status == 0)) || e2e_check_fail "the second copy ended with status $status, expected 0"
  awk -v t="$took" 'BEGIN { exit !(t <= 3.0) }' || e2e_check_fail "the second copy took $took s to end, expected at most 3 s"
else
  e2e_check_fail "the second copy (pid $second) was still running after $took s"
fi
[[ -z $extra_window ]] || e2e_check_fail "a second window appeared while the second copy ran: $extra_window"

# --- the first copy is still there and still working -----------------------------------------------------------
# Checked now, again once it has answered a mouse move, and at the end.
e2e_alive "$first" || fail "the first copy (pid $first) is gone after the second start"
[[ -n $(e2e_title "$first_win") ]] || fail "the first copy's window $first_win is gone"
xdotool search --onlyvisible --pid "$first" 2>/dev/null | grep -qx "$first_win" ||
  e2e_check_fail "the first copy's window $first_win is no longer visible"
n=$(count_visible)
((n == 1)) || e2e_check_fail "after the second start $n visible windows are named '... Vexa Quillet', expected 1"
# It still answers the mouse: the position readout fills over a grid cell.
e2e_move_central "$(cell_centre_x 2)" "$(cell_centre_y 4)"
e2e_until "$E2E_WAIT" e2e_shot_then after position_shown ||
  e2e_check_fail "after the second start the first copy no longer fills lblMsePos when the mouse is over the grid (not within $E2E_WAIT s)"
e2e_alive "$first" || fail "the first copy (pid $first) ended after the second start"

# --- control: with another runtime folder a copy does show its own window ----------------------------------------
# (shows that the checks above would see a second window if one came)
XDG_RUNTIME_DIR="$E2E_TMP/runtime2"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
e2e_start_quillet
other=$E2E_LAST_PID
WIN=$(timeout 10 xdotool search --all --sync --onlyvisible --pid "$other" --name 'Vexa Quillet' 2>/dev/null | head -n 1)
if [[ -z $WIN ]]; then
  e2e_check_fail "control: a copy with its own runtime folder showed no window within 10 s"
else
  n=$(count_visible)
  ((n == 2)) || e2e_check_fail "control: with two independent copies $n visible windows are named '... Vexa Quillet', expected 2"
fi
kill "$other" 2>/dev/null
e2e_wait_exit "$other" 5 || fail "control copy (pid $other) does not end"
e2e_alive "$first" || e2e_check_fail "the first copy ended while the control copy ran"

e2e_finish
