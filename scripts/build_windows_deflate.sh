#!/usr/bin/env bash
# Cross-builds libdeflate (the deflate of the PNG encoder) for 64-bit
# Windows from Debian's source package, at the version of the installed
# libdeflate-dev (or, when the archive no longer offers that source, the
# newest it offers), as a static archive into the cache. Kept apart from
# build_windows_deps.sh: the engine does not use it, and a new key there
# would rebuild the engine. Prints the prefix, whose name is keyed by the
# version and this script.
source "$(dirname "$0")/common.sh"
value_script

installed="$(dpkg-query -W -f='${source:Version}' libdeflate-dev)" ||
  die "libdeflate-dev is not installed (scripts/install_deps.sh)"
version="$(resolve_version libdeflate "$installed")"
key="$( (echo "$version"; cat "$REPO_ROOT/scripts/build_windows_deflate.sh" \
  "$REPO_ROOT/cmake/mingw-w64.cmake") | sha256sum | cut -c1-12)"
prefix="$VORLAN_CACHE/windows/deflate-$key"
if [ -f "$prefix/.complete" ]; then
  log "using cached Windows libdeflate $prefix"
  emit "$prefix"
  exit 0
fi

src="$(fetch_source "libdeflate=$version")"

log "cross-building libdeflate $version"
rm -rf "$prefix"
build="$prefix/build"
mkdir -p "$build" "$prefix/include" "$prefix/lib"
# The compressor and the checksums are all the encoder needs; the library's
# own run-time CPU detection picks the vector paths.
# The toolchain of cmake/mingw-w64.cmake.
mingw_cc=x86_64-w64-mingw32-gcc-posix
objects=()
for unit in "$src"/lib/*.c "$src"/lib/x86/*.c; do
  object="$build/$(basename "$unit" .c).o"
  "$mingw_cc" -O2 -std=c99 -DNDEBUG -I"$src" -c "$unit" -o "$object" >&2
  objects+=("$object")
done
x86_64-w64-mingw32-gcc-ar-posix rcs "$prefix/lib/libdeflate.a" "${objects[@]}" >&2
cp "$src/libdeflate.h" "$prefix/include/"
rm -rf "$build"
touch "$prefix/.complete"
emit "$prefix"
