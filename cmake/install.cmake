# What `cmake --install` puts under the prefix: the header, the shared
# library (libvorlan.so.<version> with the SONAME libvorlan.so.<major>; on
# Windows vorlan.dll with its import library), vorlan.pc for pkg-config,
# VorlanConfig.cmake with the imported target Vorlan::vorlan, and the tool.
include(CMakePackageConfigHelpers)

set_target_properties(vorlan PROPERTIES VERSION ${PROJECT_VERSION}
                                        SOVERSION ${PROJECT_VERSION_MAJOR})
install(TARGETS vorlan EXPORT VorlanTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/vorlan.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The installed tool finds the library beside it, in the prefix.
if(NOT WIN32)
  file(RELATIVE_PATH VORLAN_TOOL_TO_LIB "/prefix/${CMAKE_INSTALL_BINDIR}"
       "/prefix/${CMAKE_INSTALL_LIBDIR}")
  set_target_properties(vorlan_tool PROPERTIES INSTALL_RPATH "$ORIGIN/${VORLAN_TOOL_TO_LIB}")
endif()
install(TARGETS vorlan_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(VORLAN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vorlan)
install(EXPORT VorlanTargets NAMESPACE Vorlan:: DESTINATION ${VORLAN_CMAKE_DIR})
configure_package_config_file(cmake/VorlanConfig.cmake.in
  "${CMAKE_BINARY_DIR}/VorlanConfig.cmake" INSTALL_DESTINATION ${VORLAN_CMAKE_DIR})
write_basic_package_version_file("${CMAKE_BINARY_DIR}/VorlanConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/VorlanConfig.cmake"
              "${CMAKE_BINARY_DIR}/VorlanConfigVersion.cmake"
        DESTINATION ${VORLAN_CMAKE_DIR})

# vorlan.pc finds the prefix from where it lies (pkg-config's pcfiledir), so
# the installed tree can be moved.
file(RELATIVE_PATH VORLAN_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" VORLAN_PC_TO_PREFIX "${VORLAN_PC_TO_PREFIX}")
configure_file(cmake/vorlan.pc.in "${CMAKE_BINARY_DIR}/vorlan.pc" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/vorlan.pc" DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
