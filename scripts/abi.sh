#!/usr/bin/env bash
# The ABI of the shipped libraries against the baseline under abi/, from the release builds
# without tests (scripts/shipped-builds.sh):
#   - lib<name>.abi: the Linux library's ABI as abidw records it (abigail-tools), compared by
#     abidiff; instantiations of standard-library templates are left out (abi/suppressions.ini);
#     the source paths it records are relative to the tree (dpkg-buildflags map the tree to "."),
#     and the library is the Debian build's, without link-time optimisation (whose "<artificial>"
#     units are named after the build folder), so that the baseline is the same on every
#     machine and in every build folder, and an unchanged library gives an unchanged file;
#   - <name>.dll.exports: the DLL's export table, one name a line. No export may be an
#     instantiation of a standard-library template or belong to a class of host/detail (the
#     internal hooks);
#   - <name>.dll.layout: the layout, as the 32-bit Windows target lays it out, of every class and
#     struct that the library's public headers define (one class per header, named after it):
#     size, alignment, bases, the virtual table pointer and every member's offset, nested members
#     included. clang lays them out for i686-w64-mingw32 with MinGW's own headers; the sizes and
#     alignments are confirmed against the MinGW compiler that builds the DLL. A change that only
#     Windows sees (a member under #if defined(_WIN32)) shows here.
#
# Usage: scripts/abi.sh check    fails on any difference from the baseline, saying what to do
#        scripts/abi.sh update   rewrites the baseline (after merging new exports: run it, review
#                                `git diff abi/`, commit); refuses an incompatible change unless
#                                the SOVERSION (the major version) changed with it. Running it
#                                again without a change leaves abi/ as it is.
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
vok_build_shipped_linux || { echo "abi: no check without the release build" >&2; exit 1; }
vok_build_shipped_windows || { echo "abi: no check without the Windows release build" >&2; exit 1; }
MINGW_CXX=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$VOK_SHIPPED_WINDOWS/CMakeCache.txt")

# abi_of LIB OUT: the ABI of the built Linux library LIB, as the baseline stores it: the paths of
# its translation units relative to the tree.
abi_of() {
    abidw --no-corpus-path --no-comp-dir-path --no-show-locs --type-id-style hash \
        --drop-private-types --headers-dir include --headers-dir host \
        --headers-dir "$VOK_SHIPPED_LINUX/export" --suppressions "$SUPPRESSIONS" \
        --out-file "$2.raw" "$(readlink -f "$VOK_SHIPPED_LINUX/lib/lib$1.so")"
    sed -e "s|path='$PWD/|path='|" -e "s|path='\./|path='|" "$2.raw" >"$2"
    if grep -q "path='/" "$2"; then
        fail "$2 still holds absolute paths: $(grep -o -m 3 "path='/[^']*'" "$2" | paste -sd ' ')"
    fi
}

# Public classes of the library LIB: the headers of its folder that define a class or struct named
# after themselves.
public_classes() {
    local dir=$1 header name
    for header in "$dir"/*.h; do
        name=$(basename "$header" .h)
        grep -Eq "^(class|struct) +([A-Z_]+_EXPORT +)?$name( *[:{]| *$)" "$header" && echo "$name"
    done
}

# layout_of LIB OUT: the layouts of LIB's public classes for the DLL's target, as the baseline
# stores them. Fails, saying why, when clang cannot lay them out or when the MinGW compiler
# disagrees with it about a size or an alignment.
layout_of() {
    local lib=$1 out=$2 dir classes includes cls
    case "$lib" in VOKHost) dir=host ;; *) dir=include ;; esac
    classes=$(public_classes "$dir")
    includes=$(echo | "$MINGW_CXX" -std=c++17 -E -x c++ -v - 2>&1 |
        sed -n '/#include <...> search starts here:/,/End of search list/p' | grep '^ ' | sed 's/^ //')
    {
        for cls in $classes; do echo "#include \"$cls.h\""; done
        echo "unsigned layouts[] = {"
        for cls in $classes; do echo "    sizeof($cls),"; done
        echo "};"
    } >"$work/$lib.layout.cpp"
    local flags=(-std=c++17 -Iinclude -Ihost -I"$VOK_SHIPPED_WINDOWS/export")
    local isystem=() d
    while read -r d; do isystem+=(-isystem "$d"); done <<<"$includes"
    if ! clang++ --target=i686-w64-mingw32 -nostdinc -nostdinc++ "${isystem[@]}" "${flags[@]}" \
        -Wno-ignored-attributes -fsyntax-only -Xclang -fdump-record-layouts \
        "$work/$lib.layout.cpp" >"$work/$lib.layout.dump" 2>"$work/$lib.layout.err"; then
        cat "$work/$lib.layout.err" >&2
        fail "clang could not lay out the classes of $lib for i686-w64-mingw32 (above)"
        return 0
    fi
    # One block per public class, from its header line to its size line; anonymous members are
    # named without the place of their declaration.
    awk -v classes=" $(echo $classes) " '
        /^\*\*\* Dumping AST Record Layout/ { keep = 0; next }
        /^ +0 \| (class|struct) / {
            name = $0; sub(/^ +0 \| (class|struct) /, "", name); sub(/ \(empty\)$/, "", name)
            keep = index(classes, " " name " ") > 0
            if (keep && seen[name]++) keep = 0
        }
        keep { sub(/\((anonymous|unnamed) at [^)]*\)/, "(anonymous)"); print }
        keep && /nvalign=/ { print ""; keep = 0 }
    ' "$work/$lib.layout.dump" >"$out"
    # The compiler that builds the DLL must agree on every size and alignment.
    {
        for cls in $classes; do echo "#include \"$cls.h\""; done
        awk '/^ +0 \| (class|struct) / { name = $0; sub(/^ +0 \| (class|struct) /, "", name); sub(/ \(empty\)$/, "", name) }
             /\[sizeof=/ { match($0, /sizeof=[0-9]+/); size = substr($0, RSTART + 7, RLENGTH - 7)
                           match($0, /align=[0-9]+/); align = substr($0, RSTART + 6, RLENGTH - 6)
                           printf "static_assert(sizeof(%s) == %s && alignof(%s) == %s, \"%s\");\n",
                                  name, size, name, align, name }' "$out"
    } >"$work/$lib.layout-check.cpp"
    if ! "$MINGW_CXX" "${flags[@]}" -fsyntax-only "$work/$lib.layout-check.cpp" \
        2>"$work/$lib.layout-check.err"; then
        grep -E "error|note" "$work/$lib.layout-check.err" | head -n 20 >&2
        fail "the MinGW compiler lays out a class of $lib otherwise than clang (above): the layout table cannot be trusted"
    fi
    [ "$(grep -c '^ *0 | ' "$out")" -ge "$(wc -w <<<"$classes")" ] ||
        fail "the layout table of $lib misses some of its classes: $classes"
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
    # The DLL's class layouts.
    layout_of "$lib" "$work/$lib.dll.layout"
    baseline=abi/$lib.dll.layout
    if [ ! -f "$baseline" ]; then
        [ "$mode" = check ] && fail "no baseline $baseline: run scripts/abi.sh update"
    elif ! diff -u "$baseline" "$work/$lib.dll.layout" >"$work/$lib.layout.diff"; then
        if [ "$mode" = check ]; then
            cat "$work/$lib.layout.diff" >&2
            fail "the layout of $lib.dll's classes differs from $baseline (above). A changed size or offset of an exported class breaks every caller built against the old one: undo it, or raise the major version in project(VERSION) and run scripts/abi.sh update"
        else
            soname=$(soname_of "$work/lib$lib.abi") stored=$(soname_of "abi/lib$lib.abi" 2>/dev/null || true)
            grep -q '^-[^-]' "$work/$lib.layout.diff" && [ "$soname" = "$stored" ] &&
                { cat "$work/$lib.layout.diff" >&2
                  fail "$lib.dll's class layouts changed (above) and the major version did not: raise it first"; }
        fi
    fi
done

for lib in "${LIBRARIES[@]}"; do
    # The DLL's exports.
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
        cp "$work/$lib.dll.layout" "abi/$lib.dll.layout"
    done
    git --no-pager diff --stat -- abi/ 2>/dev/null || true
    echo "abi: baseline updated from $(soname_of abi/libVOKImmersiveCameraBase.abi); commit abi/"
    exit 0
fi
[ "$failed" -eq 0 ] || exit 1
echo "abi: both libraries, both DLLs' exports and their class layouts match the baseline under abi/"
