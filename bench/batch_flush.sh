#!/bin/bash
# How long quillet-cli takes to put a batch of files safely on the disk: 500
# small PNGs converted to ICO into a folder that already holds them (each old
# file replaced), timed as whole processes. Given a second quillet-cli (say,
# one built from another branch), the two take turns, so a passing load
# weighs on both alike, and the ratio of the medians is printed.
# With --io-load, another program keeps writing and syncing 64 MiB meanwhile,
# as on a busy machine: there the cost of every sync shows.
# Usage: bench/batch_flush.sh [--io-load] QUILLET_CLI [OTHER_QUILLET_CLI] [COUNT]
set -eu
io_load=false
if [ "${1:-}" = --io-load ]; then
  io_load=true
  shift
fi
[ $# -ge 1 ] || { sed -n '2,9p' "$0"; exit 2; }
clis=("$(realpath "$1")")
if [ $# -ge 2 ] && [ -x "$2" ]; then clis+=("$(realpath "$2")"); shift; fi
count=${2:-500}
runs=7
command -v python3 > /dev/null || { echo "python3 is missing"; exit 77; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian: time)"; exit 77; }

work=$(mktemp -d)
noise=
cleanup() {
  [ -z "$noise" ] || kill "$noise" 2> /dev/null || true
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/in"

python3 "$(dirname "$(realpath "$0")")/sample_pngs.py" "$count" "$work/in"

if $io_load; then
  (while :; do dd if=/dev/zero of="$work/noise" bs=1M count=64 conv=fdatasync status=none; done) &
  noise=$!
fi

# One run: wall, user and system seconds on one line.
run() {
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$1" convert "$work"/in/*.png -o "$work/out$2" --to ico
  cat "$work/time"
}
for i in "${!clis[@]}"; do run "${clis[$i]}" "$i" > /dev/null; done  # the old files to replace
for _ in $(seq $runs); do
  for i in "${!clis[@]}"; do run "${clis[$i]}" "$i" >> "$work/times$i"; done
done
for i in "${!clis[@]}"; do
  [ "$(ls "$work/out$i" | wc -l)" = "$count" ] || { echo "${clis[$i]} wrote $(ls "$work/out$i" | wc -l) of $count"; exit 1; }
done

python3 - "$work" "$count" "$runs" "${clis[@]}" << 'PY'
import statistics, sys
work, count, runs, clis = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
walls = []
for i, cli in enumerate(clis):
    rows = [list(map(float, line.split())) for line in open(f"{work}/times{i}")]
    wall = statistics.median(r[0] for r in rows)
    cpu = statistics.median(r[1] + r[2] for r in rows)
    walls.append(wall)
    print(f"{cli}: {count} files, median of {runs}: wall {wall:.3f} s (min {min(r[0] for r in rows):.3f}, "
          f"max {max(r[0] for r in rows):.3f}), cpu {cpu:.3f} s")
if len(walls) == 2:
    print(f"wall, first / second: {walls[0] / walls[1]:.2f}")
PY
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)$($io_load && echo ', with another program writing and syncing')"
