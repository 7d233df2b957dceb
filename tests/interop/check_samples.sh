#!/bin/bash
# Writes Quillet's sample icons, cursors and bitmaps, then has two readers that
# share no code with it check them: icoutils' icotool (directory listing, and
# extraction to PNG) and ImageMagick. Each file must show its size and depth,
# a transparent top left pixel, an opaque bottom right one of the expected
# colour, and a cursor its hot spot.
# usage: check_samples.sh WRITE_SAMPLES_BINARY
set -u
writer=$1
identify=/usr/bin/identify
convert=/usr/bin/convert
for tool in icotool "$identify" "$convert"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (icoutils and imagemagick are needed)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$writer" "$work/samples" || { echo "FAIL: the sample writer failed"; exit 1; }

failures=0
checked=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
expect_eq() {  # what, got, expected
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}

# The transparency of the two corners and the colour of the bottom right
# pixel, as ImageMagick reads FILE (or FORMAT:FILE).
corners() {
  local file=$1 w=$2 h=$3
  "$convert" "$file" -format "%[fx:p{0,0}.a] %[fx:p{$((w - 1)),$((h - 1))}.a] %[pixel:p{$((w - 1)),$((h - 1))}]" info: 2>&1
}

for f in "$work"/samples/*; do
  name=$(basename "$f")
  checked=$((checked + 1))
  if [[ $name =~ ^(icon|cursor)_([0-9]+)x([0-9]+)_([0-9]+)(_([0-9]+)_([0-9]+)|_many)?\.(ico|cur)$ ]]; then
    kind=${BASH_REMATCH[1]} w=${BASH_REMATCH[2]} h=${BASH_REMATCH[3]} bits=${BASH_REMATCH[4]}
    tag=${BASH_REMATCH[5]} hx=${BASH_REMATCH[6]} hy=${BASH_REMATCH[7]}
    listing=$(icotool -l "$f" 2>&1)
    expected="--$kind --index=1 --width=$w --height=$h --bit-depth=$bits"
    [ "$kind" = cursor ] && expected="$expected --palette-size=$([ "$bits" -le 8 ] && echo $((1 << bits)) || echo 0) --hotspot-x=$hx --hotspot-y=$hy"
    [[ $listing == "$expected"* ]] || fail "$name: icotool lists '$listing', expected '$expected...'"

    size=$("$identify" -format '%w %h\n' "$f" 2>&1 | head -1)
    expect_eq "$name: ImageMagick size" "$size" "$w $h"

    case $bits in
      1) colour="srgba(255,255,255,1)" ;;
      8) [ "$tag" = _many ] && colour="" || colour="srgba(255,255,0,1)" ;;
      *) colour="srgba(255,255,0,1)" ;;
    esac
    got=$(corners "$f" "$w" "$h")
    if [ -n "$colour" ]; then
      expect_eq "$name: ImageMagick corners" "$got" "0 1 $colour"
    else
      expect_eq "$name: ImageMagick corners" "${got% *}" "0 1"
    fi
    # icotool's own decoder, through a PNG.
    if icotool -x -o "$work/x.png" "$f" >/dev/null 2>&1; then
      got=$(corners "$work/x.png" "$w" "$h")
      if [ -n "$colour" ]; then
        expect_eq "$name: icotool pixels" "$got" "0 1 $colour"
      else
        expect_eq "$name: icotool pixels" "${got% *}" "0 1"
      fi
    else
      fail "$name: icotool cannot extract it"
    fi
  elif [[ $name =~ ^bitmap_([0-9]+)x([0-9]+)\.bmp$ ]]; then
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]}
    expect_eq "$name: ImageMagick format and size" "$("$identify" -format '%m %w %h' "$f" 2>&1)" "BMP3 $w $h"
    got=$("$convert" "$f" -format "%[pixel:p{0,0}] %[pixel:p{$((w - 1)),$((h - 1))}]" info: 2>&1)
    expect_eq "$name: ImageMagick pixels" "$got" "srgb(197,197,197) srgb(255,255,0)"
  else
    fail "$name: unexpected sample"
  fi
done

echo "checked $checked files, $failures failures"
[ "$checked" -gt 0 ] && [ "$failures" -eq 0 ]
