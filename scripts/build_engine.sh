#!/usr/bin/env bash
# Builds the PDFium static library with our CMake into the cache, keyed by the
# PDFium source and the hash of our build description. Prints the install
# directory (and nothing else on standard output); a second run with the same
# key reuses it.
#   scripts/build_engine.sh            Linux, against Debian's libraries
#   scripts/build_engine.sh --windows  64-bit Windows with mingw-w64, against
#                                      libraries cross-built from Debian's sources
source "$(dirname "$0")/common.sh"
value_script

platform=linux
[ "${1:-}" = "--windows" ] && platform=windows

src_root="$("$REPO_ROOT/scripts/fetch_pdfium.sh")"
version="$(basename "$src_root")"
recipe=("$REPO_ROOT"/engine/pdfium/* "$REPO_ROOT"/engine/patches/*
        "$REPO_ROOT/scripts/build_engine.sh")
cmake_args=()
if [ "$platform" = windows ]; then
  deps="$("$REPO_ROOT/scripts/build_windows_deps.sh")"
  recipe+=("$REPO_ROOT/cmake/mingw-w64.cmake")
  cmake_args+=(-DCMAKE_TOOLCHAIN_FILE="$REPO_ROOT/cmake/mingw-w64.cmake"
               -DVORLAN_WINDOWS_DEPS="$deps")
fi
recipe_hash="$( (cat "${recipe[@]}"; echo "${deps:-}") | sha256sum | cut -c1-12)"
prefix="$VORLAN_CACHE/engine/$platform-$version-$recipe_hash"

if [ -f "$prefix/.complete" ]; then
  log "using cached $platform engine $prefix"
  emit "$prefix"
  exit 0
fi
rm -rf "$prefix"
mkdir -p "$prefix"

# Our patches (engine/patches, each saying what it mends) go onto a copy of
# the source, never onto the shared tree; the copy is also what our engine
# extensions compile against.
cp -a "$src_root" "$prefix/source"
src_root="$prefix/source"
for p in "$REPO_ROOT"/engine/patches/*.patch; do
  log "applying $(basename "$p")"
  patch -p1 --no-backup-if-mismatch -d "$src_root/third_party/pdfium" < "$p" >&2
done
# The compiler cache, with paths taken relative to the copy: a rebuild after
# a patch changes compiles only the files it touches.
if command -v ccache >/dev/null; then
  export CCACHE_DIR="$VORLAN_CACHE/ccache" CCACHE_BASEDIR="$prefix" CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
  cmake_args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

log "building the $platform engine into $prefix (jobs: $JOBS)"
cmake -S "$REPO_ROOT/engine/pdfium" -B "$prefix/build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DPDFIUM_CHROMIUM_ROOT="$src_root" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${cmake_args[@]}" >&2
cmake --build "$prefix/build" -j "$JOBS" >&2
cmake --install "$prefix/build" >&2
rm -rf "$prefix/build/CMakeFiles"
touch "$prefix/.complete"
emit "$prefix"
