#!/usr/bin/env bash
# Cross-builds nettle (AES and SHA-2 of the security handlers) for 64-bit
# Windows from Debian's source package, at the version of the installed
# nettle-dev, as a static archive into the cache. Only libnettle is built:
# no public-key part, so no GMP. Kept apart from build_windows_deps.sh: the
# engine does not use nettle, and a new key there would rebuild the engine.
# Prints the prefix, whose name is keyed by the version and this script.
source "$(dirname "$0")/common.sh"
value_script

installed="$(dpkg-query -W -f='${source:Version}' nettle-dev)" ||
  die "nettle-dev is not installed (scripts/install_deps.sh)"
key="$( (echo "$installed"; cat "$REPO_ROOT/scripts/build_windows_nettle.sh") | sha256sum |
  cut -c1-12)"
prefix="$VORLAN_CACHE/windows/nettle-$key"
if [ -f "$prefix/.complete" ]; then
  log "using cached Windows nettle $prefix"
  emit "$prefix"
  exit 0
fi

src="$(fetch_source "nettle=$installed")"

# Debian's patches leave configure.ac newer than what it generates; the
# generated files are current, so make must not ask for autoconf.
sleep 1
touch "$src/configure" "$src/config.h.in"
[ -f "$src/stamp-h.in" ] && touch "$src/stamp-h.in"

log "cross-building nettle $installed"
rm -rf "$prefix"
build="$prefix/build"
mkdir -p "$build"
(cd "$build" && "$src/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" \
  --enable-static --disable-shared --disable-public-key --disable-documentation \
  --disable-openssl --disable-assembler) >&2
make -C "$build" -j "$JOBS" libnettle.a >&2
make -C "$build" install-headers install-static >&2
rm -rf "$build"
touch "$prefix/.complete"
emit "$prefix"
