#!/usr/bin/env bash
# Cross-builds the engine's libraries for 64-bit Windows from Debian's source
# packages, at the versions the Linux build uses (those of the installed -dev
# packages), as static archives into the cache. zlib comes from Debian's
# libz-mingw-w64-dev and lcms from PDFium's bundled copy. Prints the prefix,
# whose name is keyed by the source versions it was built from.
source "$(dirname "$0")/common.sh"
value_script

# -dev package whose source package (and version) to cross-build, and how.
DEPS=(libfreetype-dev libjpeg62-turbo-dev libopenjp2-7-dev libharfbuzz-dev libabsl-dev libicu-dev
      libminizip-dev)

versions=""
for dev in "${DEPS[@]}"; do
  installed="$(dpkg-query -W -f='${source:Package}=${source:Version}' "$dev")"
  pkg="${installed%%=*}"
  versions+="$pkg=$(resolve_version "$pkg" "${installed#*=}") "
done
key="$(echo "$versions" | cat - "$REPO_ROOT/scripts/build_windows_deps.sh" \
  "$REPO_ROOT/cmake/mingw-w64.cmake" "$REPO_ROOT"/engine/windows/*/CMakeLists.txt |
  sha256sum | cut -c1-12)"
prefix="$VORLAN_CACHE/windows/deps-$key"
if [ -f "$prefix/.complete" ]; then
  log "using cached Windows libraries $prefix"
  emit "$prefix"
  exit 0
fi

toolchain="$REPO_ROOT/cmake/mingw-w64.cmake"
rm -rf "$prefix"
mkdir -p "$prefix"
echo "$versions" > "$prefix/versions"

cmake_dep() {
  local name="$1" src="$2"; shift 2
  log "cross-building $name"
  cmake -S "$src" -B "$prefix/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$prefix/build/$name" -j "$JOBS" >&2
  cmake --install "$prefix/build/$name" >&2
}

for wanted in $versions; do
  pkg="${wanted%%=*}"
  src="$(fetch_source "$wanted")"
  case "$pkg" in
    freetype)
      # With mingw's zlib rather than the copy FreeType would compile in, so
      # the engine links one zlib.
      cmake_dep freetype "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    libjpeg-turbo)
      cmake_dep libjpeg-turbo "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF ;;
    openjpeg2)
      cmake_dep openjpeg "$src" -DBUILD_CODEC=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_TESTING=OFF ;;
    harfbuzz)
      cmake_dep harfbuzz "$src" -DHB_BUILD_SUBSET=ON -DHB_HAVE_FREETYPE=OFF -DHB_BUILD_TESTS=OFF
      # HarfBuzz's CMake compiles the main library as one amalgamated source
      # that also includes a few files the subset library compiles again; in
      # static archives those would be defined twice. Drop the subset copies.
      dupes=()
      for obj in $(x86_64-w64-mingw32-ar t "$prefix/lib/libharfbuzz-subset.a"); do
        grep -q "#include \"${obj%.obj}\"" "$src/src/harfbuzz.cc" && dupes+=("$obj")
      done
      if [ ${#dupes[@]} -gt 0 ]; then
        log "removing from libharfbuzz-subset.a (in the amalgam): ${dupes[*]}"
        x86_64-w64-mingw32-ar d "$prefix/lib/libharfbuzz-subset.a" "${dupes[@]}"
      fi ;;
    abseil)
      cmake_dep abseil "$src" -DCMAKE_CXX_STANDARD=20 -DABSL_PROPAGATE_CXX_STD=ON \
        -DBUILD_TESTING=OFF -DABSL_BUILD_TESTING=OFF ;;
    icu)
      cmake_dep icu "$REPO_ROOT/engine/windows/icu" -DICU_SOURCE="$src/source" ;;
    minizip)
      cmake_dep minizip "$REPO_ROOT/engine/windows/minizip" -DMINIZIP_SOURCE="$src" ;;
    *) echo "no cross build for $pkg" >&2; exit 1 ;;
  esac
done
rm -rf "$prefix/build"
touch "$prefix/.complete"
emit "$prefix"
