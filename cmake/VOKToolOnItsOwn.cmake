# A tool built on its own against an installed package (tools/vok-snap, tools/vok-view), included
# right after its project(): C++17 as the tree builds it, the install folders, and the package.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
include(GNUInstallDirs)
find_package(VOKImmersiveCameraBase 1 CONFIG REQUIRED)
