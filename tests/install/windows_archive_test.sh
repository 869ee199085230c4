#!/usr/bin/env bash
# The Windows release archive: written by scripts/package_windows.sh from the
# Windows build, it holds the stripped DLL with its debug information beside
# it, the import library, a .def naming exactly the header's functions, the
# header, the tool and the readme.
#   windows_archive_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1" source="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
archive="$("$source/scripts/package_windows.sh" "$build" "$scratch" 2>/dev/null)"
mkdir "$scratch/x"
(cd "$scratch/x" && cmake -E tar xf "$archive")
root="$(echo "$scratch"/x/vorlan-*-win64)"
for f in bin/vorlan.dll bin/vorlan.dll.debug bin/vorlan.exe lib/libvorlan.dll.a lib/vorlan.def \
         include/vorlan.h README.txt; do
  [ -s "$root/$f" ] || { echo "missing $f"; exit 1; }
done
objdump=x86_64-w64-mingw32-objdump
if "$objdump" -h "$root/bin/vorlan.dll" | grep -q '\.debug_info'; then
  echo "vorlan.dll still carries debug information"; exit 1
fi
"$objdump" -h "$root/bin/vorlan.dll" | grep -q '\.gnu_debuglink' || { echo "no debug link"; exit 1; }
"$objdump" -h "$root/bin/vorlan.dll.debug" | grep -q '\.debug_info' || { echo "no debug info"; exit 1; }
# The .def and the DLL's export table both name exactly the header's functions.
grep -oE 'VORLAN_API[^;(]*[ *][A-Za-z_][A-Za-z0-9_]*\(' "$source/include/vorlan.h" |
  sed -E 's/.*[ *]([A-Za-z_][A-Za-z0-9_]*)\($/\1/' | grep -v '^__' | sort > "$scratch/header"
awk 'NR > 1 {print $1}' "$root/lib/vorlan.def" | sort > "$scratch/def"
diff "$scratch/header" "$scratch/def"
"$objdump" -p "$root/bin/vorlan.dll" | awk '/\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
  on && /^[ \t]*\[/ {print $NF} on && /^$/ {on = 0}' | sort > "$scratch/dll"
diff "$scratch/header" "$scratch/dll"
echo "archive $(basename "$archive") holds $(wc -l < "$scratch/def") exports"
