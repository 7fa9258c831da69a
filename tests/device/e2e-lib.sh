# Shared by the device's end-to-end checks (sourced): a device of its own in the build tree,
# headless, stopped and cleared away at the end; failures counted; values that a program
# inside the device recorded in its registry read back.
#   e2e_begin NAME     sets ROOT, BUILD, CTL, WORK and the device's folder $BUILD/NAME
#   fail TEXT          counts a failed check (E2E_LABEL, when set, prefixes it)
#   recorded KEY NAME  a value under the device registry's KEY: decimal, text, or empty
#   wait_recorded KEY NAME EXPECTED   waits up to 10 seconds for it
#   e2e_end WHAT       the verdict: exit 1 after any failure
e2e_begin() {
    ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    BUILD=${SALDOVIK_BUILD:-$ROOT/build}
    export SALDOVIK_BUILD=$BUILD SALDOVIK_DEVICE=$BUILD/$1 SALDOVIK_HEADLESS=1
    CTL=$ROOT/device/ctl
    WORK=$(mktemp -d)
    failures=0
    trap e2e_cleanup EXIT
}
e2e_cleanup() { "$CTL" stop >/dev/null 2>&1 || true; rm -rf "$WORK"; }

fail() { echo "FAIL${E2E_LABEL:+ [$E2E_LABEL]}: $*" >&2; failures=$((failures + 1)); }

recorded() {
    "$CTL" regexport "$WORK/rec.reg" "$1" 2>/dev/null || { echo ""; return 0; }
    local line
    line=$(iconv -f UTF-16 -t UTF-8 "$WORK/rec.reg" | tr -d '\r' | grep "^\"$2\"=" || true)
    case "$line" in
        *=dword:*) echo $((16#${line##*dword:})) ;;
        *=\"*) line=${line#*=\"}; echo "${line%\"}" ;;
        *) echo "" ;;
    esac
}
# Input is handled asynchronously: give a recorded value a moment to arrive.
wait_recorded() {
    local i
    for i in $(seq 1 40); do [ "$(recorded "$1" "$2")" = "$3" ] && return 0; sleep 0.25; done
    fail "$2 never became «$3» (is «$(recorded "$1" "$2")»)"
}

e2e_end() {
    if [ $failures -gt 0 ]; then echo "$failures check(s) failed" >&2; exit 1; fi
    echo "$1: all checks passed"
}
