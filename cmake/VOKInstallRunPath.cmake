# Installed programs and libraries find the project's libraries through a RUNPATH relative to
# their own place ($ORIGIN), so an installed tree runs from any working directory and wherever
# it is put (a --prefix, a package, a copied folder). The build tree keeps its own RUNPATH. A
# project that includes this one and sets CMAKE_INSTALL_RPATH keeps its own choice.
if(NOT WIN32 AND NOT APPLE AND NOT DEFINED CMAKE_INSTALL_RPATH)
  file(RELATIVE_PATH vok_bin_to_lib /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
  # Programs, from bin/.
  set(CMAKE_INSTALL_RPATH "$ORIGIN/${vok_bin_to_lib}")
  set(VOK_LIBRARY_INSTALL_RPATH "$ORIGIN")
endif()

# vok_library_runpath(TARGET...): installed libraries find their neighbours in their own folder.
function(vok_library_runpath)
  if(DEFINED VOK_LIBRARY_INSTALL_RPATH)
    set_target_properties(${ARGN} PROPERTIES INSTALL_RPATH "${VOK_LIBRARY_INSTALL_RPATH}")
  endif()
endfunction()
