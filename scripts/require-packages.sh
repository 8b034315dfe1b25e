# Sourced by the set-up scripts: vok_require_packages PACKAGE... installs the Debian packages
# that are missing when run as root, and otherwise names them and stops.
vok_require_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing Debian packages; install them with: sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    for p in "${missing[@]}"; do
        case "$p" in *:i386)
            dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;;
        esac
    done
    echo "installing ${missing[*]}" >&2
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

VOK_BUILD_PACKAGES=(cmake ninja-build g++ libtomlplusplus-dev libcli11-dev nlohmann-json3-dev)
# vok-view: OpenSceneGraph, Eigen for its room geometry, WenQuanYi Zen Hei for text in every
# script of snap names, and Xvfb with Mesa's software GL for its headless proof.
VOK_VIEW_PACKAGES=(libopenscenegraph-dev libeigen3-dev fonts-wqy-zenhei xvfb xauth libgl1-mesa-dri)
# vok-view-cluster: Open MPI (only that program links it; built where it is found).
VOK_CLUSTER_PACKAGES=(libopenmpi-dev openmpi-bin)
VOK_TEST_PACKAGES=(libgtest-dev libgmock-dev libxml2-utils "${VOK_VIEW_PACKAGES[@]}"
                   "${VOK_CLUSTER_PACKAGES[@]}")
# The random-document test reads saved settings files back with Python's tomllib; the ctypes
# module's test runs on it too.
VOK_TEST_PACKAGES+=(python3)
# vok-view's test in a real window sends it keys and the close button's request through Xlib.
VOK_TEST_PACKAGES+=(libx11-dev)
VOK_WINDOWS_PACKAGES=(g++-mingw-w64-i686 googletest wine wine32:i386 llvm)
# The MSVC-ABI consumer of the C interface: clang for the Microsoft target, lld-link, llvm-dlltool
# (llvm also makes the Windows build's Microsoft-format import library).
VOK_MSVC_ABI_PACKAGES=(clang lld llvm)
# The benchmarks of bench/ (the bench preset) and their peers.
VOK_BENCH_PACKAGES=(libbenchmark-dev libeigen3-dev libglm-dev libsqlite3-dev)
