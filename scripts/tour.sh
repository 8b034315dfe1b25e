#!/usr/bin/env bash
# Builds the release preset and runs the tour: a snap from capture to restore, end to end.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/require-packages.sh
vok_require_packages "${VOK_BUILD_PACKAGES[@]}" "${VOK_TEST_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
if [ -x build/release/bin/vok-snap ]; then
    exec build/release/bin/vok-snap tour "$@"
fi
# Before the tool exists: a capture, save, load and restore through the installed package.
rm -rf build/release/install build/consumer
cmake --install build/release --prefix build/release/install >/dev/null
cmake -S examples/consumer -B build/consumer -G Ninja -DCMAKE_PREFIX_PATH="$PWD/build/release/install" >/dev/null
cmake --build build/consumer >/dev/null
exec build/consumer/vok-consumer "$(mktemp -d)"
