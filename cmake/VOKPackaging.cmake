# The packages scripts/package.sh makes with CPack from a build without tests: a .deb on Linux
# (libraries, headers, CMake package, pkg-config files, vok-snap and its manual page, vok-view
# when OpenSceneGraph is found), a zip SDK
# for 32-bit Windows (DLLs, import libraries, headers, CMake package, vok-snap.exe, the runtime
# DLLs, the MinGW toolchain file and a README).
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The VOKImmersiveCameraBase authors")
if(NOT CPACK_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "VOKImmersiveCameraBase maintainers <maintainers@vokimmersivecamerabase.invalid>")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
  "A C++17 library that records an immersive snap of a head-tracked 3D viewer (head, screen and scale in the model) and restores it through one of three restore filters; ten named snaps persist in a settings repository. With its host framework stand-ins (VOKHost), the command-line tool vok-snap and the viewer vok-view.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

# Licence, changelog and README: beside the SDK's folders on Windows, in the documentation folder
# elsewhere.
if(WIN32)
  set(vok_doc_dir .)
else()
  set(vok_doc_dir ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES LICENSE CHANGELOG.md DESTINATION ${vok_doc_dir})

if(WIN32)
  # The toolchain file a MinGW consumer configures with, and the SDK's own README.
  install(FILES cmake/i686-w64-mingw32.cmake DESTINATION toolchain)
  install(FILES docs/windows-sdk-README.md DESTINATION . RENAME README.md)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
else()
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(CPACK_DEBIAN_PACKAGE_NAME vokimmersivecamerabase)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
  # Depends worked out from the binaries by dpkg-shlibdeps; a shlibs file for packages built
  # against this one.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
endif()
include(CPack)
