#!/usr/bin/env bash
# Checks vorlan.dll's tables: it exports exactly the functions of vorlan.h
# (no engine or FreeType symbol) and imports only Windows system DLLs (bcrypt.dll
# gives the random numbers of the security handlers).
set -euo pipefail
dll="$1" header="$2"
dump="$(x86_64-w64-mingw32-objdump -p "$dll")"

exported="$(echo "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/{t=1; next} t && /^\t\[/{print $NF} t && /^$/{t=0}' | sort)"
expected="$(grep -o 'VORLAN_API [^;(]*(' "$header" | sed -E 's/.*[ *]([A-Za-z_][A-Za-z0-9_]*)\($/\1/' | grep -v '^__' | sort)"
if [ "$exported" != "$expected" ]; then
  echo "export table differs from vorlan.h:"
  diff <(echo "$expected") <(echo "$exported") || true
  exit 1
fi
if echo "$exported" | grep -E '^(FPDF|FT_)'; then
  echo "engine symbols exported"
  exit 1
fi

imports="$(echo "$dump" | awk '/DLL Name:/{print tolower($3)}' | sort -u)"
allowed='^(kernel32|user32|gdi32|advapi32|bcrypt|dbghelp|msvcrt|ucrtbase|shell32|ole32|ws2_32|api-ms-win-[a-z0-9-]+)\.dll$'
bad="$(echo "$imports" | grep -Ev "$allowed" || true)"
if [ -n "$bad" ]; then
  echo "imports of non-system DLLs: $bad"
  exit 1
fi
echo "exports: $(echo "$exported" | wc -l) functions; imports: $(echo $imports)"
