#!/usr/bin/env bash
# Makes the release packages under build/packages/ with CPack, each from a release build without
# tests (scripts/shipped-builds.sh):
#   deb  the Linux .deb: libraries, headers, CMake package, pkg-config files, vok-snap and its
#        manual page, vok-view; Depends worked out from the binaries by dpkg-shlibdeps;
#   zip  the 32-bit Windows zip SDK: DLLs, import libraries, headers, CMake package, vok-snap.exe,
#        the runtime DLLs, the MinGW toolchain file and a README.
# Usage: scripts/package.sh [deb] [zip]     (both when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/require-packages.sh
. scripts/shipped-builds.sh

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(deb zip)
out="$PWD/build/packages"
mkdir -p "$out"

for kind in "${kinds[@]}"; do
    case "$kind" in
    deb)
        vok_require_packages "${VOK_BUILD_PACKAGES[@]}" "${VOK_PACKAGING_PACKAGES[@]}"
        vok_build_shipped_linux
        cpack --config "$VOK_SHIPPED_LINUX/CPackConfig.cmake" -B "$out" >/dev/null
        deb=$(ls -t "$out"/*.deb | head -n 1)
        echo "$deb"
        dpkg-deb --field "$deb" Package Version Architecture Depends | sed 's/^/  /'
        dpkg-deb --contents "$deb" | awk '{print "  " $6 ($7 ? " " $7 " " $8 : "")}'
        ;;
    zip)
        vok_require_packages "${VOK_BUILD_PACKAGES[@]}" "${VOK_PACKAGING_PACKAGES[@]}" \
            g++-mingw-w64-i686
        vok_build_shipped_windows
        cpack --config "$VOK_SHIPPED_WINDOWS/CPackConfig.cmake" -B "$out" >/dev/null
        zip=$(ls -t "$out"/*.zip | head -n 1)
        echo "$zip"
        cmake -E tar tf "$zip" | sort | sed 's/^/  /'
        ;;
    *)
        echo "package.sh: unknown package '$kind' (deb or zip)" >&2
        exit 2
        ;;
    esac
done
rm -rf "$out/_CPack_Packages"
