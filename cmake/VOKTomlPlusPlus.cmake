# toml++ (Debian's libtomlplusplus-dev), found through its own CMake package and used header-only,
# so that the Windows build needs no prebuilt copy of it. Defines the interface target vok_tomlpp
# and VOK_TOMLPP_INCLUDE, the directory that holds toml++/.
#
# host/toml/VOKToml.h mends two faults of toml++ 3.3.0 that let a damaged file stop the process or make
# behaviour undefined. Any toml++ from 3.3 on is accepted once a configure-time check against the
# one found shows that the mends still hold (or that the release fixed the faults):
# cmake/VOKTomlPlusPlusCheck.cpp, built with assertions on and unreachable points trapping,
# parses texts that reach both faults.
#
# Included by the top level and by each tool's CMakeLists.txt (a tool built on its own against an
# installed package runs the same check); set up once per build. The tree's files are found from
# this module's own place, so that the paths hold whichever project includes it.
include_guard(GLOBAL)
set(VOK_TOMLPP_MINIMUM_VERSION 3.3)
get_filename_component(vok_tomlpp_tree ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

# The package is the build machine's. In a cross build it is looked for outside the target root,
# in the build machine's multiarch folders too, and its pointer size is not compared with the
# target's: only its headers are used, and they are the same for every architecture.
set(vok_build_machine_cmake_dirs)
set(vok_sizeof_void_p ${CMAKE_SIZEOF_VOID_P})
if(CMAKE_CROSSCOMPILING)
  file(GLOB vok_build_machine_cmake_dirs LIST_DIRECTORIES true /usr/lib/*-linux-gnu/cmake)
  unset(CMAKE_SIZEOF_VOID_P)
endif()
find_package(tomlplusplus ${VOK_TOMLPP_MINIMUM_VERSION} CONFIG REQUIRED NO_CMAKE_FIND_ROOT_PATH
  PATHS ${vok_build_machine_cmake_dirs})
set(CMAKE_SIZEOF_VOID_P ${vok_sizeof_void_p})
# The package's target stands for the compiled library (libtomlplusplus.so, TOML_HEADER_ONLY=0);
# only its include directory is taken.
get_target_property(VOK_TOMLPP_INCLUDE tomlplusplus::tomlplusplus INTERFACE_INCLUDE_DIRECTORIES)
list(GET VOK_TOMLPP_INCLUDE 0 VOK_TOMLPP_INCLUDE)
if(NOT EXISTS ${VOK_TOMLPP_INCLUDE}/toml++/toml.h)
  message(FATAL_ERROR "toml++ package ${tomlplusplus_DIR} names no toml++/toml.h under "
                      "${VOK_TOMLPP_INCLUDE}")
endif()

add_library(vok_tomlpp INTERFACE)
# host/toml/VOKToml.h, the one way in: for the tree's own targets only, never installed (nothing
# that is installed includes toml++).
target_include_directories(vok_tomlpp INTERFACE $<BUILD_INTERFACE:${vok_tomlpp_tree}/host/toml>)
if(CMAKE_CROSSCOMPILING)
  # Expose only toml++ itself to the cross compiler, never the rest of the build machine's headers.
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/third_party)
  file(CREATE_LINK ${VOK_TOMLPP_INCLUDE}/toml++ ${PROJECT_BINARY_DIR}/third_party/toml++ SYMBOLIC)
  target_include_directories(vok_tomlpp SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/third_party)
elseif(NOT VOK_TOMLPP_INCLUDE STREQUAL "/usr/include")
  target_include_directories(vok_tomlpp SYSTEM INTERFACE ${VOK_TOMLPP_INCLUDE})
endif()
# A parse error is a value and never an exception; floats go through <charconv> (toml++'s
# default with GCC is a stream), so that a float's text reads back correctly rounded everywhere.
target_compile_definitions(vok_tomlpp INTERFACE TOML_EXCEPTIONS=0 TOML_HEADER_ONLY=1
  TOML_FLOAT_CHARCONV=1)

# The check of the mends, once per toml++ found (its result is cached under its version and
# place). A cross build checks that the mended header compiles; the same headers are run-checked
# by the native build.
string(MAKE_C_IDENTIFIER "${tomlplusplus_VERSION}_${VOK_TOMLPP_INCLUDE}" vok_tomlpp_key)
set(vok_tomlpp_result VOK_TOMLPP_MENDS_HOLD_${vok_tomlpp_key})
if(NOT DEFINED ${vok_tomlpp_result})
  set(vok_check_dir ${PROJECT_BINARY_DIR}/CMakeFiles/VOKTomlPlusPlusCheck)
  set(vok_check_definitions -DTOML_EXCEPTIONS=0 -DTOML_HEADER_ONLY=1 -DTOML_FLOAT_CHARCONV=1 -UNDEBUG)
  set(vok_check_includes ${vok_tomlpp_tree}/host/toml)
  if(CMAKE_CROSSCOMPILING)
    list(APPEND vok_check_includes ${PROJECT_BINARY_DIR}/third_party)
  else()
    list(APPEND vok_check_includes ${VOK_TOMLPP_INCLUDE})
  endif()
  set(vok_check_flags)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(vok_check_flags -fsanitize=unreachable -fsanitize-undefined-trap-on-error)
  endif()
  if(CMAKE_CROSSCOMPILING)
    try_compile(vok_compiled ${vok_check_dir}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/VOKTomlPlusPlusCheck.cpp
      CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${vok_check_includes}"
      COMPILE_DEFINITIONS ${vok_check_definitions} ${vok_check_flags}
      CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON
      OUTPUT_VARIABLE vok_check_output)
    set(vok_ran 0)
  else()
    try_run(vok_ran vok_compiled ${vok_check_dir} ${CMAKE_CURRENT_LIST_DIR}/VOKTomlPlusPlusCheck.cpp
      CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${vok_check_includes}"
      COMPILE_DEFINITIONS ${vok_check_definitions} ${vok_check_flags}
      LINK_OPTIONS ${vok_check_flags}
      CXX_STANDARD 17 CXX_STANDARD_REQUIRED ON
      COMPILE_OUTPUT_VARIABLE vok_check_output RUN_OUTPUT_VARIABLE vok_run_output)
  endif()
  if(NOT vok_compiled)
    message(FATAL_ERROR "toml++ ${tomlplusplus_VERSION} (${tomlplusplus_DIR}): host/toml/VOKToml.h does "
      "not compile against it (cmake/VOKTomlPlusPlusCheck.cpp); its mends name "
      "toml++/impl/preprocessor.h, toml++/impl/unicode_autogenerated.h and the macros TOML_ASSERT, "
      "TOML_ASSUME, TOML_ASSERT_ASSUME and TOML_UNREACHABLE. Compiler output:\n${vok_check_output}")
  endif()
  if(NOT vok_ran EQUAL 0)
    message(FATAL_ERROR "toml++ ${tomlplusplus_VERSION} (${tomlplusplus_DIR}): the mends of "
      "host/toml/VOKToml.h do not hold against it. cmake/VOKTomlPlusPlusCheck.cpp, which parses damaged "
      "texts with assertions on and unreachable points trapping, ended with ${vok_ran}: "
      "${vok_run_output}. The mends: (1) TOML_ASSERT, TOML_ASSUME and TOML_ASSERT_ASSUME are "
      "made no-ops, since a table header such as \"[(\" breaks a parser invariant; (2) TOML_UNREACHABLE answers "
      "\"not whitespace\" in toml++/impl/unicode_autogenerated.h, for code points such as U+00E9 "
      "where whitespace may stand. Mend host/toml/VOKToml.h for this release.")
  endif()
  set(${vok_tomlpp_result} ON CACHE INTERNAL "host/toml/VOKToml.h's mends hold against this toml++")
  message(STATUS "toml++ ${tomlplusplus_VERSION}: the mends of host/toml/VOKToml.h hold")
endif()
