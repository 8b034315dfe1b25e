#!/usr/bin/env bash
# vok-wine.sh WINE PROGRAM [ARGUMENT...]: runs a Windows test program under Wine (the cross
# build's test launcher), and starts it again when Wine's own client could not start it: it lost
# its connection to the wine server before the program ran, printing only "wine client error:..."
# (seen as "recvmsg: Connection reset by peer", about once in a few thousand starts on two busy
# cores). The program then never ran, so nothing of it is repeated; any other outcome, a failure
# of the program included, is passed on as it is, its output and status unchanged.
set -u
wine=$1
shift
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
    "$wine" "$@" >"$out" 2>"$err"
    status=$?
    if [ "$status" -ne 0 ] && [ ! -s "$out" ] && grep -q '^wine client error:' "$err" &&
        ! grep -qv -e '^wine client error:' -e '^$' "$err"; then
        echo "vok-wine: wine could not start $1 (attempt $attempt): $(head -n 1 "$err")" >&2
        continue
    fi
    break
done
cat "$out"
cat "$err" >&2
exit "$status"
