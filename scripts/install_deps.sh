#!/usr/bin/env bash
# Installs every Debian package the project needs: compilers and build tools,
# the engine's libraries, the test and benchmark frameworks, and the
# independent PDF readers the tests use as judges.
source "$(dirname "$0")/common.sh"

PACKAGES=(
  # build
  g++ cmake ninja-build ccache pkgconf xz-utils dpkg-dev git patch
  # Windows cross build and its test runner
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
  # engine
  libfreetype-dev libharfbuzz-dev libopenjp2-7-dev libjpeg62-turbo-dev
  zlib1g-dev libicu-dev libabsl-dev liblcms2-dev
  # library (libharfbuzz-subset0: the font subsetter, with libharfbuzz-dev's headers)
  libstb-dev libminizip-dev nettle-dev libharfbuzz-subset0 libpng-dev
  libdeflate-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev qpdf poppler-utils libxml2-utils
  libxml2-dev libreoffice-writer-nogui fonts-liberation2 fonts-dejavu-core
  # the Python package's tests (a virtual environment with pip)
  python3 python3-venv
  # a second reader of links, outlines and fields (merge, extract, split)
  python3-fitz
  # real fonts for text creation (CJK, Arabic, Devanagari)
  fonts-noto-cjk fonts-noto-core
  # producers of test documents made at test time: groff with Ghostscript
  # (groff-made manuals), Tesseract (an OCR'd scan), HarfBuzz's renderer
  # (shaped text to compare with)
  groff-base ghostscript tesseract-ocr tesseract-ocr-eng libharfbuzz-bin
  # forms other producers made (tests/abi/button_forms_test.cpp): the LaTeX
  # form-field manuals' check boxes and radio groups, and a check-box group
  # sharing one name written by ReportLab at test time
  texlive-latex-recommended-doc python3-reportlab
  # the converters ours is compared with (bench/)
  mupdf-tools
  # real documents for the conversion report (bench/real_documents.txt)
  quilt cvs bibtool blktrace coccinelle-doc gprolog-doc circuit-macros
  python-reportlab-doc pssh debdelta-doc tig preview-latex-style sagetex-doc
  tcl-doc tipa-doc libtasn1-doc shared-mime-info debian-reference-en
  developers-reference alqalam bibledit-data packaging-tutorial
  fonts-lxgw-wenkai-doc maint-guide-ja cups-filters gitmagic
  auto-multiple-choice-doc-pdf srf-doc
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  log "all packages present"
  exit 0
fi
log "installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
