#!/usr/bin/env bash
# Opening a typical modern icon with every image decoded: Quillet's reader
# (core_bench) beside Pillow (python3-pil) in one run, on the same file.
# Usage: bench/open_vs_pillow.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/modern_icon_sample" "$work/modern.ico"
"$build/bin/core_bench" --benchmark_filter='BM_OpenModernIcon|BM_SaveAfterOneImageChanged' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
# Debian's own Python, where python3-pil installs.
/usr/bin/python3 - "$work/modern.ico" <<'PY'
import io, sys, timeit
from PIL import Image
data = open(sys.argv[1], 'rb').read()
def open_all():
    im = Image.open(io.BytesIO(data))
    for i in range(len(im.ico.entry)):
        im.ico.frame(i)
open_all()
runs = []
for _ in range(5):
    n = 200
    runs.append(timeit.timeit(open_all, number=n) / n * 1e6)
runs.sort()
print(f"Pillow {Image.__version__} open + load every image: median {runs[2]:.0f} us (min {runs[0]:.0f}, max {runs[-1]:.0f})")
PY
