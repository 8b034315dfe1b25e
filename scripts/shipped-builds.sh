# Sourced by package.sh and abi.sh: the builds that are packaged and whose ABI is recorded.
# Release builds without tests or fuzz targets, so that no test hook is exported; the Linux one
# installs under /usr (multiarch library folder) and keeps debug information for abidw (CPack
# strips the packaged files). VOK_JOBS sets the parallel jobs (all cores by default).
VOK_SHIPPED_LINUX=build/shipped-linux
VOK_SHIPPED_WINDOWS=build/shipped-windows-i686
VOK_PACKAGING_PACKAGES=(dpkg-dev file doxygen abigail-tools binutils-mingw-w64-i686 pkg-config)

vok_build_shipped_linux() {
    cmake -S . -B "$VOK_SHIPPED_LINUX" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g \
        -DCMAKE_INSTALL_PREFIX=/usr -DVOK_BUILD_TESTS=OFF -DVOK_BUILD_TOOLS=ON >/dev/null
    cmake --build "$VOK_SHIPPED_LINUX" -j "${VOK_JOBS:-$(nproc)}" >/dev/null
}

vok_build_shipped_windows() {
    cmake -S . -B "$VOK_SHIPPED_WINDOWS" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/i686-w64-mingw32.cmake" \
        -DVOK_BUILD_TESTS=OFF -DVOK_BUILD_TOOLS=ON >/dev/null
    cmake --build "$VOK_SHIPPED_WINDOWS" -j "${VOK_JOBS:-$(nproc)}" >/dev/null
}
