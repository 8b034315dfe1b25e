# The zip SDK that scripts/package.sh makes with CPack from the Windows release build without
# tests: every component (DLLs and the GCC runtime DLLs, stripped; import libraries, headers,
# CMake package, vok-snap.exe, the Python module, the C example, the notices, the
# documentation). The Debian packages are made by debian/ (dpkg-buildpackage), not by CPack.
if(NOT WIN32)
  return()
endif()
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The VOKImmersiveCameraBase authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_SYSTEM_NAME win32)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
include(CPack)
