# Run after the Windows DLL is linked: from the full export list the linker wrote (DEF), keeps the
# C interface and the marker, the functions any compiler can call, writes them to C_DEF and makes
# an import library in the Microsoft format (LIB) with DLLTOOL, for MSVC and lld-link. The
# C++ exports stay out: their names and runtime belong to GCC.
#   cmake -DDEF=... -DC_DEF=... -DLIB=... -DDLL_NAME=... -DDLLTOOL=... -P VOKMsvcImportLibrary.cmake
file(STRINGS "${DEF}" lines)
set(names)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*((VOKC_|TALVERIN_)[A-Za-z0-9_]+)")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT names MATCHES "VOKC_GetInstance")
  message(FATAL_ERROR "${DEF} lists no C interface")
endif()
list(SORT names)
list(JOIN names "\n" body)
file(WRITE "${C_DEF}" "LIBRARY ${DLL_NAME}\nEXPORTS\n${body}\n")
execute_process(COMMAND "${DLLTOOL}" -m i386 -d "${C_DEF}" -D "${DLL_NAME}" -l "${LIB}"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${DLLTOOL} could not make ${LIB}")
endif()
