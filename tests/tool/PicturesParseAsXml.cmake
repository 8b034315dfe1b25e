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
# A name and a comment with noncharacters (U+FFFE, U+FFFF, U+FDD0, U+10FFFF, U+1FFFE) and a C1
# control: characters that XML does not carry or discourages.
run(save 5 --name "non ￾ ￿ ﷐ 􏿿 end" --comment "🿾  next" --settings-dir ${WORK}/settings)
run(draw 5 --svg ${WORK}/noncharacters.svg --settings-dir ${WORK}/settings)
run(tour --settings-dir ${WORK}/tour)
foreach(picture ${WORK}/snap.svg ${WORK}/noncharacters.svg ${WORK}/tour/vok-snap-tour.svg)
  execute_process(COMMAND ${XMLLINT} --noout ${picture} RESULT_VARIABLE status
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${picture} does not parse as XML:\n${err}")
  endif()
endforeach()
message(STATUS "every picture parses as XML")
