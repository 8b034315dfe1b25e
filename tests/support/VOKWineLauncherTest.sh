#!/usr/bin/env bash
# VOKWineLauncherTest.sh LAUNCHER: the Wine test launcher against a fake wine. It starts a program
# again only when Wine's client failed before the program ran; every other outcome is passed on.
set -u
launcher=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The fake wine: fails as Wine's client does for the first $LOST starts, then runs "the program",
# which prints $OUT, prints $ERR to standard error and exits with $STATUS.
cat >"$work/wine" <<'FAKE'
#!/usr/bin/env bash
count=$(( $(cat "$COUNTER" 2>/dev/null || echo 0) + 1 ))
echo "$count" >"$COUNTER"
if [ "$count" -le "$LOST" ]; then
    echo "wine client error:0: recvmsg: Connection reset by peer" >&2
    exit 1
fi
[ -n "$OUT" ] && echo "$OUT"
[ -n "$ERR" ] && echo "$ERR" >&2
exit "$STATUS"
FAKE
chmod +x "$work/wine"

# expect NAME LOST OUT ERR STATUS  WANT_STATUS WANT_STARTS WANT_OUT
expect() {
    local name=$1 want_status=$6 want_starts=$7 want_out=$8
    rm -f "$work/count"
    local out status
    out=$(COUNTER="$work/count" LOST=$2 OUT=$3 ERR=$4 STATUS=$5 \
        "$launcher" "$work/wine" program.exe --flag 2>"$work/err")
    status=$?
    local starts
    starts=$(cat "$work/count")
    if [ "$status" != "$want_status" ] || [ "$starts" != "$want_starts" ] || [ "$out" != "$want_out" ]; then
        echo "FAIL $name: status $status (want $want_status), starts $starts (want $want_starts)," \
            "output '$out' (want '$want_out'); stderr: $(cat "$work/err")"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

expect "a program that passes runs once" 0 "passed" "" 0 0 1 "passed"
expect "a program that fails runs once, its status kept" 0 "" "it failed" 3 3 1 ""
expect "a failing program's output is kept" 0 "[  FAILED  ] 1 test" "" 1 1 1 "[  FAILED  ] 1 test"
expect "a client that lost the server is started again" 1 "passed" "" 0 0 2 "passed"
expect "twice, and the program's failure still counts" 2 "" "" 4 4 3 ""
expect "three lost starts: Wine's failure is passed on" 5 "" "" 0 1 3 ""
exit $((failures > 0))
