# vok_install_pkg_config(TARGET DESCRIPTION [REQUIRES MODULE...]): a pkg-config file TARGET.pc for
# one of the libraries, installed beside it. The library's headers are under
# <includedir>/TARGET. The paths are relative to the file itself (${pcfiledir}), so the file is
# right wherever the tree is installed (a --prefix given at install time, an unzipped SDK), unless
# VOK_PKGCONFIG_RELOCATABLE is OFF: then they are the configured absolute paths, as a system
# package states them. Libs.private names what a static link adds (the C++ runtime, libm), so
# that `pkg-config --static` links a C program too. For a static build the file also defines
# what the headers need to know it.
option(VOK_PKGCONFIG_RELOCATABLE "pkg-config files with paths relative to their own place" ON)
function(vok_install_pkg_config target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "REQUIRES")
  set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  if(NOT VOK_PKGCONFIG_RELOCATABLE OR IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR}
     OR IS_ABSOLUTE ${CMAKE_INSTALL_INCLUDEDIR})
    set(vok_pc_prefix ${CMAKE_INSTALL_PREFIX})
    set(vok_pc_libdir ${CMAKE_INSTALL_FULL_LIBDIR})
    set(vok_pc_includedir ${CMAKE_INSTALL_FULL_INCLUDEDIR})
  else()
    file(RELATIVE_PATH up /prefix/${pcdir} /prefix)
    string(REGEX REPLACE "/$" "" up "${up}")
    set(vok_pc_prefix "\${pcfiledir}/${up}")
    set(vok_pc_libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
    set(vok_pc_includedir "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
  endif()
  set(vok_pc_name ${target})
  # A static library's callers see its export macros empty, as the CMake package's targets say.
  set(vok_pc_cflags)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    string(TOUPPER ${target} upper)
    set(vok_pc_cflags " -D${upper}_STATIC_DEFINE")
  endif()
  set(vok_pc_description ${description})
  if(arg_REQUIRES)
    list(JOIN arg_REQUIRES " " vok_pc_requires)
    set(vok_pc_requires "\nRequires: ${vok_pc_requires}")
  endif()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VOKPkgConfig.pc.in
    ${PROJECT_BINARY_DIR}/pkgconfig/${target}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${target}.pc DESTINATION ${pcdir}
    COMPONENT Development)
endfunction()
