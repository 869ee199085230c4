#!/usr/bin/env bash
# The fetch and build scripts hand their result (a path) to their callers on
# standard output, and everything else goes to standard error. Here apt,
# dpkg-query and cmake are stand-ins that print noise on standard output, as
# the real ones do (apt-get update, apt-get source, cmake's configure log);
# each script must still print exactly its path. The stand-ins also check
# where the mirror comes from (the machine's apt configuration, never a host
# written into the scripts) and that caches are reused only at the version
# they name.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

PIN="$(bash -c "source '$repo/scripts/common.sh'; echo \$PDFIUM_PIN_VERSION")"
export FAKE="$work" FAKE_ETC="$work/etc/apt"
bin="$work/bin"
mkdir -p "$bin" "$FAKE_ETC/sources.list.d"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# --- stand-ins ---------------------------------------------------------------
cat > "$bin/apt-config" <<'SH'
#!/usr/bin/env bash
[ "$1" = shell ] || exit 1
shift
while [ $# -ge 2 ]; do
  case "$2" in
    Dir::Etc::sourcelist/f) echo "$1='$FAKE_ETC/sources.list'" ;;
    Dir::Etc::sourceparts/d) echo "$1='$FAKE_ETC/sources.list.d/'" ;;
  esac
  shift 2
done
SH
cat > "$bin/apt-cache" <<'SH'
#!/usr/bin/env bash
# Sources are known only once a deb-src entry exists.
ls "$FAKE_ETC"/sources.list.d/*deb-src* >/dev/null 2>&1 || { echo "W: no source for $2" >&2; exit 0; }
# Real lists are long: a reader that stops early sees a broken pipe.
long_tail() { local i; for ((i = 0; i < 20000; i++)); do echo " 0123456789abcdef 1234 file-$i.tar.xz"; done; }
case "$1 $2" in
  "showsrc chromium") for v in $FAKE_CHROMIUM_VERSIONS; do printf 'Package: chromium\nVersion: %s\nFiles:\n' "$v"; long_tail; echo; done ;;
  "madison chromium") printf '%s\n' "$FAKE_MADISON" ;;
  showsrc\ *) printf 'Package: %s\nVersion: %s\nFiles:\n' "$2" "$(cat "$FAKE/srcver-$2")"; long_tail ;;
esac
SH
cat > "$bin/apt-get" <<'SH'
#!/usr/bin/env bash
echo "Hit:1 http://mirror.invalid/debian bookworm InRelease"
echo "Reading package lists... Done"
echo "apt-get $*" >> "$FAKE/calls"
case "$1" in
  update) ;;
  source)
    [ "$2" = --download-only ] && shift
    want="$2"; pkg="${want%%=*}"; ver="${want#*=}"
    if [ "$pkg" = chromium ]; then
      up="${ver%%-*}"
      cp "$FAKE/chromium.tar.xz" "chromium_$up.orig.tar.xz"
      echo "Fetched chromium_$up.orig.tar.xz"
    else
      mkdir -p "$pkg-${ver%%-*}/src" && touch "$pkg-${ver%%-*}/src/harfbuzz.cc"
      echo "dpkg-source: info: extracting $pkg in $pkg-${ver%%-*}"
    fi ;;
esac
SH
cat > "$bin/dpkg-query" <<'SH'
#!/usr/bin/env bash
dev="${@: -1}"
case "$dev" in
  libfreetype-dev) s=freetype ;; libjpeg62-turbo-dev) s=libjpeg-turbo ;;
  libopenjp2-7-dev) s=openjpeg2 ;; libharfbuzz-dev) s=harfbuzz ;; libabsl-dev) s=abseil ;;
  libicu-dev) s=icu ;; libminizip-dev) s=minizip ;; *) exit 1 ;;
esac
printf '%s=%s' "$s" "$(cat "$FAKE/installed-$s")"
SH
cat > "$bin/cmake" <<'SH'
#!/usr/bin/env bash
echo "-- The C compiler identification is GNU 12.2.0"
echo "-- Configuring done"
echo "cmake $*" >> "$FAKE/calls"
SH
# The engine patches go onto a copy of the stand-in tree, which holds none of
# the files they change: patch reports each file, as the real one does.
cat > "$bin/patch" <<'SH'
#!/usr/bin/env bash
grep '^+++ ' | sed 's/^+++ b\//patching file /'
echo "patch $*" >> "$FAKE/calls"
SH
printf '#!/bin/sh\nexit 0\n' > "$bin/x86_64-w64-mingw32-ar"
printf '#!/bin/sh\nexec "$@"\n' > "$bin/sudo"
chmod +x "$bin"/*
export PATH="$bin:$PATH"

# A chromium source tarball holding just the paths the fetch extracts.
make_tarball() {
  local top="$work/tar/chromium-$1"
  rm -rf "$work/tar"
  mkdir -p "$top/third_party/pdfium" "$top/build" "$top/third_party/fast_float/src/include"
  echo "pdfium $1" > "$top/third_party/pdfium/README"
  touch "$top/build/build_config.h" "$top/build/buildflag.h" "$top/third_party/fast_float/src/include/ff.h"
  tar -C "$work/tar" -cJf "$work/chromium.tar.xz" "chromium-$1"
}

# Runs a script with a fresh cache unless told otherwise; its standard output
# goes to $work/out, standard error to $work/err.
run() { "$@" > "$work/out" 2> "$work/err"; }
expect_only_line() {
  local what="$1" expected="$2"
  if [ "$(cat "$work/out")" = "$expected" ]; then
    pass "$what prints only $expected"
  else
    fail "$what printed on standard output:"; sed 's/^/    | /' "$work/out"
  fi
}

mirror_sources() {
  rm -f "$FAKE_ETC"/sources.list.d/* "$FAKE_ETC/sources.list"
  cat > "$FAKE_ETC/sources.list.d/debian.sources" <<SRC
Types: deb
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://other.example/unrelated
Suites: nodistro
Components: main
SRC
}
mirror_list() {
  rm -f "$FAKE_ETC"/sources.list.d/* "$FAKE_ETC/sources.list"
  cat > "$FAKE_ETC/sources.list" <<SRC
# a one-line configuration
deb [arch=amd64 signed-by=/etc/keys/deb.gpg] http://list.example/debian bookworm main
deb http://list.example/debian-security bookworm-security main
SRC
}

# --- the chromium source: pinned version, deb822 mirror ----------------------
export VORLAN_CACHE="$work/cache" FAKE_CHROMIUM_VERSIONS="$PIN" FAKE_MADISON=""
make_tarball "${PIN%%-*}"
mirror_sources
: > "$work/calls"
if run "$repo/scripts/fetch_pdfium.sh"; then
  expect_only_line "fetch_pdfium.sh (first run, deb-src added)" "$VORLAN_CACHE/src/chromium_$PIN"
else
  fail "fetch_pdfium.sh failed:"; cat "$work/err"
fi
srclist="$(cat "$FAKE_ETC"/sources.list.d/*deb-src* 2>/dev/null || true)"
if grep -q '^deb-src .*http://mirror.example/debian bookworm main contrib' <<<"$srclist" &&
   grep -q 'bookworm-updates' <<<"$srclist" && ! grep -q 'other.example' <<<"$srclist" &&
   ! grep -q 'debian.org' <<<"$srclist"; then
  pass "deb-src entries come from the configured deb822 mirror"
else
  fail "deb-src entries written:"; echo "$srclist"
fi
grep -q "apt-get source --download-only chromium=$PIN" "$work/calls" && ! grep -q "is gone" "$work/err" &&
  pass "the pinned version was fetched" || fail "the pinned version was not fetched"
: > "$work/calls"
run "$repo/scripts/fetch_pdfium.sh" || fail "fetch_pdfium.sh (cached) failed"
expect_only_line "fetch_pdfium.sh (cached)" "$VORLAN_CACHE/src/chromium_$PIN"
[ ! -s "$work/calls" ] && pass "the cached pin needs no apt call" || fail "apt called with the pin cached"

# --- the engine build's value path ------------------------------------------
if run "$repo/scripts/build_engine.sh"; then
  out="$(cat "$work/out")"
  if [ "$(wc -l < "$work/out")" -eq 1 ] && [[ "$out" == "$VORLAN_CACHE/engine/linux-chromium_$PIN-"* ]] && [ -f "$out/.complete" ]; then
    pass "build_engine.sh prints only its prefix"
  else
    fail "build_engine.sh printed:"; sed 's/^/    | /' "$work/out"
  fi
else
  fail "build_engine.sh failed:"; cat "$work/err"
fi
if run "$repo/scripts/build.sh" default; then
  expect_only_line "build.sh default" "$repo/build/default"
else
  fail "build.sh failed:"; cat "$work/err"
fi

# --- the pin has left the archive: the suite's newest, one-line mirror -------
export VORLAN_CACHE="$work/cache2" FAKE_CHROMIUM_VERSIONS="151.0.1-1~deb12u1 152.0.2-1~deb12u1"
export FAKE_MADISON=" chromium | 151.0.1-1~deb12u1 | http://list.example/debian bookworm/main Sources
 chromium | 152.0.2-1~deb12u1 | http://list.example/debian-security bookworm-security/main Sources"
mirror_list
# A complete extraction of another version must not stand in for it.
mkdir -p "$VORLAN_CACHE/src/chromium_149.0.1-1"
echo "149.0.1-1" > "$VORLAN_CACHE/src/chromium_149.0.1-1/.complete"
make_tarball 151.0.1
: > "$work/calls"
if run "$repo/scripts/fetch_pdfium.sh"; then
  expect_only_line "fetch_pdfium.sh (pin gone)" "$VORLAN_CACHE/src/chromium_151.0.1-1~deb12u1"
else
  fail "fetch_pdfium.sh (pin gone) failed:"; cat "$work/err"
fi
grep -q "chromium=151.0.1-1~deb12u1" "$work/calls" &&
  pass "the newest of the suite itself was fetched" || fail "the fallback fetched: $(cat "$work/calls")"
srclist="$(cat "$FAKE_ETC"/sources.list.d/*deb-src* 2>/dev/null || true)"
if grep -q '^deb-src \[signed-by=/etc/keys/deb.gpg\] http://list.example/debian bookworm main' <<<"$srclist" &&
   grep -q 'http://list.example/debian-security bookworm-security main' <<<"$srclist"; then
  pass "deb-src entries come from the configured one-line mirror"
else
  fail "deb-src entries written:"; echo "$srclist"
fi

# --- no mirror configured: a clear stop --------------------------------------
export VORLAN_CACHE="$work/cache3"
rm -f "$FAKE_ETC"/sources.list.d/* "$FAKE_ETC/sources.list"
if run "$repo/scripts/fetch_pdfium.sh"; then
  fail "fetch_pdfium.sh succeeded without any mirror"
elif grep -q "no apt source for bookworm is configured" "$work/err" && [ ! -s "$work/out" ]; then
  pass "without a mirror the fetch stops with a clear message"
else
  fail "without a mirror:"; cat "$work/err"
fi

# --- Windows libraries: values and version-keyed caches ----------------------
export VORLAN_CACHE="$work/cache4"
mirror_sources
for s in freetype libjpeg-turbo openjpeg2 harfbuzz abseil icu minizip; do
  echo "1.0-1" > "$FAKE/installed-$s"; echo "1.0-1" > "$FAKE/srcver-$s"
done
# An installed freetype older than the archive's source.
echo "2.0-1" > "$FAKE/installed-freetype"; echo "2.0-2" > "$FAKE/srcver-freetype"
# A cached freetype source at another version must not be taken.
mkdir -p "$VORLAN_CACHE/windows/src/freetype_1.9-1"
echo "1.9-1" > "$VORLAN_CACHE/windows/src/freetype_1.9-1/.complete"
: > "$work/calls"
if run "$repo/scripts/build_windows_deps.sh"; then
  prefix="$(cat "$work/out")"
  if [ "$(wc -l < "$work/out")" -eq 1 ] && [[ "$prefix" == "$VORLAN_CACHE/windows/deps-"* ]] && [ -f "$prefix/.complete" ]; then
    pass "build_windows_deps.sh prints only its prefix"
  else
    fail "build_windows_deps.sh printed:"; sed 's/^/    | /' "$work/out"
  fi
  grep -q "freetype=2.0-2" "$prefix/versions" && grep -q "icu=1.0-1" "$prefix/versions" &&
    pass "the Windows cache names the source versions built" || fail "versions: $(cat "$prefix/versions")"
  grep -q "apt-get source freetype=2.0-2" "$work/calls" && ! grep -q "of icu 1.0-1 is no longer" "$work/err" &&
    pass "the offered freetype source was fetched, not the cached other version" ||
    fail "freetype fetch: $(grep freetype "$work/calls")"
else
  fail "build_windows_deps.sh failed:"; cat "$work/err"
fi
: > "$work/calls"
run "$repo/scripts/build_windows_deps.sh" || fail "build_windows_deps.sh (cached) failed"
expect_only_line "build_windows_deps.sh (cached)" "$prefix"
! grep -q "apt-get source" "$work/calls" && pass "cached libraries are reused" || fail "sources fetched again"
# A new installed version is a new key.
echo "1.1-1" > "$FAKE/installed-icu"; echo "1.1-1" > "$FAKE/srcver-icu"
run "$repo/scripts/build_windows_deps.sh" || fail "build_windows_deps.sh (new ICU) failed"
[ "$(cat "$work/out")" != "$prefix" ] && pass "another ICU version builds another cache" ||
  fail "another ICU version reused $prefix"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all script checks passed"
