#!/usr/bin/env bash
# Fetches the source of Debian's chromium package and extracts only what the
# engine build needs (third_party/pdfium, two build headers and fast_float).
# Prints the extracted root, $VORLAN_CACHE/src/chromium_<Debian version>; an
# extraction is reused only for the version it was made from: the pin, or,
# once the pin has left the archive, the newest version of the suite.
source "$(dirname "$0")/common.sh"
value_script

src_cache="$VORLAN_CACHE/src"
cached_root() { complete_at "$src_cache/chromium_$1" "$1"; }

root="$(cached_root "$PDFIUM_PIN_VERSION")"
if [ -n "$root" ]; then
  log "using cached engine source $root"
  emit "$root"
  exit 0
fi

ensure_deb_src chromium
# (grep reads the whole list: with -q it would stop early and, under
# pipefail, turn the pipeline into a failure.)
if grep -qx "Version: $PDFIUM_PIN_VERSION" <<<"$(apt-cache showsrc chromium)"; then
  version="$PDFIUM_PIN_VERSION"
else
  # Source versions apt offers from the suite itself (not -updates/-security).
  version="$(apt-cache madison chromium |
    awk -F'|' -v suite="$PDFIUM_SUITE" '$3 ~ /Sources/ && $3 ~ (" " suite "/") {gsub(/ /, "", $2); print $2}' |
    sort -V | tail -n1)"
  [ -n "$version" ] || die "chromium $PDFIUM_PIN_VERSION is gone and $PDFIUM_SUITE offers no chromium source"
  log "chromium $PDFIUM_PIN_VERSION is gone; taking the newest of $PDFIUM_SUITE, $version"
  root="$(cached_root "$version")"
  if [ -n "$root" ]; then
    log "using cached engine source $root"
    emit "$root"
    exit 0
  fi
fi

dl="$VORLAN_CACHE/dl"
rm -rf "$dl"
mkdir -p "$dl"
cd "$dl"
log "downloading chromium $version"
apt-get source --download-only "chromium=$version"

tarball="$(ls chromium_*.orig.tar.xz | head -n1)"
upstream="${tarball#chromium_}"
upstream="${upstream%.orig.tar.xz}"
top="chromium-$upstream"
mkdir -p "$src_cache"
staging="$src_cache/.staging.$$"
rm -rf "$staging"
mkdir -p "$staging"
log "extracting third_party/pdfium from $tarball"
xz -T2 -dc "$tarball" | tar -x -C "$staging" --wildcards \
  "$top/third_party/pdfium/*" \
  "$top/build/build_config.h" "$top/build/buildflag.h" \
  "$top/third_party/fast_float/src/include/*"
root="$src_cache/chromium_$version"
rm -rf "$root"
mv "$staging/$top" "$root"
rm -rf "$staging" "$dl"
echo "$version" > "$root/.complete"
emit "$root"
