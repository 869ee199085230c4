#!/usr/bin/env bash
# Configures and builds the library, tool, tests and benchmarks.
#   scripts/build.sh [default|asan|tsan]
# asan: our code with AddressSanitizer and UndefinedBehaviorSanitizer;
# tsan: our code with ThreadSanitizer. The engine is never instrumented.
source "$(dirname "$0")/common.sh"

variant="${1:-default}"
case "$variant" in
  default) sanitize="" ;;
  asan) sanitize="address" ;;
  tsan) sanitize="thread" ;;
  *) echo "unknown build variant '$variant'" >&2; exit 2 ;;
esac

engine="$("$REPO_ROOT/scripts/build_engine.sh")"
build_dir="$REPO_ROOT/build/$variant"
cmake -S "$REPO_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORLAN_ENGINE_DIR="$engine" -DVORLAN_SANITIZE="$sanitize" >&2
cmake --build "$build_dir" -j "$JOBS" >&2
echo "$build_dir"
