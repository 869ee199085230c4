# Shared settings of the build scripts; sourced, not run.
set -euo pipefail

REPO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Everything downloaded or built outside the clone lives here and is reused.
VORLAN_CACHE="${VORLAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlan}"
# The chromium source package whose third_party/pdfium we build. When this
# version is no longer in the archive, the newest of the bookworm suite is used.
PDFIUM_PIN_VERSION="150.0.7871.100-1~deb12u1"
PDFIUM_SUITE="bookworm"

JOBS="${JOBS:-$(nproc)}"

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi

log() { printf '[vorlan] %s\n' "$*" >&2; }

# The extracted chromium tree (holding third_party/pdfium) currently in the
# cache, newest first; empty when none.
cached_source_root() {
  local d
  for d in $(ls -d "$VORLAN_CACHE"/src/chromium-*/ 2>/dev/null | sort -V -r); do
    if [ -f "$d/.complete" ]; then
      echo "${d%/}"
      return 0
    fi
  done
}
