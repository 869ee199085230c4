# What both the engine build and the code compiled against PDFium's internal
# headers must agree on: the feature defines (they change class layouts), the
# system libraries, and the include roots.
set(PDFIUM_DEFINES
  PDF_USE_AGG FPDF_IMPLEMENTATION DEFINE_PS_TABLES_DATA USE_SYSTEM_LIBJPEG
  USE_SYSTEM_ZLIB USE_SYSTEM_LIBOPENJPEG2 USE_SYSTEM_ICUUC)
if(WIN32)
  # lcms is PDFium's bundled copy; the other libraries are static archives.
  list(APPEND PDFIUM_DEFINES WIN32_LEAN_AND_MEAN UNICODE _UNICODE OPJ_STATIC U_STATIC_IMPLEMENTATION)
else()
  list(APPEND PDFIUM_DEFINES USE_SYSTEM_LCMS2)
endif()

set(PDFIUM_PKG_MODULES
  freetype2 harfbuzz harfbuzz-subset libopenjp2 libjpeg zlib icu-uc lcms2
  absl_flat_hash_set absl_inlined_vector)

# An interface target carrying the engine's system libraries: Debian's
# through pkg-config on Linux; on Windows the static archives cross-built into
# VORLAN_WINDOWS_DEPS (scripts/build_windows_deps.sh), zlib from mingw's root.
function(pdfium_dependency_target out_name)
  if(TARGET pdfium_system_deps)
    set(${out_name} pdfium_system_deps PARENT_SCOPE)
    return()
  endif()
  if(WIN32)
    if(NOT VORLAN_WINDOWS_DEPS)
      message(FATAL_ERROR "VORLAN_WINDOWS_DEPS is not set; run scripts/build_windows_deps.sh")
    endif()
    set(_d "${VORLAN_WINDOWS_DEPS}")
    add_library(pdfium_system_deps INTERFACE IMPORTED GLOBAL)
    target_include_directories(pdfium_system_deps INTERFACE
      "${_d}/include" "${_d}/include/freetype2" "${_d}/include/openjpeg-2.5"
      "${_d}/include/harfbuzz")
    file(GLOB _absl "${_d}/lib/libabsl_*.a")
    target_link_libraries(pdfium_system_deps INTERFACE
      "${_d}/lib/libfreetype.a" "${_d}/lib/libharfbuzz-subset.a" "${_d}/lib/libharfbuzz.a"
      "${_d}/lib/libopenjp2.a" "${_d}/lib/libjpeg.a" "${_d}/lib/libicuuc.a"
      "${_d}/lib/libicudata.a" /usr/x86_64-w64-mingw32/lib/libz.a
      -Wl,--start-group ${_absl} -Wl,--end-group
      dbghelp advapi32 gdi32 user32)
  else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(ENGINE_DEPS REQUIRED IMPORTED_TARGET GLOBAL ${PDFIUM_PKG_MODULES})
    add_library(pdfium_system_deps INTERFACE IMPORTED GLOBAL)
    target_link_libraries(pdfium_system_deps INTERFACE PkgConfig::ENGINE_DEPS)
  endif()
  set(${out_name} pdfium_system_deps PARENT_SCOPE)
endfunction()

# PDFium names abseil as third_party/abseil-cpp/absl/...; a directory with a
# link onto the system's headers makes those includes resolve.
function(pdfium_include_shim out_dir)
  set(_shim "${CMAKE_BINARY_DIR}/pdfium_shim")
  file(MAKE_DIRECTORY "${_shim}/third_party/abseil-cpp")
  if(WIN32)
    set(_absl "${VORLAN_WINDOWS_DEPS}/include/absl")
  else()
    set(_absl /usr/include/absl)
  endif()
  if(NOT EXISTS "${_shim}/third_party/abseil-cpp/absl")
    file(CREATE_LINK "${_absl}" "${_shim}/third_party/abseil-cpp/absl" SYMBOLIC)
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
