#!/usr/bin/env bash
# Builds the library, its host stand-ins and the tool with the dev preset, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/require-packages.sh
vok_require_packages "${VOK_BUILD_PACKAGES[@]}" "${VOK_TEST_PACKAGES[@]}"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"
ctest --preset dev
