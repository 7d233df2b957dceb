#!/bin/bash
# quillet-cli beside the tools build pipelines use today, in one run, on the
# same files: 500 small PNGs to ICO (one quillet-cli run against a loop of
# ImageMagick `convert` and a loop of `icotool -c`), and a 7-size icon set
# from a 1024 px PNG (against `convert -define icon:auto-resize=...`).
# Prints each time and the ratios (other tool's time / quillet-cli's time).
# Usage: bench/cli_compare.sh build/bin/quillet-cli [COUNT]
set -eu
cli=$(realpath "$1")
bench=$(dirname "$(realpath "$0")")
count=${2:-500}
for tool in convert icotool python3; do
  command -v $tool > /dev/null || { echo "$tool is missing (Debian: imagemagick, icoutils)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir in q im ico

# The inputs: small RGBA PNGs of differing pixels, and one large picture.
python3 "$bench/sample_pngs.py" "$count" in --big big.png

now() { date +%s.%N; }
seconds() { python3 -c "print(f'{$2 - $1:.3f}')"; }
ratio() { python3 -c "print(f'{$1 / $2:.1f}')"; }

t0=$(now); "$cli" convert in/*.png -o q --to ico; t1=$(now)
for f in in/*.png; do convert "$f" "im/$(basename "$f" .png).ico"; done; t2=$(now)
for f in in/*.png; do icotool -c -o "ico/$(basename "$f" .png).ico" "$f"; done; t3=$(now)
[ "$(ls q | wc -l)" = "$count" ] || { echo "quillet-cli wrote $(ls q | wc -l) of $count icons"; exit 1; }

# One set takes a tenth of a second: the median of several runs, each
# tool's runs taking turns, so a passing load weighs on both alike.
sizes=16,24,32,48,64,128,256
runs=7
median() { python3 -c "import statistics, sys; print(f'{statistics.median(map(float, sys.argv[1:])):.3f}')" "$@"; }
qset=(); imset=()
for _ in $(seq $runs); do
  a=$(now); "$cli" iconset big.png -o q-set.ico --sizes $sizes --png-above 64; b=$(now)
  convert big.png -define icon:auto-resize=256,128,64,48,32,24,16 im-set.ico; c=$(now)
  qset+=("$(seconds $a $b)"); imset+=("$(seconds $b $c)")
done

q=$(seconds $t0 $t1); im=$(seconds $t1 $t2); ic=$(seconds $t2 $t3)
qs=$(median "${qset[@]}"); ims=$(median "${imset[@]}")
echo "$count PNGs to ICO: quillet-cli ${q}s, ImageMagick convert loop ${im}s, icotool -c loop ${ic}s"
echo "  ratio convert/quillet-cli: $(ratio $im $q)x (goal >= 5)"
echo "  ratio icotool/quillet-cli: $(ratio $ic $q)x (goal > 1)"
echo "7-size icon set from a 1024 px PNG (median of $runs): quillet-cli ${qs}s, ImageMagick auto-resize ${ims}s"
echo "  ratio convert/quillet-cli: $(ratio $ims $qs)x (goal > 1)"
