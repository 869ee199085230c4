#!/usr/bin/env bash
# Cross-builds libpng (the PNG decoder of the picture placement) for 64-bit
# Windows from Debian's source package, at the version of the installed
# libpng-dev (or, when the archive no longer offers that source, the newest
# it offers), as a static archive into the cache, against mingw's zlib
# (libz-mingw-w64-dev). Kept apart from build_windows_deps.sh: the engine
# does not use it, and a new key there would rebuild the engine. Prints the
# prefix, whose name is keyed by the version and this script.
source "$(dirname "$0")/common.sh"
value_script

installed="$(dpkg-query -W -f='${source:Version}' libpng-dev)" ||
  die "libpng-dev is not installed (scripts/install_deps.sh)"
version="$(resolve_version libpng1.6 "$installed")"
key="$( (echo "$version"; cat "$REPO_ROOT/scripts/build_windows_png.sh" \
  "$REPO_ROOT/cmake/mingw-w64.cmake") | sha256sum | cut -c1-12)"
prefix="$VORLAN_CACHE/windows/png-$key"
if [ -f "$prefix/.complete" ]; then
  log "using cached Windows libpng $prefix"
  emit "$prefix"
  exit 0
fi

src="$(fetch_source "libpng1.6=$version")"

log "cross-building libpng $version"
rm -rf "$prefix"
build="$prefix/build"
# No hardware-specific filters: the portable C code on every target.
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$REPO_ROOT/cmake/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON >&2
cmake --build "$build" -j "$JOBS" --target png_static >&2
mkdir -p "$prefix/include" "$prefix/lib"
cp "$src/png.h" "$src/pngconf.h" "$build/pnglibconf.h" "$prefix/include/"
cp "$build/libpng16.a" "$prefix/lib/libpng.a"
rm -rf "$build"
touch "$prefix/.complete"
emit "$prefix"
