# vok_add_man_page(TOOL SECTION): the manual page TOOL.SECTION, written at build time from the
# built tool's own --help texts (scripts/help-to-man.sh) and installed. Native builds only, since
# the tool has to run.
function(vok_add_man_page tool section)
  if(CMAKE_CROSSCOMPILING OR NOT TARGET ${tool})
    return()
  endif()
  set(script ${PROJECT_SOURCE_DIR}/scripts/help-to-man.sh)
  set(page ${PROJECT_BINARY_DIR}/man/${tool}.${section})
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND sh ${script} $<TARGET_FILE:${tool}> ${tool} ${section}
            "${PROJECT_NAME} ${PROJECT_VERSION}" ${page}
    DEPENDS ${tool} ${script}
    COMMENT "Writing the manual page ${tool}(${section}) from its --help"
    VERBATIM)
  add_custom_target(${tool}-man ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
