#!/usr/bin/env bash
# Installs the Python package (bindings/python) into a new virtual
# environment with pip, offline, and runs its tests there against the built
# library.
#   package_test.sh PYTHON SOURCE_DIR LIBRARY SAMPLE_WRITER TOOL
set -euo pipefail
python="$1" source="$2"
export VORLAN_LIBRARY="$3" VORLAN_SAMPLE_WRITER="$4" VORLAN_TOOL="$5"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$python" -m venv "$scratch/venv"
# The package builds with its own backend: nothing is downloaded.
PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 "$scratch/venv/bin/python" -m pip install \
  --quiet "$source/bindings/python"
cd "$scratch"  # the installed package, not the source tree, is imported
"$scratch/venv/bin/python" "$source/bindings/python/tests/test_vorlan.py" -v 2>&1
