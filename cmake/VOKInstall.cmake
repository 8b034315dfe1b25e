# The install rules, each in a component (debian/*.install packages them on Linux, CPack the
# zip SDK on Windows, cmake/VOKPackaging.cmake):
#   HostRuntime    libVOKHost.so.N (VOKHost.dll and the GCC runtime DLLs on Windows)
#   Runtime        libVOKImmersiveCameraBase.so.N (VOKImmersiveCameraBase.dll)
#   Development    headers, the .so links, import or static libraries, CMake package, pkg-config
#   Tool           vok-snap and its manual page (its install rule is in tools/vok-snap)
#   Viewer         vok-view and its manual page (tools/vok-view)
#   Documentation  the API reference (VOK_BUILD_DOCS), the integration guide, the tool's guide
#   Python         the ctypes module vok_immersive (python/)
include(${PROJECT_SOURCE_DIR}/cmake/VOKPkgConfig.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/VOKManPage.cmake)

# The libraries: the runtime file in its library's component; the .so link, import library and
# static library in Development.
vok_library_runpath(VOKHost VOKImmersiveCameraBase)
foreach(pair IN ITEMS "VOKHost;HostRuntime" "VOKImmersiveCameraBase;Runtime")
  list(GET pair 0 target)
  list(GET pair 1 component)
  install(TARGETS ${target} EXPORT VOKImmersiveCameraBaseTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${component}
      NAMELINK_COMPONENT Development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
endforeach()
if(MINGW)
  # Installed stripped: CPack strips only our own targets, and the compiler's libstdc++-6.dll
  # carries its debug information (21.5 MB, 3.9 MB stripped).
  set(stripped_dir ${PROJECT_BINARY_DIR}/runtime-dlls)
  file(MAKE_DIRECTORY ${stripped_dir})
  set(stripped)
  foreach(dll IN LISTS VOK_MINGW_RUNTIME_DLLS)
    get_filename_component(name ${dll} NAME)
    execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${stripped_dir}/${name} ${dll}
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${CMAKE_STRIP} could not strip ${dll}")
    endif()
    list(APPEND stripped ${stripped_dir}/${name})
  endforeach()
  install(FILES ${stripped} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT HostRuntime)
endif()

# Development.
install(DIRECTORY host/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/VOKHost COMPONENT Development
  FILES_MATCHING PATTERN "*.h" PATTERN detail EXCLUDE PATTERN toml EXCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/export/VOKHostExport.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/VOKHost COMPONENT Development)
install(DIRECTORY include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/VOKImmersiveCameraBase
  COMPONENT Development FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp")
if(VOK_MSVC_IMPORT_LIBRARY)
  # The C interface's import library for Microsoft-format linkers (see CMakeLists.txt).
  install(FILES ${VOK_MSVC_IMPORT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
endif()
install(FILES ${PROJECT_BINARY_DIR}/export/VOKImmersiveCameraBaseExport.h
  ${PROJECT_BINARY_DIR}/export/VOKImmersiveCameraBaseVersion.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/VOKImmersiveCameraBase COMPONENT Development)
set(VOK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VOKImmersiveCameraBase)
vok_install_pkg_config(VOKHost
  "Host framework stand-ins for VOKImmersiveCameraBase: math, matrices, base object, string, settings repository, viewer")
vok_install_pkg_config(VOKImmersiveCameraBase "${PROJECT_DESCRIPTION}" REQUIRES VOKHost)
install(EXPORT VOKImmersiveCameraBaseTargets NAMESPACE VOK:: DESTINATION ${VOK_CMAKE_DIR}
  COMPONENT Development)
configure_package_config_file(cmake/VOKImmersiveCameraBaseConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VOKImmersiveCameraBaseConfig.cmake INSTALL_DESTINATION ${VOK_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VOKImmersiveCameraBaseConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VOKImmersiveCameraBaseConfig.cmake
  ${PROJECT_BINARY_DIR}/VOKImmersiveCameraBaseConfigVersion.cmake DESTINATION ${VOK_CMAKE_DIR}
  COMPONENT Development)
# Nothing installed includes toml++: it is compiled into VOKHost, never part of its interface.
file(GLOB vok_installed_host_headers ${PROJECT_SOURCE_DIR}/host/*.h)
foreach(header IN LISTS vok_installed_host_headers)
  file(STRINGS ${header} includes REGEX "^#include [<\"]toml\\+\\+/")
  if(includes)
    message(FATAL_ERROR "${header} is installed and includes toml++: move it out of host/ (to host/toml or host/detail)")
  endif()
endforeach()

# The manual pages, from the programs' own --help and the sections their help cannot give.
vok_add_man_page(vok-snap 1 Tool ${PROJECT_SOURCE_DIR}/docs/man/vok-snap.sections.1)
vok_add_man_page(vok-view 1 Viewer ${PROJECT_SOURCE_DIR}/docs/man/vok-view.sections.1)
vok_add_man_page(vok-view-cluster 1 vok-view-cluster
  ${PROJECT_SOURCE_DIR}/docs/man/vok-view-cluster.sections.1)

# Documentation: the reference, the guide to integrating the library, the tool's guide (its
# commands and the schema of its --json output).
if(WIN32)
  set(VOK_REFERENCE_DIR docs)
else()
  set(VOK_REFERENCE_DIR ${CMAKE_INSTALL_DOCDIR})
endif()
if(VOK_BUILD_DOCS)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/docs/html DESTINATION ${VOK_REFERENCE_DIR}
    COMPONENT Documentation)
endif()
install(FILES docs/integrating.md docs/cluster.md DESTINATION ${VOK_REFERENCE_DIR}
  COMPONENT Documentation)
install(FILES tools/vok-snap/README.md DESTINATION ${VOK_REFERENCE_DIR} COMPONENT Documentation
  RENAME vok-snap.md)

# Licence, notices and changelogs.
if(WIN32)
  # The SDK: beside its folders, with the notices of everything it ships in licenses/.
  install(FILES LICENSE CHANGELOG.md DESTINATION . COMPONENT HostRuntime)
  install(FILES cmake/i686-w64-mingw32.cmake DESTINATION toolchain COMPONENT Development)
  install(FILES docs/windows-sdk-README.md DESTINATION . RENAME README.md COMPONENT Development)
  # The C example, to build with any compiler against the C interface.
  install(FILES examples/c-consumer/CMakeLists.txt examples/c-consumer/main.c
    DESTINATION examples/c-consumer COMPONENT Development)
  include(${PROJECT_SOURCE_DIR}/cmake/VOKWindowsNotices.cmake)
else()
  # The Debian packages (debian/) carry the copyright file, the changelogs and the lintian
  # overrides; a plain install writes none of them. debian/changelog names this version.
  file(STRINGS debian/changelog top LIMIT_COUNT 1)
  if(NOT top MATCHES "^vokimmersivecamerabase \\(${PROJECT_VERSION}-[0-9]+\\) ")
    message(FATAL_ERROR "debian/changelog begins \"${top}\": give it an entry for "
                        "${PROJECT_VERSION}-1 (project version ${PROJECT_VERSION})")
  endif()
  install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Development)
endif()

# The Python module (ctypes over the C interface): in the zip SDK's python/ folder, and on Linux
# where the system's Python 3 finds modules of every version (Debian's dist-packages).
if(WIN32)
  set(vok_python_dir python)
else()
  set(vok_python_dir lib/python3/dist-packages)
endif()
set(VOK_INSTALL_PYTHONDIR ${vok_python_dir} CACHE STRING "Where the Python module is installed")
install(FILES python/vok_immersive.py DESTINATION ${VOK_INSTALL_PYTHONDIR} COMPONENT Python)
