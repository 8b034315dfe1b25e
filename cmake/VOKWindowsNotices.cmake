# The zip SDK's licenses/ folder: the notice of everything third-party it ships, taken from the
# build machine's Debian packages that the shipped code was compiled from, so that each notice
# is that of the version used. toml++ is compiled into VOKHost.dll, CLI11 and nlohmann/json into
# vok-snap.exe; the GCC runtime DLLs (GPL 3 with the GCC Runtime Library Exception) and
# winpthreads ship beside them.
set(vok_notices
  "toml++.txt=/usr/share/doc/libtomlplusplus-dev/copyright"
  "CLI11.txt=/usr/share/doc/libcli11-dev/copyright"
  "nlohmann_json.txt=/usr/share/doc/nlohmann-json3-dev/copyright"
  "gcc-runtime.txt=/usr/share/doc/gcc-mingw-w64-base/copyright"
  "GPL-3.txt=/usr/share/common-licenses/GPL-3")
if(VOK_MINGW_RUNTIME_DLLS MATCHES "libwinpthread")
  list(APPEND vok_notices "winpthreads.txt=/usr/share/doc/mingw-w64-i686-dev/copyright")
endif()
foreach(notice IN LISTS vok_notices)
  string(REGEX REPLACE "=.*" "" name "${notice}")
  string(REGEX REPLACE "^[^=]*=" "" from "${notice}")
  if(NOT EXISTS ${from})
    message(FATAL_ERROR "The SDK ships ${name}, taken from ${from}, which is missing")
  endif()
  install(FILES ${from} DESTINATION licenses RENAME ${name} COMPONENT HostRuntime)
endforeach()
