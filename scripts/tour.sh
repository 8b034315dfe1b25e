#!/usr/bin/env bash
# Builds the tool (release preset) and runs the tour: a snap from capture to restore, end to end.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/require-packages.sh
vok_require_packages "${VOK_BUILD_PACKAGES[@]}" "${VOK_TEST_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vok-snap >/dev/null
exec build/release/bin/vok-snap tour "$@"
