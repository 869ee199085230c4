#!/usr/bin/env bash
# Installs the build tree into a scratch prefix, then builds a C program
# outside the project against it twice, through pkg-config and through
# find_package(Vorlan), and runs both on the sample document; also runs the
# installed tool.
#   consumer_test.sh BUILD_DIR SOURCE_DIR C_COMPILER
set -euo pipefail
build="$1" source="$2" cc="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
sample="$scratch/sample.pdf"
"$build/tools/vorlan_make_sample" "$sample"
libdir="$(dirname "$(find "$prefix" -name 'libvorlan.so.0' | head -n1)")"

# The SONAME is the major version.
soname="$(objdump -p "$libdir/libvorlan.so.0" | awk '/SONAME/ {print $2}')"
[ "$soname" = libvorlan.so.0 ] || { echo "SONAME is '$soname'"; exit 1; }

export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Werror -o "$scratch/with_pkg_config" "$source/tests/install/consumer/consumer.c" \
  $(pkg-config --cflags --libs vorlan)
LD_LIBRARY_PATH="$libdir" "$scratch/with_pkg_config" "$sample" | tee "$scratch/pkg.out"

cmake -S "$source/tests/install/consumer" -B "$scratch/consumer" -G Ninja \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
"$scratch/consumer/consumer" "$sample" | tee "$scratch/cmake.out"  # RUNPATH from the imported target
cmp "$scratch/pkg.out" "$scratch/cmake.out"
grep -q '^pages [1-9]' "$scratch/pkg.out"

# The installed tool runs from the prefix alone.
"$prefix/bin/vorlan" info "$sample" >/dev/null
echo "installed tree works both ways"
