# What both the engine build and the code compiled against PDFium's internal
# headers must agree on: the feature defines (they change class layouts), the
# system libraries, and the include roots.
set(PDFIUM_DEFINES
  PDF_USE_AGG FPDF_IMPLEMENTATION DEFINE_PS_TABLES_DATA USE_SYSTEM_LIBJPEG
  USE_SYSTEM_ZLIB USE_SYSTEM_LIBOPENJPEG2 USE_SYSTEM_ICUUC USE_SYSTEM_LCMS2)

set(PDFIUM_PKG_MODULES
  freetype2 harfbuzz harfbuzz-subset libopenjp2 libjpeg zlib icu-uc lcms2
  absl_flat_hash_set absl_inlined_vector)

# PDFium names abseil as third_party/abseil-cpp/absl/...; a directory with a
# link onto the system's headers makes those includes resolve.
function(pdfium_include_shim out_dir)
  set(_shim "${CMAKE_BINARY_DIR}/pdfium_shim")
  file(MAKE_DIRECTORY "${_shim}/third_party/abseil-cpp")
  if(NOT EXISTS "${_shim}/third_party/abseil-cpp/absl")
    file(CREATE_LINK /usr/include/absl "${_shim}/third_party/abseil-cpp/absl" SYMBOLIC)
  endif()
  set(${out_dir} "${_shim}" PARENT_SCOPE)
endfunction()

# Include roots for sources that use PDFium's internal headers.
function(pdfium_internal_includes chromium_root out_var)
  pdfium_include_shim(_shim)
  set(${out_var}
    "${chromium_root}/third_party/pdfium" "${chromium_root}" "${_shim}"
    PARENT_SCOPE)
endfunction()
