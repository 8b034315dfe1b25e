#!/usr/bin/env bash
# The ABI of the shipped libraries against the baseline under abi/, from the release builds
# without tests (scripts/shipped-builds.sh):
#   - lib<name>.abi: the Linux library's ABI as abidw records it (abigail-tools), compared by
#     abidiff; instantiations of standard-library templates are left out (abi/suppressions.ini);
#   - <name>.dll.exports: the DLL's export table, one name a line. No export may be an
#     instantiation of a standard-library template or belong to a class of host/detail (the
#     internal hooks).
#
# Usage: scripts/abi.sh check    fails on any difference from the baseline, saying what to do
#        scripts/abi.sh update   rewrites the baseline; refuses an incompatible change unless the
#                                SOVERSION (the major version) changed with it
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/require-packages.sh
. scripts/shipped-builds.sh

mode=${1:-}
[ "$mode" = check ] || [ "$mode" = update ] || {
    echo "usage: scripts/abi.sh check|update" >&2
    exit 2
}
LIBRARIES=(VOKHost VOKImmersiveCameraBase)
SUPPRESSIONS=abi/suppressions.ini
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "abi: $*" >&2
    failed=1
}

vok_require_packages "${VOK_BUILD_PACKAGES[@]}" "${VOK_PACKAGING_PACKAGES[@]}" g++-mingw-w64-i686
vok_build_shipped_linux
vok_build_shipped_windows

# abi_of LIB OUT: the ABI of the built Linux library LIB, as the baseline stores it.
abi_of() {
    abidw --no-corpus-path --no-comp-dir-path --no-show-locs --type-id-style hash \
        --drop-private-types --headers-dir include --headers-dir host \
        --headers-dir "$VOK_SHIPPED_LINUX/export" --suppressions "$SUPPRESSIONS" \
        --out-file "$2" "$(readlink -f "$VOK_SHIPPED_LINUX/lib/lib$1.so")"
}
soname_of() { grep -o -m 1 "soname='[^']*'" "$1" | cut -d "'" -f 2; }

# exports_of DLL: the names in the DLL's export table, sorted.
exports_of() {
    i686-w64-mingw32-objdump -p "$1" |
        awk '/^\[Ordinal\/Name Pointer\] Table/ {on = 1; next} on && NF == 0 {on = 0}
             on && /^\t\[/ {print $NF}' | LC_ALL=C sort
}

# forbidden_exports FILE: the exports of FILE that must not be there, demangled: members of the
# standard library's namespaces (after a template function's return type, if any), and members
# of the classes of host/detail (one class per header, named after it).
forbidden_exports() {
    local scopes
    scopes=$(find host/detail -name '*.h' -printf '%f\n' | sed 's/\.h$//' | paste -sd '|')
    scopes="std|__gnu_cxx${scopes:+|$scopes}"
    c++filt <"$1" | sed -E 's/^(vtable|typeinfo|typeinfo name|VTT|guard variable) for //' |
        grep -E "^([^(<,]* )?($scopes)::" || true
}

for lib in "${LIBRARIES[@]}"; do
    # The Linux library.
    abi_of "$lib" "$work/lib$lib.abi"
    baseline=abi/lib$lib.abi
    if [ ! -f "$baseline" ]; then
        [ "$mode" = check ] && fail "no baseline $baseline: run scripts/abi.sh update"
        continue
    fi
    set +e
    abidiff --suppressions "$SUPPRESSIONS" "$baseline" "$work/lib$lib.abi" >"$work/lib$lib.diff"
    rc=$?
    set -e
    built=$(soname_of "$work/lib$lib.abi") stored=$(soname_of "$baseline")
    if [ $((rc & 3)) -ne 0 ]; then
        cat "$work/lib$lib.diff" >&2
        fail "abidiff could not compare lib$lib with $baseline"
    elif [ "$built" != "$stored" ]; then
        [ "$mode" = check ] &&
            fail "lib$lib is $built, the baseline $stored: record the new major version with scripts/abi.sh update"
    elif [ $((rc & 8)) -ne 0 ]; then
        cat "$work/lib$lib.diff" >&2
        fail "lib$lib changed incompatibly (above): raise the major version in project(VERSION), which is the SOVERSION, then run scripts/abi.sh update"
    elif [ $((rc & 4)) -ne 0 ]; then
        cat "$work/lib$lib.diff" >&2
        [ "$mode" = check ] &&
            fail "lib$lib changed compatibly (above): run scripts/abi.sh update, commit abi/ and add a line to CHANGELOG.md"
    fi
done

for lib in "${LIBRARIES[@]}"; do
    # The DLL.
    exports_of "$VOK_SHIPPED_WINDOWS/bin/$lib.dll" >"$work/$lib.dll.exports"
    bad=$(forbidden_exports "$work/$lib.dll.exports")
    [ -z "$bad" ] || fail "$lib.dll exports standard-library instantiations or internal hooks:
$bad"
    baseline=abi/$lib.dll.exports
    if [ ! -f "$baseline" ]; then
        [ "$mode" = check ] && fail "no baseline $baseline: run scripts/abi.sh update"
        continue
    fi
    removed=$(LC_ALL=C comm -23 "$baseline" "$work/$lib.dll.exports")
    added=$(LC_ALL=C comm -13 "$baseline" "$work/$lib.dll.exports")
    soname=$(soname_of "$work/lib$lib.abi") stored=$(soname_of "abi/lib$lib.abi" 2>/dev/null || true)
    if [ -n "$removed" ] && [ "$soname" = "$stored" ]; then
        fail "$lib.dll no longer exports (an incompatible change: raise the major version, then run scripts/abi.sh update):
$(c++filt <<<"$removed")"
    elif [ -n "$removed$added" ] && [ "$mode" = check ]; then
        fail "$lib.dll's exports differ from $baseline (run scripts/abi.sh update, commit abi/ and add a line to CHANGELOG.md):
$({ [ -z "$removed" ] || c++filt <<<"$removed" | sed 's/^/- /'
    [ -z "$added" ] || c++filt <<<"$added" | sed 's/^/+ /'; })"
    fi
done

if [ "$mode" = update ]; then
    if [ "$failed" -ne 0 ]; then
        echo "abi: baseline not updated" >&2
        exit 1
    fi
    for lib in "${LIBRARIES[@]}"; do
        cp "$work/lib$lib.abi" "abi/lib$lib.abi"
        cp "$work/$lib.dll.exports" "abi/$lib.dll.exports"
    done
    echo "abi: baseline updated from $(soname_of abi/libVOKImmersiveCameraBase.abi); commit abi/"
    exit 0
fi
[ "$failed" -eq 0 ] || exit 1
echo "abi: both libraries and both DLLs match the baseline under abi/"
