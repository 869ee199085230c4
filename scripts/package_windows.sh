#!/usr/bin/env bash
# Writes the Windows release archive, vorlan-<version>-win64.zip: vorlan.dll
# stripped (its debug information beside it in vorlan.dll.debug, linked by a
# debug link), the import library libvorlan.dll.a and vorlan.def, the header,
# vorlan.exe and a short readme. Prints the archive's path.
#   scripts/package_windows.sh [BUILD_DIR [OUT_DIR]]
# Without BUILD_DIR the Windows build is made first (scripts/build.sh windows);
# OUT_DIR defaults to $REPO_ROOT/dist.
source "$(dirname "$0")/common.sh"
value_script

build="${1:-}"
[ -n "$build" ] || build="$("$REPO_ROOT/scripts/build.sh" windows)"
out="${2:-$REPO_ROOT/dist}"
for f in vorlan.dll libvorlan.dll.a vorlan.def tools/vorlan.exe; do
  [ -f "$build/$f" ] || die "$build/$f is missing: build the Windows variant first"
done
version="$(sed -n 's/^project(vorlan VERSION \([0-9.]*\).*/\1/p' "$REPO_ROOT/CMakeLists.txt")"
[ -n "$version" ] || die "no version in CMakeLists.txt"
name="vorlan-$version-win64"

staging="$(mktemp -d)"
trap 'rm -rf "$staging"' EXIT
root="$staging/$name"
mkdir -p "$root/bin" "$root/lib" "$root/include"
objcopy=x86_64-w64-mingw32-objcopy
cp "$build/vorlan.dll" "$root/bin/vorlan.dll"
"$objcopy" --only-keep-debug "$root/bin/vorlan.dll" "$root/bin/vorlan.dll.debug"
"$objcopy" --strip-debug "$root/bin/vorlan.dll"
(cd "$root/bin" && "$objcopy" --add-gnu-debuglink=vorlan.dll.debug vorlan.dll)
cp "$build/tools/vorlan.exe" "$root/bin/"
x86_64-w64-mingw32-strip --strip-debug "$root/bin/vorlan.exe"
cp "$build/libvorlan.dll.a" "$build/vorlan.def" "$root/lib/"
cp "$REPO_ROOT/include/vorlan.h" "$root/include/"
cat > "$root/README.txt" <<README
Vorlan $version for 64-bit Windows

bin/vorlan.dll        the library (needs only Windows system DLLs)
bin/vorlan.dll.debug  its debug information (found by debuggers through the
                      DLL's debug link)
bin/vorlan.exe        the command-line tool (vorlan --help)
include/vorlan.h      the C header: every export, its failure result and
                      who frees what
lib/libvorlan.dll.a   import library for MinGW (-lvorlan)
lib/vorlan.def        the exports, for MSVC: lib /def:vorlan.def /machine:x64
                      /out:vorlan.lib

Call InitLibrary() once before anything else. Paths are UTF-8.
README
sed -i 's/$/\r/' "$root/README.txt"

mkdir -p "$out"
archive="$(cd "$out" && pwd)/$name.zip"
rm -f "$archive"
(cd "$staging" && cmake -E tar cf "$archive" --format=zip "$name")
log "wrote $archive"
emit "$archive"
