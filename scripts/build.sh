#!/usr/bin/env bash
# Configures and builds the library, tool, tests and benchmarks.
#   scripts/build.sh [default|asan|tsan|windows]
# asan: our code with AddressSanitizer and UndefinedBehaviorSanitizer;
# tsan: our code with ThreadSanitizer. The engine is never instrumented.
# windows: vorlan.dll, the tool and the tests cross-built with mingw-w64.
source "$(dirname "$0")/common.sh"
value_script

variant="${1:-default}"
case "$variant" in
  default) sanitize="" ;;
  asan) sanitize="address" ;;
  tsan) sanitize="thread" ;;
  windows) sanitize="" ;;
  *) log "unknown build variant '$variant'"; exit 2 ;;
esac

extra=()
# The sanitizer builds exist to run the tests; no benchmark is run from them.
case "$variant" in asan|tsan) extra+=(-DVORLAN_BUILD_BENCH=OFF) ;; esac
if [ "$variant" = windows ]; then
  engine="$("$REPO_ROOT/scripts/build_engine.sh" --windows)"
  extra+=(-DCMAKE_TOOLCHAIN_FILE="$REPO_ROOT/cmake/mingw-w64.cmake"
          -DVORLAN_WINDOWS_DEPS="$("$REPO_ROOT/scripts/build_windows_deps.sh")"
          -DVORLAN_WINDOWS_NETTLE="$("$REPO_ROOT/scripts/build_windows_nettle.sh")"
          -DVORLAN_WINDOWS_PNG="$("$REPO_ROOT/scripts/build_windows_png.sh")"
          -DVORLAN_WINDOWS_DEFLATE="$("$REPO_ROOT/scripts/build_windows_deflate.sh")")
else
  engine="$("$REPO_ROOT/scripts/build_engine.sh")"
fi
# A compiler cache in $VORLAN_CACHE: a new clone of the same sources (CI's
# clean clones) compiles only what changed. Paths are taken relative to the
# clone, so clones in other directories share the entries.
if command -v ccache >/dev/null; then
  export CCACHE_DIR="$VORLAN_CACHE/ccache" CCACHE_BASEDIR="$REPO_ROOT" CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
  extra+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
build_dir="$REPO_ROOT/build/$variant"
cmake -S "$REPO_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORLAN_ENGINE_DIR="$engine" -DVORLAN_SANITIZE="$sanitize" "${extra[@]}" >&2
cmake --build "$build_dir" -j "$JOBS" >&2
emit "$build_dir"
