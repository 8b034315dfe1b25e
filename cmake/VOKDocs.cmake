# The API reference: `docs` runs Doxygen (Debian's doxygen) over the public headers (include/,
# host/ but host/detail, the generated version header) into <build>/docs/html. Every public
# member must be documented: a warning fails the target. With VOK_BUILD_DOCS it is part of the
# default build (and installed, cmake/VOKInstall.cmake), and doxygen is required.
if(VOK_BUILD_DOCS)
  find_package(Doxygen REQUIRED)
  set(vok_docs_all ALL)
else()
  find_package(Doxygen)
  set(vok_docs_all)
endif()
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${PROJECT_BINARY_DIR}/docs/Doxyfile @ONLY)
if(DOXYGEN_FOUND)
  add_custom_target(docs ${vok_docs_all}
    COMMAND Doxygen::doxygen ${PROJECT_BINARY_DIR}/docs/Doxyfile
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/docs
    COMMENT "API reference: ${PROJECT_BINARY_DIR}/docs/html/index.html"
    VERBATIM)
else()
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "docs: doxygen not found (Debian package doxygen)"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
