#!/usr/bin/env bash
# Installs what is missing, builds, and runs the test suite twice: a normal
# build, and our code under AddressSanitizer + UndefinedBehaviorSanitizer.
# A third run under ThreadSanitizer covers the threaded tests. Then the Windows
# build's tests run under Wine, and the two platforms' results are compared.
source "$(dirname "$0")/common.sh"

"$REPO_ROOT/scripts/install_deps.sh"

run_ctest() {
  local dir="$1"; shift
  ctest --test-dir "$dir" --output-on-failure --timeout 600 -j "$JOBS" "$@"
}

log "tests: normal build"
dir="$("$REPO_ROOT/scripts/build.sh" default)"
run_ctest "$dir"

log "tests: AddressSanitizer + UndefinedBehaviorSanitizer"
dir="$("$REPO_ROOT/scripts/build.sh" asan)"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  run_ctest "$dir"

log "tests: ThreadSanitizer"
dir="$("$REPO_ROOT/scripts/build.sh" tsan)"
TSAN_OPTIONS="halt_on_error=1" run_ctest "$dir"
log "tests: Windows build under Wine"
linux_dir="$REPO_ROOT/build/default"
dir="$("$REPO_ROOT/scripts/build.sh" windows)"
export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Create the prefix once, before parallel tests would race to create it.
wineboot -i >/dev/null 2>&1 || true
wineserver -w
run_ctest "$dir"
"$REPO_ROOT/scripts/cross_check.sh" "$linux_dir" "$dir"
log "all tests passed"
