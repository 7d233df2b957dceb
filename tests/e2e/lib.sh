# Shared helpers for Quillet's end-to-end tests: the real binary in a private
# Xvfb, driven with xdotool, checked from screenshots.
#
# Usage from a test script:
#   source "$(dirname "$0")/lib.sh" "$@"     # $1 = path of the quillet binary
#   e2e_start_xvfb; e2e_make_home
#   e2e_start_quillet; e2e_wait_window "$E2E_LAST_PID"; e2e_locate_central
#   ...checks...; e2e_finish
#
# Input reaches the application in the order it is sent, so nothing waits
# after sending it; a check that needs the application to have caught up
# polls for the state it expects (e2e_shot_until, e2e_until) with a time limit.
# A check that something did NOT happen first proves that the application has
# handled the input that could have made it happen (e2e_caught_up); no check
# follows a fixed pause.
#
# Coordinates: "screen" coordinates are root-window pixels; "central"
# coordinates are relative to the top-left corner of the main window's central
# widget (the fixed 562x480 area below the menu bar). e2e_locate_central sets
# CX/CY (screen position of that corner) by finding the grid and the preview
# frame in a screenshot, so nothing depends on the menu bar's height.

set -u

E2E_NAME=$(basename "$0" .sh)
QUILLET=${1:-}
E2E_CONVERT=""       # ImageMagick's convert (or magick), found below

E2E_PIDS=()          # every process we started, killed on exit
E2E_XVFB_PID=""
E2E_FAILURES=()      # soft failures collected by e2e_check
E2E_LAST_PID=""
E2E_T0=$(date +%s.%N)

log() { echo "[$E2E_NAME] $*" >&2; }

# Hard failure: report and stop.
fail() {
  echo "FAIL [$E2E_NAME]: $*" >&2
  E2E_KEEP=1
  exit 1
}

pass() {
  echo "PASS [$E2E_NAME] in $(e2e_elapsed) s"
  exit 0
}

e2e_elapsed() { awk -v a="$E2E_T0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }

# Soft failure: record and go on, so one run shows every broken check.
e2e_check_fail() {
  echo "  check failed: $*" >&2
  E2E_FAILURES+=("$*")
}

# Ends the test: passes if no check failed.
e2e_finish() {
  if ((${#E2E_FAILURES[@]})); then
    echo "FAIL [$E2E_NAME]: ${#E2E_FAILURES[@]} check(s) failed:" >&2
    local f
    for f in "${E2E_FAILURES[@]}"; do echo "  - $f" >&2; done
    E2E_KEEP=1
    exit 1
  fi
  pass
}

E2E_KEEP=0
e2e_cleanup() {
  local rc=$?
  local pid i
  # Our processes first (newest first), then the X server.
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${E2E_PIDS[i]}
    if kill -0 "$pid" 2>/dev/null; then
      kill -TERM "$pid" 2>/dev/null
    fi
  done
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${E2E_PIDS[i]}
    e2e_until 1 e2e_gone "$pid" || kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  if [[ -n $E2E_XVFB_PID ]]; then
    kill -TERM "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  if [[ -n ${E2E_TMP:-} && -d $E2E_TMP ]]; then
    if ((rc != 0 || E2E_KEEP)); then
      echo "[$E2E_NAME] screenshots and logs kept in $E2E_TMP" >&2
      local f
      for f in "$E2E_TMP"/quillet.*.log; do
        [[ -s $f ]] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }
      done
    else
      rm -rf "$E2E_TMP"
    fi
  fi
  exit "$rc"
}
trap e2e_cleanup EXIT
trap 'echo "FAIL [$E2E_NAME]: interrupted" >&2; exit 130' INT TERM HUP

# --- preconditions --------------------------------------------------------------

[[ -n $QUILLET ]] || fail "usage: bash $0 /path/to/quillet"
[[ -x $QUILLET ]] || fail "not an executable: $QUILLET"
QUILLET=$(cd "$(dirname "$QUILLET")" && pwd)/$(basename "$QUILLET")
E2E_ROUND_TRIP=$(dirname "$QUILLET")/round_trip_probe
[[ -x $E2E_ROUND_TRIP ]] || fail "missing $E2E_ROUND_TRIP (cmake --build <dir> --target round_trip_probe)"
for tool in Xvfb xdotool xwd od awk md5sum timeout; do
  command -v "$tool" >/dev/null 2>&1 || fail "missing tool: $tool (apt-get install xvfb xdotool x11-apps imagemagick)"
done

# True if $1 is ImageMagick and turns a known colour into the raw bytes the
# pixel helpers below read. Something else named convert (a stand-in that only
# handles a few calls, say) fails one of the two.
e2e_is_imagemagick() {
  local version bytes
  version=$("$1" -version 2>/dev/null | head -n 1) || return 1
  [[ $version == "Version: ImageMagick "* ]] || return 1
  bytes=$("$1" -size 1x1 xc:'#0a80f0' -depth 8 rgb:- 2>/dev/null | od -An -tu1 | tr -s ' ')
  [[ $bytes == " 10 128 240" ]]
}

# ImageMagick's convert: every magick or convert on PATH and in the usual
# install folders, the first that passes e2e_is_imagemagick; a real program
# before a script, since a script named convert is a stand-in at best.
e2e_find_convert() {
  local c real seen=" " scripts=() found=()
  for c in $(type -ap magick convert) /usr/bin/magick /usr/bin/convert /usr/bin/convert-im6.q16 \
    /usr/local/bin/magick /opt/ImageMagick/bin/magick; do
    [[ -x $c ]] || continue
    real=$(readlink -f "$c") || continue
    [[ $seen == *" $real "* ]] && continue
    seen+="$real "
    if [[ $(head -c 2 "$real" 2>/dev/null) == '#!' ]]; then scripts+=("$c"); else found+=("$c"); fi
  done
  for c in "${found[@]}" "${scripts[@]}"; do
    e2e_is_imagemagick "$c" && { echo "$c"; return 0; }
  done
  return 1
}
E2E_CONVERT=$(e2e_find_convert) ||
  fail "ImageMagick's convert not found: no magick or convert on PATH or in /usr/bin answers -version as ImageMagick and converts a test colour (apt-get install imagemagick)"

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quillet-e2e.XXXXXX") || fail "mktemp failed"

# True while the process exists and is not a zombie.
e2e_alive() {
  local pid=$1 state
  [[ -r /proc/$pid/stat ]] || return 1
  state=$(awk '{ sub(/^.*\) /, ""); print substr($0, 1, 1) }' "/proc/$pid/stat" 2>/dev/null) || return 1
  [[ -n $state && $state != Z && $state != X ]]
}

# --- waiting ----------------------------------------------------------------------

# How long a wait for an expected state lasts before it counts as failed:
# generous, as a busy machine may hold the editor back for seconds; a check
# that passes never waits for it.
E2E_WAIT=10

e2e_usec() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# Runs "$2..." until it succeeds or $1 s have passed; 1 on timeout.
e2e_until() {
  local secs=$1 end
  shift
  end=$(($(e2e_usec) + $(awk -v s="$secs" 'BEGIN { printf "%d", s * 1000000 }')))
  while :; do
    "$@" && return 0
    (($(e2e_usec) < end)) || return 1
    sleep 0.05
  done
}

# Takes screenshot $1 and runs "$2 $1 $3...".
e2e_shot_then() {
  local name=$1 pred=$2
  shift 2
  e2e_shot "$name" && "$pred" "$name" "$@"
}

# Takes screenshot $1 again and again until "$4 $1 $5..." holds, for up to $2 s;
# $3 says what is awaited. On timeout it records a failed check and returns 1,
# leaving the last screenshot for the checks that follow.
e2e_shot_until() {
  local name=$1 secs=$2 what=$3
  shift 3
  e2e_until "$secs" e2e_shot_then "$name" "$@" && return 0
  e2e_check_fail "waited $secs s for $what; not seen (last screenshot: $E2E_TMP/$name.png)"
  return 1
}

# Returns once the application owning window $1 has handled every input sent
# before (round_trip_probe: pings through its event loop, answered in turn);
# fails the test if it does not answer within $2 s (default E2E_WAIT x 4: a
# busy machine slows it, only a hung program misses it).
e2e_caught_up() {
  "$E2E_ROUND_TRIP" "$1" 3 "${2:-$((E2E_WAIT * 4))}" ||
    fail "the application (window $1) did not answer a ping through its event loop"
}

# Waits until window $1 has not changed across the application's round trip
# (e2e_caught_up) nor for $2 s after it (default 0.3), for up to $3 s (default
# E2E_WAIT x 4): the redraws the application owes (a hover highlight going
# after the pointer left, say) are done. Nothing on screen says that directly,
# so it is read from the window standing still while the application, having
# handled its input, goes on turning its event loop; a busy machine that holds
# the application back holds its answer back too.
e2e_wait_still() {
  local win=$1 quiet=${2:-0.3} secs=${3:-$((E2E_WAIT * 4))} end quiet_us last="" now since
  quiet_us=$(awk -v s="$quiet" 'BEGIN { printf "%d", s * 1000000 }')
  end=$(($(e2e_usec) + $(awk -v s="$secs" 'BEGIN { printf "%d", s * 1000000 }')))
  while :; do
    now=$(xwd -id "$win" -silent 2>/dev/null | md5sum) || fail "cannot capture window $win"
    e2e_caught_up "$win"
    [[ $(xwd -id "$win" -silent 2>/dev/null | md5sum) == "$now" ]] || now=""
    if [[ $now != "$last" || -z $now ]]; then
      last=$now
      since=$(e2e_usec)
    elif (($(e2e_usec) - since >= quiet_us)); then
      return 0
    fi
    (($(e2e_usec) < end)) || fail "window $win was still changing after $secs s (it never stood still for $quiet s)"
    sleep 0.05
  done
}

# --- X server ----------------------------------------------------------------

# How long Xvfb may take to accept connections.
E2E_XVFB_WAIT=20

# Starts a private Xvfb and sets DISPLAY. The server picks a free display
# number itself (-displayfd: it takes the number's lock file atomically and
# writes the number once it accepts connections), so runs side by side on one
# machine never collide. QUILLET_E2E_DISPLAY (":95" or "95") names the number
# instead; the test then fails if that number is taken.
e2e_start_xvfb() {
  local numfile="$E2E_TMP/xvfb.display" d="" wanted=${QUILLET_E2E_DISPLAY:-}
  local args=(-nolisten tcp -screen 0 1024x768x24 -displayfd 3)
  if [[ -n $wanted ]]; then
    wanted=${wanted#:}
    [[ $wanted =~ ^[0-9]+$ ]] ||
      fail "QUILLET_E2E_DISPLAY must be a display number such as :95, not '$QUILLET_E2E_DISPLAY'"
    args=(":$wanted" "${args[@]}")
  fi
  : >"$numfile" || fail "cannot create $numfile"
  Xvfb "${args[@]}" 3>"$numfile" >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  e2e_until "$E2E_XVFB_WAIT" e2e_xvfb_ready "$numfile"
  d=$(head -n 1 "$numfile" | tr -dc '0-9')
  if [[ -z $d ]] || ! e2e_alive "$E2E_XVFB_PID"; then
    [[ -n $wanted ]] && fail "could not start Xvfb on display :$wanted (QUILLET_E2E_DISPLAY; taken?): $(tail -n 3 "$E2E_TMP/xvfb.log")"
    fail "Xvfb did not start within $E2E_XVFB_WAIT s: $(tail -n 3 "$E2E_TMP/xvfb.log")"
  fi
  export DISPLAY=":$d"
  read -r E2E_SCREEN_W E2E_SCREEN_H < <(xdotool getdisplaygeometry 2>/dev/null) ||
    fail "Xvfb reported display $DISPLAY, but xdotool cannot reach it"
  log "Xvfb on $DISPLAY (${E2E_SCREEN_W}x${E2E_SCREEN_H})"
}

# True once Xvfb has written its display number (a whole line) to file $1, or
# has ended, which the caller reports.
e2e_xvfb_ready() {
  e2e_alive "$E2E_XVFB_PID" || return 0
  (($(wc -l <"$1") >= 1))
}

# --- private home ------------------------------------------------------------------

# A fresh HOME with its own config, cache and runtime folders.
e2e_make_home() {
  export HOME="$E2E_TMP/home"
  export XDG_CONFIG_HOME="$HOME/.config"
  export XDG_CACHE_HOME="$HOME/.cache"
  export XDG_DATA_HOME="$HOME/.local/share"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" || fail "cannot create $HOME"
  chmod 700 "$HOME" "$XDG_RUNTIME_DIR"
  export QT_QPA_PLATFORM=xcb
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  unset QUILLET_EXIT_AFTER_FIRST_PAINT DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER QT_SCALE_FACTOR \
    QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_STYLE_OVERRIDE
  E2E_SETTINGS_FILE="$XDG_CONFIG_HOME/Quillet/Quillet.ini"
}

# --- the editor -----------------------------------------------------------------

E2E_RUN=0
# Starts the editor in the background; E2E_LAST_PID is its pid.
e2e_start_quillet() {
  E2E_RUN=$((E2E_RUN + 1))
  "$QUILLET" "$@" >"$E2E_TMP/quillet.$E2E_RUN.log" 2>&1 &
  E2E_LAST_PID=$!
  E2E_PIDS+=("$E2E_LAST_PID")
}

# Waits (up to $2 s, default 10) for a visible window of process $1 whose
# title contains "Vexa Quillet"; sets WIN.
e2e_wait_window() {
  local pid=$1 secs=${2:-10}
  WIN=$(timeout "$secs" xdotool search --all --sync --onlyvisible --pid "$pid" --name 'Vexa Quillet' 2>/dev/null | head -n 1)
  if [[ -z $WIN ]]; then
    e2e_alive "$pid" || fail "quillet (pid $pid) exited before showing its window"
    fail "no window titled '... - Vexa Quillet' appeared within $secs s"
  fi
}

e2e_title() { xdotool getwindowname "$1" 2>/dev/null; }

# Screen geometry of window $1: sets WX WY WW WH.
e2e_window_geometry() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")" || fail "cannot read geometry of window $1"
  WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
}

e2e_gone() { ! e2e_alive "$1"; }

# Waits up to $2 s for process $1 to end; returns 0 if it ended and puts its
# exit status in E2E_EXIT_STATUS.
e2e_wait_exit() {
  local pid=$1 secs=${2:-5}
  e2e_until "$secs" e2e_gone "$pid" || return 1
  wait "$pid"
  E2E_EXIT_STATUS=$?
  return 0
}

# --- dialogs ---------------------------------------------------------------------------

# The visible top-level window of process $1 titled exactly $2 and between $3
# (default 0) and $4 (default no limit) px wide; the first such, or nothing
# and 1. The title is compared whole: xdotool's name search takes a pattern
# and returns other windows of the process too.
e2e_window_titled() {
  local pid=$1 title=$2 minw=${3:-0} maxw=${4:-100000} w X Y WIDTH HEIGHT SCREEN WINDOW geometry
  for w in $(xdotool search --onlyvisible --pid "$pid" --name "$title" 2>/dev/null); do
    [[ $(e2e_title "$w") == "$title" ]] || continue
    # Nothing when the window went meanwhile.
    geometry=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null) && [[ $geometry == *WIDTH=* ]] || continue
    eval "$geometry"
    ((WIDTH >= minw && WIDTH <= maxw)) || continue
    echo "$w"
    return 0
  done
  return 1
}

e2e_no_window_titled() { ! e2e_window_titled "$@" >/dev/null; }

# One look for e2e_wait_dialog.
e2e_find_dialog() {
  DLG=$(e2e_window_titled "$@") || return 1
  local X Y WIDTH HEIGHT SCREEN WINDOW geometry
  geometry=$(xdotool getwindowgeometry --shell "$DLG" 2>/dev/null) && [[ $geometry == *HEIGHT=* ]] || return 1
  eval "$geometry"
  DX=$X DY=$Y DW=$WIDTH DH=$HEIGHT
}

# Waits (up to E2E_WAIT s) for the dialog of process $1 titled $2, $3 to $4 px
# wide (as e2e_window_titled), then gives it the keyboard; sets DLG and its
# screen geometry DX DY DW DH. Without a window manager a dialog is placed
# once, where the program puts it, so the geometry stays valid while it is open.
e2e_wait_dialog() {
  e2e_until "$E2E_WAIT" e2e_find_dialog "$@" ||
    fail "no dialog titled '$2' (${3:-0} to ${4:-any} px wide) appeared within $E2E_WAIT s"
  timeout "$E2E_WAIT" xdotool windowfocus --sync "$DLG" || fail "cannot focus the dialog '$2' within $E2E_WAIT s"
}

# Waits (up to E2E_WAIT s) for the dialog of process $1 titled $2 ($3 to $4 px
# wide) to close; records a failed check if it stays.
e2e_wait_dialog_gone() {
  e2e_until "$E2E_WAIT" e2e_no_window_titled "$@" && return 0
  e2e_check_fail "the dialog '$2' was still open $E2E_WAIT s after it was answered"
  return 1
}

# Answers the file dialog (Qt's own) titled $2 of process $1: picks entry $4
# (counted from 1) of its file-type box, one Tab after the name box, then
# types path $3 into the name box over the name it proposes, and presses
# Enter. The type comes first: the dialog judges a typed name against the
# type shown while it is typed, and refuses to open a file the type hides.
e2e_answer_file_dialog() {
  local pid=$1 title=$2 path=$3 type=$4 i
  e2e_wait_dialog "$pid" "$title" 400
  xdotool key Tab Home || fail "xdotool key failed"
  for ((i = 1; i < type; i++)); do xdotool key Down || fail "xdotool key failed"; done
  xdotool key shift+Tab ctrl+a || fail "xdotool key failed"
  xdotool type --delay 5 "$path" || fail "xdotool type failed"
  xdotool key Return || fail "xdotool key failed"
  e2e_wait_dialog_gone "$pid" "$title" 400
}

# --- screenshots and pixels ----------------------------------------------------------

# Takes a screenshot of the whole screen: $E2E_TMP/$1.png plus a raw RGB copy
# ($1.rgb, 3 bytes a pixel, rows of E2E_SCREEN_W) for fast pixel reads.
e2e_shot() {
  local name=$1
  xwd -root -silent >"$E2E_TMP/$name.xwd" || fail "xwd failed"
  "$E2E_CONVERT" "xwd:$E2E_TMP/$name.xwd" -write "$E2E_TMP/$name.png" -depth 8 "rgb:$E2E_TMP/$name.rgb" ||
    fail "convert failed on screenshot $name"
  rm -f "$E2E_TMP/$name.xwd"
  local want=$((E2E_SCREEN_W * E2E_SCREEN_H * 3)) got
  got=$(stat -c %s "$E2E_TMP/$name.rgb")
  ((got == want)) || fail "screenshot $name has $got bytes, expected $want"
}

# Colour of the screen pixel ($2,$3) in screenshot $1 as "R G B".
e2e_px() {
  local name=$1 x=$2 y=$3
  if ((x < 0 || y < 0 || x >= E2E_SCREEN_W || y >= E2E_SCREEN_H)); then
    echo "off-screen"
    return
  fi
  od -An -tu1 -v -j $(((y * E2E_SCREEN_W + x) * 3)) -N3 "$E2E_TMP/$name.rgb" | awk '{ print $1, $2, $3 }'
}

# Same, in central coordinates.
e2e_cpx() { e2e_px "$1" $((CX + $2)) $((CY + $3)); }

# Checks that central pixel ($2,$3) of shot $1 is "R G B" ($4); $5 describes it.
e2e_expect_cpx() {
  local got
  got=$(e2e_cpx "$1" "$2" "$3")
  [[ $got == "$4" ]] || e2e_check_fail "$5: central pixel ($2,$3) is ($got), expected ($4)"
}

# Raw RGB bytes of the screen rectangle x y w h of shot $1, on stdout.
e2e_region_rgb() {
  local name=$1 x=$2 y=$3 w=$4 h=$5
  "$E2E_CONVERT" "$E2E_TMP/$name.png" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 rgb:-
}

# Number of pixels in the central rectangle x y w h of shot $1 for which the
# awk condition $6 (over r, g, b) holds.
e2e_count_cpx() {
  local name=$1 x=$2 y=$3 w=$4 h=$5 cond=$6
  e2e_region_rgb "$name" $((CX + x)) $((CY + y)) "$w" "$h" | od -An -tu1 -v -w3 |
    awk "{ r = \$1; g = \$2; b = \$3; if ($cond) n++ } END { print n + 0 }"
}

# A fingerprint of the screen rectangle x y w h of shot $1.
e2e_region_md5() { e2e_region_rgb "$@" | md5sum | cut -d' ' -f1; }

# --- finding the central area --------------------------------------------------------

# Layout of the central area (central coordinates).
GRID_X=110 GRID_Y=146 GRID_SIZE=321   # picContainer
FRAME_X=238 FRAME_Y=64 FRAME_SIZE=36  # Shape3, red, 2 px, around a 32x32 picture
PREVIEW_X=240 PREVIEW_Y=66            # picReal, 32x32
CENTRAL_W=562 CENTRAL_H=480

# Finds the central widget's screen origin (CX, CY) in window $1, waiting up to
# $2 s (default 5) for the first paint. It looks below the window's top edge for
# the row where the grid's top-left line corner (olive, no line above or left
# of it) and the red preview frame's top-left corner (no red above or left of
# it) both sit where the layout puts them. Neither depends on the picture
# shown, so an opened file is found as well as the blank start. Sets WX WY WW
# WH, CX CY, MENU_H and leaves the screenshot in "locate".
e2e_locate_central() {
  local win=$1 secs=${2:-5}
  e2e_until "$secs" e2e_find_central "$win" && return 0
  fail "could not find the central area in window $win (grid corner at central ($GRID_X,$GRID_Y) and red frame at ($FRAME_X,$FRAME_Y) not seen within $secs s; see $E2E_TMP/locate.png)"
}

# One look for e2e_locate_central.
e2e_find_central() {
  local win=$1 dy x y
  e2e_window_geometry "$win"
  e2e_shot locate
  for ((dy = 0; dy <= 80; dy++)); do
    x=$((WX + GRID_X))
    y=$((WY + dy + GRID_Y))
    [[ $(e2e_px locate "$x" "$y") == "64 64 0" ]] || continue
    [[ $(e2e_px locate $((x - 1)) "$y") != "64 64 0" ]] || continue
    [[ $(e2e_px locate "$x" $((y - 1))) != "64 64 0" ]] || continue
    x=$((WX + FRAME_X))
    y=$((WY + dy + FRAME_Y))
    [[ $(e2e_px locate "$x" "$y") == "255 0 0" ]] || continue
    [[ $(e2e_px locate $((x + 1)) $((y + 1))) == "255 0 0" ]] || continue
    [[ $(e2e_px locate $((x - 1)) "$y") != "255 0 0" ]] || continue
    [[ $(e2e_px locate "$x" $((y - 1))) != "255 0 0" ]] || continue
    CX=$WX
    CY=$((WY + dy))
    MENU_H=$dy
    return 0
  done
  return 1
}

# Moves the pointer to central ($1,$2). The X server has moved it when this
# returns; the application sees the move after the input sent before it, so
# a caller waits for the effect it expects on screen.
e2e_move_central() {
  xdotool mousemove --sync $((CX + $1)) $((CY + $2)) || fail "mousemove failed"
}

# Pointer at the bottom-right screen corner, off every window, and window $1
# drawn without the hover highlights it may have shown.
e2e_park_pointer() {
  xdotool mousemove --sync $((E2E_SCREEN_W - 1)) $((E2E_SCREEN_H - 1)) || fail "mousemove failed"
  e2e_wait_still "$1"
}

# Qt drops a mouse move when a newer one is already queued, so the steps of a
# drag (press, each move, release) are spaced out for the application to see
# every one. It paces input only: the only pause in these tests that does not
# wait for a state, and no check ever follows it directly.
e2e_input_gap() { sleep 0.2; }

# Device offset of grid line k (0..32) inside the grid: floor(10*k*321/320), last at 320.
grid_line() { local k=$1; ((k >= 32)) && echo 320 || echo $((10 * k * 321 / 320)); }
# Central coordinates of the centre of cell (col,row), zero-based.
cell_centre_x() { echo $((GRID_X + ($(grid_line "$1") + $(grid_line $(($1 + 1)))) / 2)); }
cell_centre_y() { echo $((GRID_Y + ($(grid_line "$1") + $(grid_line $(($1 + 1)))) / 2)); }

# Screen coordinates of the centre of cell column / row $1 of a 32 x 32 image.
cell_sx() { echo $((CX + $(cell_centre_x "$1"))); }
cell_sy() { echo $((CY + $(cell_centre_y "$1"))); }

# A hot key for the editor's window $WIN, focused first.
hot_key() {
  timeout "$E2E_WAIT" xdotool windowfocus --sync "$WIN" || fail "cannot focus the editor window within $E2E_WAIT s"
  xdotool key "$1" || fail "xdotool key $1 failed"
}

title_is() { [[ $(e2e_title "$WIN") == "$1" ]]; }
# Waits for the title to become $1; records a failed check ($2 says which) if it does not.
expect_title() {
  e2e_until "$E2E_WAIT" title_is "$1" ||
    e2e_check_fail "$2: the title is '$(e2e_title "$WIN")', expected '$1' (waited $E2E_WAIT s)"
}

# Value of key $3 in section [$2] of INI file $1 (empty if absent).
ini_value() {
  awk -v sec="[$2]" -v key="$3" '
    { sub(/\r$/, "") }
    /^\[/ { insec = ($0 == sec); next }
    insec { i = index($0, "="); if (i && substr($0, 1, i - 1) == key) { print substr($0, i + 1); exit } }
  ' "$1" 2>/dev/null
}
