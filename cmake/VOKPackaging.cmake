# The packages scripts/package.sh makes with CPack from a release build without tests, from the
# components of cmake/VOKInstall.cmake:
#   Linux: one Debian package per component, named as Debian names them: libvokhost1 and
#     libvokimmersivecamerabase1 (each library under its SONAME), libvokimmersivecamerabase-dev,
#     libvokimmersivecamerabase-doc (with VOK_BUILD_DOCS), vok-snap, vok-view (with
#     VOK_BUILD_VIEWER=ON: the set depends on the options, never on what the build host has).
#   Windows: one zip SDK holding every component (DLLs and the GCC runtime DLLs, stripped; import
#     libraries, headers, CMake package, vok-snap.exe, the notices, the documentation).
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The VOKImmersiveCameraBase authors")
if(NOT CPACK_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "VOKImmersiveCameraBase maintainers <maintainers@vokimmersivecamerabase.invalid>")
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
# CPack puts the package-wide summary before every component's description unless it is its own
# default; so it is that, and each description below begins with its own synopsis.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VOK_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE vokimmersivecamerabase)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Depends from the binaries (dpkg-shlibdeps); our own libraries are found in the build tree and
# named by hand below, since no installed package describes them yet.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)

set(CPACK_COMPONENTS_ALL HostRuntime Runtime Development Tool)
if(VOK_BUILD_DOCS)
  list(APPEND CPACK_COMPONENTS_ALL Documentation)
endif()
if(VOK_BUILD_VIEWER STREQUAL "ON")
  list(APPEND CPACK_COMPONENTS_ALL Viewer)
endif()
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${VOK_PACKAGE_${component}})
endforeach()

# Each description: the synopsis, then lines of at most 80 characters.
set(vok_about
  "Records an immersive snap of a head-tracked 3D viewer (head, screen and\nscale in the model) and restores it through one of three restore filters;\nten named snaps persist in a settings repository.")
set(CPACK_COMPONENT_HOSTRUNTIME_DESCRIPTION
  "host framework stand-ins for VOKImmersiveCameraBase\nMath value types, 4x4 matrices, the base object, strings, a settings repository\nkept in TOML files, and the viewer, viewpoint and tracking interfaces that\nVOKImmersiveCameraBase calls.\n.\nThis package holds the shared library libVOKHost.")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "immersive snaps for head-tracked 3D viewers\n${vok_about}\n.\nThis package holds the shared library libVOKImmersiveCameraBase.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "immersive snaps for head-tracked 3D viewers - development files\n${vok_about}\n.\nThis package holds the headers, the CMake package and the pkg-config files of\nVOKImmersiveCameraBase and VOKHost.")
set(CPACK_COMPONENT_DOCUMENTATION_DESCRIPTION
  "immersive snaps for head-tracked 3D viewers - documentation\n${vok_about}\n.\nThis package holds the API reference in HTML, the guide to integrating the\nlibrary and the guide to vok-snap with the schema of its JSON output.")
set(CPACK_COMPONENT_TOOL_DESCRIPTION
  "capture, store, restore and inspect immersive snaps\nvok-snap runs a snap from capture to restore (its tour), and lists, shows,\nsaves, restores, removes, exports, imports, draws and checks the snaps of the\nsettings repository, with JSON output for scripts.")
set(CPACK_COMPONENT_VIEWER_DESCRIPTION
  "head-tracked immersive viewer on OpenSceneGraph\nvok-view renders a scene for rooms of screens, mono or stereo, with the\noff-axis projection from each eye to each screen, driven by\nVOKImmersiveCameraBase; its headless restore proof checks every restore filter\nin pictures.")

set(CPACK_DEBIAN_HOSTRUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DOCUMENTATION_PACKAGE_SECTION doc)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_VIEWER_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_DOCUMENTATION_PACKAGE_ARCHITECTURE all)

# A package built against a library depends on its package at this version or later (shlibs);
# ldconfig runs once per dpkg run through its trigger, never from a maintainer script. CPack
# writes a postinst and a postrm calling ldconfig into every package whose files it gives to
# dpkg-shlibdeps, so the libraries' packages take their Depends from dpkg-shlibdeps run on each
# library when it is built, read back at packaging time (cmake/VOKPackagingDepends.cmake).
set(vok_at_least ">= ${CPACK_DEBIAN_PACKAGE_VERSION}")
set(vok_control ${PROJECT_BINARY_DIR}/packaging/control)
find_program(VOK_DPKG_SHLIBDEPS dpkg-shlibdeps)
foreach(pair IN ITEMS "VOKHost;HostRuntime" "VOKImmersiveCameraBase;Runtime")
  list(GET pair 0 target)
  list(GET pair 1 component)
  string(TOUPPER ${component} upper)
  file(WRITE ${vok_control}/${component}/shlibs
    "lib${target} ${PROJECT_VERSION_MAJOR} ${VOK_PACKAGE_${component}} (${vok_at_least})\n")
  file(WRITE ${vok_control}/${component}/triggers "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA
    ${vok_control}/${component}/shlibs ${vok_control}/${component}/triggers)
  set(CPACK_DEBIAN_${upper}_PACKAGE_SHLIBDEPS OFF)
  # Not in a sanitizer build, which is never packaged (its libraries need the sanitizers' runtime).
  if(VOK_DPKG_SHLIBDEPS AND VOK_LIBRARY_TYPE STREQUAL "SHARED"
     AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    # dpkg-shlibdeps reads debian/control of its working directory (an empty one of its own) and
    # looks at a binary inside a package's folder (one that holds DEBIAN/).
    set(work ${vok_control}/${component}/shlibdeps)
    file(WRITE ${work}/debian/control "")
    file(MAKE_DIRECTORY ${work}/debian/${VOK_PACKAGE_${component}}/DEBIAN)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}>
              ${work}/debian/${VOK_PACKAGE_${component}}/$<TARGET_FILE_NAME:${target}>
      COMMAND ${VOK_DPKG_SHLIBDEPS} -O --ignore-missing-info -l${PROJECT_BINARY_DIR}/lib
              debian/${VOK_PACKAGE_${component}}/$<TARGET_FILE_NAME:${target}>
              > ${vok_control}/${component}/depends
      WORKING_DIRECTORY ${work}
      VERBATIM)
  endif()
endforeach()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/packaging/VOKPackagingDepends.cmake)
configure_file(${PROJECT_SOURCE_DIR}/cmake/VOKPackagingDepends.cmake.in
  ${CPACK_PROJECT_CONFIG_FILE} @ONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${VOK_PACKAGE_HostRuntime} (${vok_at_least})")
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS
  "${VOK_PACKAGE_Runtime} (${vok_at_least}), ${VOK_PACKAGE_HostRuntime} (${vok_at_least})")
set(CPACK_DEBIAN_VIEWER_PACKAGE_DEPENDS ${CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS})
# The viewer's text face (Latin, Greek, Cyrillic and CJK in one font); it shows boxes without it.
set(CPACK_DEBIAN_VIEWER_PACKAGE_RECOMMENDS "fonts-wqy-zenhei")
# The development files belong to exactly this build of the libraries.
set(vok_exactly "= ${CPACK_DEBIAN_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
  "${VOK_PACKAGE_Runtime} (${vok_exactly}), ${VOK_PACKAGE_HostRuntime} (${vok_exactly})")
if(VOK_HEADERS_INCLUDE_TOMLPP)
  string(APPEND CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS ", libtomlplusplus-dev (>= 3.3)")
endif()
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DOCUMENTATION_PACKAGE_SHLIBDEPS OFF)
include(CPack)
