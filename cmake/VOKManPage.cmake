# vok_add_man_page(TOOL SECTION COMPONENT SECTIONS): the manual page TOOL.SECTION, written at build
# time from the built tool's own --help texts (scripts/help-to-man.sh) followed by the roff of
# SECTIONS (what help cannot say: EXIT STATUS, ENVIRONMENT, FILES), compressed as Debian asks
# (TOOL.SECTION.gz, gzip -9n) and installed in COMPONENT. Native builds only, since the tool has
# to run, and none with sanitizers: the pages are for the packages, and a sanitizer's report
# (Open MPI's own allocations at vok-view-cluster's exit) would fail the build.
function(vok_add_man_page tool section component sections)
  if(CMAKE_CROSSCOMPILING OR NOT TARGET ${tool} OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    return()
  endif()
  find_program(VOK_GZIP gzip REQUIRED)
  set(script ${PROJECT_SOURCE_DIR}/scripts/help-to-man.sh)
  set(page ${PROJECT_BINARY_DIR}/man/${tool}.${section})
  add_custom_command(OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND sh ${script} $<TARGET_FILE:${tool}> ${tool} ${section}
            "${PROJECT_NAME} ${PROJECT_VERSION}" ${page} ${sections}
    COMMAND ${VOK_GZIP} -9nkf ${page}
    DEPENDS ${tool} ${script} ${sections}
    COMMENT "Writing the manual page ${tool}(${section}) from its --help"
    VERBATIM)
  add_custom_target(${tool}-man ALL DEPENDS ${page} ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()
