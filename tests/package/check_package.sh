#!/bin/bash
# Builds the .deb from a finished build tree, unpacks it into a scratch root
# and checks it as a user's machine would see it: the files it lays out, the
# desktop entry and metainfo, the editor started from the unpacked copy
# (which must find its data beside itself, not in the build tree), the
# command-line tool when it is built, and lintian.
#
#   check_package.sh <build dir> <with cli: 0|1>
set -u
build_dir=$1
with_cli=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d) || fail "no scratch folder"
trap 'rm -rf "$tmp"' EXIT

(cd "$build_dir" && cpack -G DEB -B "$tmp/out") >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

control=$(dpkg-deb -f "$deb") || fail "no control fields"
for field in "Package: quillet" "Section: graphics" "Maintainer: " "Depends: .*libqt6widgets6" "Depends: .*libc6"; do
  grep -Eq "^$field" <<<"$control" || fail "control lacks '$field':"$'\n'"$control"
done

root=$tmp/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"

expected=(
  usr/bin/quillet
  usr/share/man/man1/quillet.1.gz
  usr/lib/quillet/quillet-metafile.so
  usr/share/applications/quillet.desktop
  usr/share/metainfo/io.github.quillet.Quillet.metainfo.xml
  usr/share/doc/quillet/copyright
  usr/share/doc/quillet/changelog.gz
  usr/share/quillet/qlet.skn
  usr/share/quillet/Languages/English.ini
  usr/share/quillet/Languages/German.ini
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/quillet.png"); done
if [ "$with_cli" = 1 ]; then expected+=(usr/bin/quillet-cli usr/share/man/man1/quillet-cli.1.gz); fi
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "missing $f"; done
[ -n "$(find "$root/usr/share/quillet/help" -name '*.htm*' -print -quit)" ] || fail "no help pages"
[ -n "$(find "$root/usr/share/quillet/help/images" -name '*.png' -print -quit)" ] || fail "no help pictures"

# Everything under /usr, and nothing of the build's own (tests, benchmarks, tools).
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"
extra=$(cd "$root/usr/bin" && ls | grep -vx -e quillet -e quillet-cli)
[ -z "$extra" ] || fail "unexpected programs: $extra"

# Each icon is a PNG of its own size.
for size in "${sizes[@]}"; do
  python3 - "$root/usr/share/icons/hicolor/${size}x${size}/apps/quillet.png" "$size" <<'PY' || fail "icon ${size}x${size}"
import struct, sys
data = open(sys.argv[1], 'rb').read()
size = int(sys.argv[2])
ok = data[:8] == b'\x89PNG\r\n\x1a\n' and data[12:16] == b'IHDR'
w, h = struct.unpack('>II', data[16:24]) if ok else (0, 0)
sys.exit(0 if ok and w == size and h == size else 1)
PY
done

desktop=$root/usr/share/applications/quillet.desktop
grep -qx 'Icon=quillet' "$desktop" || fail "the desktop entry does not name Quillet's icon"
grep -q 'image-x-generic' "$desktop" && fail "the desktop entry still uses a generic icon"
grep -qx 'Exec=quillet /open %f' "$desktop" || fail "the desktop entry's Exec line"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.quillet.Quillet.metainfo.xml" >"$tmp/as.log" 2>&1 ||
    { cat "$tmp/as.log"; fail "appstreamcli validate"; }
fi

# The unpacked editor, in a home of its own, until it has painted its window.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_CACHE_HOME=$tmp/home/.cache
export XDG_DATA_HOME=$tmp/home/.local/share XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$HOME" "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
# The editor starts without its data too, so strace shows what it opened:
# the skin and the language file of the unpacked copy. LeakSanitizer cannot
# work in a traced program and would end it, so a sanitized build runs this
# one step without the leak check (the other tests keep it).
trace=()
command -v strace >/dev/null &&
  trace=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -e trace=openat -o "$tmp/open.log")
QT_QPA_PLATFORM=offscreen QUILLET_EXIT_AFTER_FIRST_PAINT=1 timeout 60 "${trace[@]}" "$root/usr/bin/quillet" \
  >"$tmp/run.log" 2>&1
status=$?
[ $status = 0 ] || { cat "$tmp/run.log"; fail "the unpacked editor ended with $status"; }
if [ ${#trace[@]} -gt 0 ]; then
  for f in qlet.skn Languages/English.ini; do
    grep -q "\"$root/usr/share/quillet/$f\", O_RDONLY[^=]*= [0-9]" "$tmp/open.log" ||
      fail "the unpacked editor did not read its own $f"
  done
fi

if [ "$with_cli" = 1 ]; then
  cli=$root/usr/bin/quillet-cli
  version=$("$cli" --version) || fail "quillet-cli --version"
  grep -q '[0-9]\+\.[0-9]\+' <<<"$version" || fail "quillet-cli --version printed '$version'"
  "$cli" convert "$root/usr/share/icons/hicolor/32x32/apps/quillet.png" -o "$tmp/quillet.ico" || fail "quillet-cli convert"
  [ "$(head -c 4 "$tmp/quillet.ico" | od -An -tx1 | tr -d ' ')" = 00000100 ] || fail "the converted file is no icon"
fi

if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1
  if grep -q '^E:' "$tmp/lintian.log"; then cat "$tmp/lintian.log"; fail "lintian reports errors"; fi
  grep -q '^[WI]:' "$tmp/lintian.log" && { echo "lintian's remarks:"; grep '^[WI]:' "$tmp/lintian.log"; }
fi
echo "package checked: $(basename "$deb")"
