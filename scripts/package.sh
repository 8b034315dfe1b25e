#!/usr/bin/env bash
# Makes the release packages under build/packages/:
#   deb  the Debian packages, by dpkg-buildpackage from debian/ (a release build without tests in
#        build/shipped-linux, which scripts/abi.sh then reads): libvokhost1,
#        libvokimmersivecamerabase1, libvokimmersivecamerabase-dev, libvokimmersivecamerabase-doc,
#        vok-snap, vok-view, vok-view-cluster (where its program is built),
#        python3-vokimmersive, and their -dbgsym packages; lintian --pedantic on them must report
#        nothing, and hardening-check must find bindnow, relro and fortify in every program and
#        library;
#   zip  the 32-bit Windows zip SDK with CPack: DLLs and the GCC runtime DLLs (stripped), import
#        libraries (MinGW's and Microsoft's), headers, CMake package, vok-snap.exe, the Python
#        module, the C example, the third-party notices (licenses/), the API reference and guides
#        (docs/), the MinGW toolchain file and a README;
#   wheel  the Python module as a wheel (python/, its own standard-library build backend).
# Usage: scripts/package.sh [deb] [zip] [wheel]     (all three when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/require-packages.sh
. scripts/shipped-builds.sh

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(deb zip wheel)
out="$PWD/build/packages"
mkdir -p "$out"

for kind in "${kinds[@]}"; do
    case "$kind" in
    deb)
        vok_require_packages "${VOK_BUILD_PACKAGES[@]}" "${VOK_VIEW_PACKAGES[@]}" \
            "${VOK_PACKAGING_PACKAGES[@]}"
        rm -f "$out"/*.deb "$out"/*.ddeb "$out"/*.changes "$out"/*.buildinfo
        version=$(dpkg-parsechangelog -S Version)
        arch=$(dpkg-architecture -qDEB_HOST_ARCH)
        changes="$out/vokimmersivecamerabase_${version}_$arch.changes"
        started=$SECONDS
        vok_shipped_step build/dpkg-buildpackage "building the Debian packages" \
            env VOK_DEB_DESTDIR="$out" DEB_BUILD_OPTIONS="parallel=${VOK_JOBS:-$(nproc)}" \
            dpkg-buildpackage -us -uc -b --changes-option=-u"$out" --buildinfo-option=-u"$out" \
            --changes-file="$changes" --buildinfo-file="${changes%.changes}.buildinfo"
        echo "dpkg-buildpackage: $((SECONDS - started)) s"
        for deb in "$out"/*.deb; do
            echo "$deb"
            dpkg-deb --field "$deb" Package Version Architecture Depends | sed 's/^/  /'
            dpkg-deb --contents "$deb" | awk '$6 !~ /\/$/ && $6 !~ /\/html\/./ {
                print "  " $6 ($7 ? " " $7 " " $8 : "")}'
        done
        # Every install rule names its component: a rule without one would be in no package.
        stray=$(mktemp -d)
        cmake --install "$VOK_SHIPPED_LINUX" --component Unspecified --prefix "$stray" >/dev/null
        if [ -n "$(find "$stray" -type f)" ]; then
            find "$stray" -type f | sed "s|^$stray/|  |" >&2
            echo "package.sh: install rules without a component (in no package): above" >&2
            exit 1
        fi
        rm -rf "$stray"
        # Hardened: every program and library of the packages, as Debian's hardening-check sees it.
        unpacked=$(mktemp -d)
        for deb in "$out"/*.deb; do dpkg-deb -x "$deb" "$unpacked"; done
        elves=$(find "$unpacked" -type f \( -path '*/bin/*' -o -name '*.so.*' \) -exec sh -c \
            'file -b "$1" | grep -q "^ELF" && echo "$1"' sh {} \;)
        [ -n "$elves" ] || { echo "package.sh: no program or library in the packages" >&2; exit 1; }
        # Fortify: a binary whose every fortifiable call writes to a destination of run-time size
        # (memcpy into a caller's buffer) has nothing to protect, and hardening-check then says
        # "only unprotected functions found"; that is accepted when the build log shows every
        # compilation with _FORTIFY_SOURCE.
        compiles=$(grep -E '/usr/bin/c\+\+ .* -c ' build/dpkg-buildpackage.log || true)
        [ -n "$compiles" ] && ! grep -qv -- '-D_FORTIFY_SOURCE=' <<<"$compiles" ||
            { echo "package.sh: a compilation without _FORTIFY_SOURCE (build/dpkg-buildpackage.log)" >&2; exit 1; }
        # shellcheck disable=SC2086
        report=$(hardening-check --nocfprotection $elves 2>&1 || true)
        bad=$(awk '/^[^ ]/ {file = $0} /^ / && /: no/ && !/\(ignored\)/ &&
                   !/Fortify Source functions: no, only unprotected functions found/ {print file $0}' <<<"$report")
        if [ -n "$bad" ]; then
            echo "$bad" >&2
            echo "package.sh: hardening-check finds the above" >&2
            exit 1
        fi
        echo "hardening-check: PIE, stack protector, bindnow, relro and fortify in $(wc -w <<<"$elves") programs and libraries"
        awk '/^[^ ]/ {file = $0} /only unprotected functions found/ {
                 sub(/^.*\//, "", file); sub(/:$/, "", file)
                 print "  fortify: no destination of fixed size in " file}' <<<"$report"
        rm -rf "$unpacked"
        # lintian's own words on running as root are no finding.
        findings=$(lintian --pedantic --tag-display-limit 0 "$changes" 2>&1 |
            grep -v '^running with root privileges' || true)
        if [ -n "$findings" ]; then
            echo "$findings" >&2
            echo "package.sh: lintian reports the above" >&2
            exit 1
        fi
        echo "lintian --pedantic: nothing to report on $(ls "$out"/*.deb | wc -l) packages"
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
    wheel)
        vok_require_packages python3-pip
        rm -f "$out"/*.whl
        # pip runs the tree's own backend (python/backend): no download, no build dependency.
        vok_shipped_step build/wheel "building the Python wheel" \
            python3 -m pip wheel --no-index --no-deps --no-cache-dir -w "$out" python/
        ls "$out"/*.whl
        ;;
    *)
        echo "package.sh: unknown package '$kind' (deb, zip or wheel)" >&2
        exit 2
        ;;
    esac
done
rm -rf "$out/_CPack_Packages"
