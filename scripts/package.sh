#!/usr/bin/env bash
# Makes the release packages under build/packages/ with CPack, each from a release build without
# tests (scripts/shipped-builds.sh):
#   deb  the Debian packages, one per install component (cmake/VOKPackaging.cmake): libvokhost1,
#        libvokimmersivecamerabase1, libvokimmersivecamerabase-dev, libvokimmersivecamerabase-doc,
#        vok-snap, vok-view; Depends from the binaries (dpkg-shlibdeps); each checked by lintian,
#        which must report nothing;
#   zip  the 32-bit Windows zip SDK: DLLs and the GCC runtime DLLs (stripped), import libraries,
#        headers, CMake package, vok-snap.exe, the third-party notices (licenses/), the API
#        reference and guides (docs/), the MinGW toolchain file and a README.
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
        # Every install rule names its component: a rule without one would be in no package.
        stray=$(mktemp -d)
        cmake --install "$VOK_SHIPPED_LINUX" --component Unspecified --prefix "$stray" >/dev/null
        if [ -n "$(find "$stray" -type f)" ]; then
            find "$stray" -type f | sed "s|^$stray/|  |" >&2
            echo "package.sh: install rules without a component (in no package): above" >&2
            exit 1
        fi
        rm -rf "$stray"
        rm -f "$out"/*.deb
        vok_shipped_step build/cpack-deb "making the Debian packages" \
            cpack --config "$VOK_SHIPPED_LINUX/CPackConfig.cmake" -B "$out"
        for deb in "$out"/*.deb; do
            echo "$deb"
            dpkg-deb --field "$deb" Package Version Architecture Depends | sed 's/^/  /'
            dpkg-deb --contents "$deb" | awk '$6 !~ /\/$/ && $6 !~ /\/html\/./ {
                print "  " $6 ($7 ? " " $7 " " $8 : "")}'
        done
        # lintian's own words on running as root are no finding.
        findings=$(lintian --tag-display-limit 0 "$out"/*.deb 2>&1 | grep -v '^running with root privileges' || true)
        if [ -n "$findings" ]; then
            echo "$findings" >&2
            echo "package.sh: lintian reports the above" >&2
            exit 1
        fi
        echo "lintian: nothing to report on $(ls "$out"/*.deb | wc -l) packages"
        ;;
    zip)
        vok_require_packages "${VOK_BUILD_PACKAGES[@]}" "${VOK_PACKAGING_PACKAGES[@]}" \
            g++-mingw-w64-i686
        vok_build_shipped_windows
        rm -f "$out"/*.zip
        vok_shipped_step build/cpack-zip "making the zip SDK" \
            cpack --config "$VOK_SHIPPED_WINDOWS/CPackConfig.cmake" -B "$out"
        zip=$(ls "$out"/*.zip)
        echo "$zip"
        cmake -E tar tf "$zip" | grep -v '/docs/html/.' | sort | sed 's/^/  /'
        ;;
    *)
        echo "package.sh: unknown package '$kind' (deb or zip)" >&2
        exit 2
        ;;
    esac
done
rm -rf "$out/_CPack_Packages"
