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
die() { printf '[vorlan] error: %s\n' "$*" >&2; exit 1; }

# A script whose standard output is a value (a path) calls this first. From
# then on everything it and its commands print (apt, tar, cmake, patch) goes
# to standard error, and only `emit` writes to standard output.
value_script() { exec {VORLAN_VALUE_FD}>&1 1>&2; }
emit() { printf '%s\n' "$1" >&"$VORLAN_VALUE_FD"; }

# --- apt's configuration ----------------------------------------------------
# The machine's source lists, as apt itself locates them.
apt_source_files() {
  local APT_SOURCELIST="" APT_SOURCEPARTS=""
  eval "$(apt-config shell APT_SOURCELIST Dir::Etc::sourcelist/f APT_SOURCEPARTS Dir::Etc::sourceparts/d)"
  [ -n "$APT_SOURCELIST" ] && [ -f "$APT_SOURCELIST" ] && echo "$APT_SOURCELIST"
  if [ -n "$APT_SOURCEPARTS" ] && [ -d "$APT_SOURCEPARTS" ]; then
    find "$APT_SOURCEPARTS" -maxdepth 1 -type f \( -name '*.list' -o -name '*.sources' \) | sort
  fi
  return 0
}

apt_source_parts_dir() {
  local APT_SOURCEPARTS=""
  eval "$(apt-config shell APT_SOURCEPARTS Dir::Etc::sourceparts/d)"
  echo "${APT_SOURCEPARTS%/}"
}

# A "deb-src" twin, as a one-line entry, of each configured binary ("deb")
# entry of the suite family $PDFIUM_SUITE (bookworm, bookworm-updates,
# bookworm-security, ...): "deb-src [signed-by=KEYRING] URI SUITE COMPONENTS",
# from both the one-line (.list) and the deb822 (.sources) formats.
deb_src_twins() {
  local f
  for f in $(apt_source_files); do
    case "$f" in
      *.sources)
        awk -v family="$PDFIUM_SUITE" '
          function flush(   i, j, nu, ns, u, s) {
            if (types ~ /(^| )deb( |$)/ && enabled != "no") {
              nu = split(uris, u, " "); ns = split(suites, s, " ")
              for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++)
                if (s[j] == family || index(s[j], family "-") == 1)
                  print "deb-src" (signed != "" ? " [signed-by=" signed "]" : ""), u[i], s[j], comps
            }
            types = uris = suites = comps = signed = enabled = ""
          }
          /^[ \t]*#/ { next }
          /^[ \t]*$/ { flush(); next }
          {
            key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
            if (key == "types") types = $0
            else if (key == "uris") uris = $0
            else if (key == "suites") suites = $0
            else if (key == "components") comps = $0
            else if (key == "signed-by") signed = $0
            else if (key == "enabled") enabled = tolower($0)
          }
          END { flush() }' "$f" ;;
      *)
        awk -v family="$PDFIUM_SUITE" '
          $1 != "deb" { next }
          {
            i = 2; signed = ""
            if ($i ~ /^\[/) {
              while (i <= NF) {
                if ($i ~ /signed-by=/) { signed = $i; sub(/.*signed-by=/, "", signed); sub(/\]$/, "", signed) }
                if ($i ~ /\]$/) { i++; break }
                i++
              }
            }
            uri = $i; suite = $(i + 1); comps = ""
            for (k = i + 2; k <= NF; k++) comps = comps (comps == "" ? "" : " ") $k
            if (suite == family || index(suite, family "-") == 1)
              print "deb-src" (signed != "" ? " [signed-by=" signed "]" : ""), uri, suite, comps
          }' "$f" ;;
    esac
  done
}

# Makes sure `apt-get source` can find the source of $1: when apt knows no
# source for it, adds "deb-src" twins of the machine's own bookworm entries
# (same mirrors, suites and components) and updates the package lists. Stops
# when the machine configures no bookworm mirror at all.
ensure_deb_src() {
  local package="$1"
  if [ -n "$(apt-cache showsrc "$package" 2>/dev/null | head -n1)" ]; then return 0; fi
  local twins
  twins="$(deb_src_twins)"
  if [ -z "$twins" ]; then
    die "no apt source for $PDFIUM_SUITE is configured on this machine (checked $(apt_source_files | tr '\n' ' ')); add the Debian mirror you use to apt's sources and run again"
  fi
  local list
  list="$(apt_source_parts_dir)/vorlan-deb-src.list"
  log "enabling deb-src entries (from the machine's own mirrors) in $list"
  printf '%s\n' "$twins" | $SUDO tee "$list" >/dev/null
  $SUDO apt-get update -q >&2
  if [ -z "$(apt-cache showsrc "$package" 2>/dev/null | head -n1)" ]; then
    die "the configured mirrors offer no source package '$package' (deb-src entries in $list)"
  fi
}

# Whether DIR holds a complete unpacked or built tree of exactly VERSION
# (its .complete file names the version); prints DIR when it does.
complete_at() {
  [ -f "$1/.complete" ] && [ "$(cat "$1/.complete")" = "$2" ] && echo "$1"
  return 0
}

# Debian's source packages, unpacked for the Windows cross builds.
windows_srcroot="$VORLAN_CACHE/windows/src"

# An unpacked source of exactly this version, or nothing.
cached_source() { complete_at "$windows_srcroot/${1}_$2" "$2"; }

# The source version to build for an installed -dev package: its own when
# that source is cached or offered by apt, else (an installed package older
# than what the archive still holds) the newest source apt offers.
resolve_version() {
  local pkg="$1" version="$2" newest
  if [ -n "$(cached_source "$pkg" "$version")" ]; then echo "$version"; return; fi
  ensure_deb_src "$pkg"
  if grep -qx "Version: $version" <<<"$(apt-cache showsrc "$pkg")"; then echo "$version"; return; fi
  newest="$(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2}' | sort -V | tail -n1)"
  [ -n "$newest" ] || die "no source of $pkg is offered by the configured mirrors"
  log "source of $pkg $version is no longer offered; building $newest"
  echo "$newest"
}

# Unpacks a source package at exactly the version given (PKG=VERSION, with
# Debian's patches) and prints its directory.
fetch_source() {
  local pkg="${1%%=*}" version="${1#*=}" dir staging
  dir="$(cached_source "$pkg" "$version")"
  if [ -n "$dir" ]; then
    echo "$dir"
    return
  fi
  ensure_deb_src "$pkg"
  mkdir -p "$windows_srcroot"
  dir="$windows_srcroot/${pkg}_$version"
  staging="$windows_srcroot/.staging.$$"
  rm -rf "$dir" "$staging"
  mkdir -p "$staging"
  (cd "$staging" && apt-get source "$pkg=$version") >&2
  mv "$(find "$staging" -mindepth 1 -maxdepth 1 -type d | head -n1)" "$dir"
  rm -rf "$staging"
  echo "$version" > "$dir/.complete"
  echo "$dir"
}
