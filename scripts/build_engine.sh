#!/usr/bin/env bash
# Builds the PDFium static library with our CMake into the cache, keyed by the
# PDFium source and the hash of our build description. Prints the install
# directory; a second run with the same key reuses it.
source "$(dirname "$0")/common.sh"

src_root="$("$REPO_ROOT/scripts/fetch_pdfium.sh")"
version="$(basename "$src_root")"
recipe_hash="$(cat "$REPO_ROOT"/engine/pdfium/* "$REPO_ROOT/scripts/build_engine.sh" | sha256sum | cut -c1-12)"
prefix="$VORLAN_CACHE/engine/$version-$recipe_hash"

if [ -f "$prefix/.complete" ]; then
  log "using cached engine $prefix"
  echo "$prefix"
  exit 0
fi

log "building the engine into $prefix (jobs: $JOBS)"
rm -rf "$prefix"
cmake -S "$REPO_ROOT/engine/pdfium" -B "$prefix/build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DPDFIUM_CHROMIUM_ROOT="$src_root" \
  -DCMAKE_INSTALL_PREFIX="$prefix" >&2
cmake --build "$prefix/build" -j "$JOBS" >&2
cmake --install "$prefix/build" >&2
rm -rf "$prefix/build/CMakeFiles"
touch "$prefix/.complete"
echo "$prefix"
