#!/usr/bin/env bash
# Compares the Linux library with vorlan.dll under Wine: the same fixture
# renders to identical pixels, and a document saved by either build reads the
# same (title, pages, sizes, rotation, text) in both.
#   scripts/cross_check.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
source "$(dirname "$0")/common.sh"
linux_probe="$1/tests/vorlan_cross_probe"
windows_probe="$2/tests/vorlan_cross_probe.exe"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Line ends differ between the C runtimes (and the engine's text has its own
# CR LF): compare text with CRs removed.
lin() { "$linux_probe" "$@" | tr -d '\r'; }
win() {
  local args=() a
  for a in "$@"; do
    if [[ "$a" == /* ]]; then args+=("$(winepath -w "$a" 2>/dev/null)"); else args+=("$a"); fi
  done
  wine "$windows_probe" "${args[@]}" 2>>"$work/wine.log" | tr -d '\r'
}

lin make "$work/by-linux.pdf"
win make "$work/by-windows.pdf"
status=0
for doc in by-linux by-windows; do
  lin read "$work/$doc.pdf" > "$work/$doc.linux.txt"
  win read "$work/$doc.pdf" > "$work/$doc.windows.txt"
  if ! cmp -s "$work/$doc.linux.txt" "$work/$doc.windows.txt"; then
    echo "cross check: $doc.pdf reads differently on the two platforms"
    diff "$work/$doc.linux.txt" "$work/$doc.windows.txt" || true
    status=1
  fi
done
if ! cmp -s "$work/by-linux.linux.txt" "$work/by-windows.linux.txt"; then
  echo "cross check: the two builds saved different documents"
  diff "$work/by-linux.linux.txt" "$work/by-windows.linux.txt" || true
  status=1
fi
lin render "$work/by-linux.pdf" "$work/linux.bgra"
win render "$work/by-linux.pdf" "$work/windows.bgra"
if [ "$(tr -d '\377' < "$work/linux.bgra" | wc -c)" -eq 0 ]; then
  echo "cross check: the probe rendered a blank page"
  status=1
fi
if ! cmp -s "$work/linux.bgra" "$work/windows.bgra"; then
  echo "cross check: rendered pixels differ ($(cmp "$work/linux.bgra" "$work/windows.bgra" | head -1))"
  status=1
fi
[ $status -ne 0 ] && cat "$work/wine.log" >&2
[ $status -eq 0 ] && log "cross check: same pixels ($(stat -c %s "$work/linux.bgra") bytes) and same documents on Linux and Windows"
cat "$work/by-linux.linux.txt" >&2
exit $status
