#!/usr/bin/env bash
# Fetches the source of Debian's chromium package and extracts only what the
# engine build needs (third_party/pdfium, two build headers and fast_float).
# Prints the extracted root. Reuses an extraction already in the cache.
source "$(dirname "$0")/common.sh"

root="$(cached_source_root)"
if [ -n "$root" ]; then
  log "using cached engine source $root"
  echo "$root"
  exit 0
fi

# apt-get source needs a deb-src entry; add one for the configured mirror.
mirror_uri() {
  local uri=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri="$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources)"
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri="$(awk '$1=="deb" && $3 ~ /^bookworm$/ {print $2; exit}' /etc/apt/sources.list)"
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}
if [ -z "$(apt-cache showsrc chromium 2>/dev/null | head -n1)" ]; then
  uri="$(mirror_uri)"
  log "enabling deb-src for $PDFIUM_SUITE from $uri"
  $SUDO tee /etc/apt/sources.list.d/vorlan-deb-src.sources >/dev/null <<SRC
Types: deb-src
URIs: $uri
Suites: $PDFIUM_SUITE
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $SUDO apt-get update -q
fi

dl="$VORLAN_CACHE/dl"
rm -rf "$dl"
mkdir -p "$dl"
cd "$dl"
if apt-cache showsrc chromium | grep -qx "Version: $PDFIUM_PIN_VERSION"; then
  log "downloading chromium $PDFIUM_PIN_VERSION"
  apt-get source --download-only "chromium=$PDFIUM_PIN_VERSION" >&2
else
  log "chromium $PDFIUM_PIN_VERSION is gone; taking the newest of $PDFIUM_SUITE"
  apt-get source --download-only "chromium/$PDFIUM_SUITE" >&2
fi

tarball="$(ls chromium_*.orig.tar.xz | head -n1)"
upstream="${tarball#chromium_}"
upstream="${upstream%.orig.tar.xz}"
top="chromium-$upstream"
mkdir -p "$VORLAN_CACHE/src"
staging="$VORLAN_CACHE/src/.staging.$$"
rm -rf "$staging"
mkdir -p "$staging"
log "extracting third_party/pdfium from $tarball"
xz -T2 -dc "$tarball" | tar -x -C "$staging" --wildcards \
  "$top/third_party/pdfium/*" \
  "$top/build/build_config.h" "$top/build/buildflag.h" \
  "$top/third_party/fast_float/src/include/*"
rm -rf "$VORLAN_CACHE/src/$top"
mv "$staging/$top" "$VORLAN_CACHE/src/$top"
rm -rf "$staging" "$dl"
echo "$upstream" > "$VORLAN_CACHE/src/$top/.complete"
echo "$VORLAN_CACHE/src/$top"
