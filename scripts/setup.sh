#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and runs the library's main job on the
# built-in sample: installs the packages, fetches and builds the engine (once;
# cached in $VORLAN_CACHE), builds the library and the vorlan tool for Linux
# and vorlan.dll for Windows, writes the sample document and runs the tool on
# it.
source "$(dirname "$0")/common.sh"

"$REPO_ROOT/scripts/install_deps.sh"
build_dir="$("$REPO_ROOT/scripts/build.sh" default)"
windows_dir="$("$REPO_ROOT/scripts/build.sh" windows)"

mkdir -p "$REPO_ROOT/samples"
sample="$REPO_ROOT/samples/sample.pdf"
"$build_dir/tools/vorlan_make_sample" "$sample"
log "library: $build_dir/libvorlan.so and $windows_dir/vorlan.dll"
log "running: vorlan info samples/sample.pdf"
"$build_dir/tools/vorlan" info "$sample"
log "running: vorlan to-docx samples/sample.pdf samples/sample.docx"
"$build_dir/tools/vorlan" to-docx "$sample" "$REPO_ROOT/samples/sample.docx"
log "running: vorlan render samples/sample.pdf --page 1 --dpi 96 -o samples/sample-page1.png"
"$build_dir/tools/vorlan" render "$sample" --page 1 --dpi 96 -o "$REPO_ROOT/samples/sample-page1.png"
