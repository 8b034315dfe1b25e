# Saves a snap, draws it, runs the tour, and has xmllint parse both pictures.
# -DTOOL=vok-snap -DEMULATOR=wine or empty -DXMLLINT=xmllint -DWORK=scratch directory
if(NOT XMLLINT)
  message(FATAL_ERROR "xmllint not found: install Debian's libxml2-utils")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run)
  execute_process(COMMAND ${EMULATOR} ${TOOL} ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vok-snap ${ARGN} failed (${status}):\n${out}\n${err}")
  endif()
endfunction()

run(save 4 --name "A <snap> & \"quotes\"" --comment "x < y" --settings-dir ${WORK}/settings)
run(draw 4 --svg ${WORK}/snap.svg --settings-dir ${WORK}/settings)
run(tour --settings-dir ${WORK}/tour)
foreach(picture ${WORK}/snap.svg ${WORK}/tour/vok-snap-tour.svg)
  execute_process(COMMAND ${XMLLINT} --noout ${picture} RESULT_VARIABLE status
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${picture} does not parse as XML:\n${err}")
  endif()
endforeach()
message(STATUS "both pictures parse as XML")
