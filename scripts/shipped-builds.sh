# Sourced by package.sh and abi.sh: the builds that are packaged and whose ABI is recorded.
# Release builds without tests or fuzz targets, so that no test hook is exported, with the API
# reference. The Linux one is the Debian packages' build (debian/rules builds in
# build/shipped-linux: dpkg-buildflags, /usr, vok-view, debug information for abidw; dh_strip
# strips only the packaged copies); when no Debian build made that folder, it is configured here
# alike. VOK_JOBS sets the parallel jobs (all cores by default). Each step's output goes to a log
# beside the build, shown when it fails.
VOK_SHIPPED_LINUX=${VOK_SHIPPED_LINUX:-build/shipped-linux}
VOK_SHIPPED_WINDOWS=${VOK_SHIPPED_WINDOWS:-build/shipped-windows-i686}
VOK_PACKAGING_PACKAGES=(dpkg-dev debhelper fakeroot devscripts file doxygen abigail-tools
    binutils-mingw-w64-i686 pkg-config lintian clang lld llvm libopenmpi-dev python3-pip
    python3-venv)

# vok_shipped_step DIR WHAT COMMAND...: runs COMMAND with its output in DIR.log; on failure shows
# the end of the log, names the step and stops.
vok_shipped_step() {
    local dir=$1 what=$2 log
    shift 2
    log="$dir.log"
    mkdir -p "$(dirname "$log")"
    if ! "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "shipped build: $what failed in $dir (above: the end of $log)" >&2
        return 1
    fi
}

# As debian/rules configures it: dh_auto_configure with dpkg-buildflags' flags (CPPFLAGS folded
# into CXXFLAGS, as debhelper does for CMake). A subshell, so that the exported flags never reach
# the Windows build configured after it.
vok_configure_shipped_linux() (
    eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
    CXXFLAGS="$CXXFLAGS $CPPFLAGS" cmake -S . -B "$VOK_SHIPPED_LINUX" -G Ninja \
        -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
        -DCMAKE_INSTALL_LIBDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" \
        -DVOK_BUILD_TESTS=OFF -DVOK_BUILD_TOOLS=ON -DVOK_BUILD_VIEWER=ON -DVOK_BUILD_DOCS=ON \
        -DCMAKE_SKIP_INSTALL_RPATH=ON -DVOK_PKGCONFIG_RELOCATABLE=OFF
)

vok_build_shipped_linux() {
    if ! grep -qs '^VOK_DEBIAN_BUILD:BOOL=ON$' "$VOK_SHIPPED_LINUX/CMakeCache.txt"; then
        vok_shipped_step "$VOK_SHIPPED_LINUX" "configuring the release build" \
            vok_configure_shipped_linux
    fi
    vok_shipped_step "$VOK_SHIPPED_LINUX" "building the release build" \
        cmake --build "$VOK_SHIPPED_LINUX" -j "${VOK_JOBS:-$(nproc)}"
}

vok_build_shipped_windows() {
    vok_shipped_step "$VOK_SHIPPED_WINDOWS" "configuring the Windows release build" \
        cmake -S . -B "$VOK_SHIPPED_WINDOWS" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/i686-w64-mingw32.cmake" \
        -DVOK_BUILD_TESTS=OFF -DVOK_BUILD_TOOLS=ON -DVOK_BUILD_DOCS=ON
    vok_shipped_step "$VOK_SHIPPED_WINDOWS" "building the Windows release build" \
        cmake --build "$VOK_SHIPPED_WINDOWS" -j "${VOK_JOBS:-$(nproc)}"
}
