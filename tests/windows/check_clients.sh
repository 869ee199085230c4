#!/usr/bin/env bash
# Checks that the given executables are clients of vorlan.dll: each imports
# it, and none holds the engine or the library's internals itself (the
# tests' own vorlan::testing code and the PDF builder are theirs).
set -euo pipefail
status=0
for exe in "$@"; do
  name="$(basename "$exe")"
  imports="$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/{print tolower($3)}')"
  if ! grep -qx 'vorlan\.dll' <<<"$imports"; then
    echo "$name does not import vorlan.dll"
    status=1
  fi
  inside="$(x86_64-w64-mingw32-nm -C --defined-only "$exe" | cut -d' ' -f3- |
            grep -E '^(FPDF|FORM_|CPDF|CFX|fxcrt::|pdfium::|FT_)|vorlan::' |
            grep -vE 'vorlan::(testing|pdf_builder)::' | head -5 || true)"
  if [ -n "$inside" ]; then
    echo "$name defines engine or library symbols, for example:"
    echo "$inside"
    status=1
  fi
done
[ $status -eq 0 ] && echo "clients of vorlan.dll: $(for e in "$@"; do basename "$e"; done | tr '\n' ' ')"
exit $status
