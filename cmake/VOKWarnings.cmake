# The interface target vok_warnings: the warnings every target of the tree compiles with. Included
# by the top level and by each tool's CMakeLists.txt, so that a tool built on its own against an
# installed package compiles with the same ones; defined once per build.
include_guard(GLOBAL)
add_library(vok_warnings INTERFACE)
target_compile_options(vok_warnings INTERFACE -Wall -Wextra -Wpedantic)
