# Shared by the device's end-to-end checks (sourced): a device of its own in the build tree,
# headless, stopped and cleared away at the end; failures counted; values that a program
# inside the device recorded in its registry read back.
#   e2e_begin NAME     sets ROOT, BUILD, CTL, WORK and the device's folder $BUILD/NAME
#                      ($BUILD/NAME-SIZE for a check run at one size, E2E_SIZES=SIZE)
#   fail TEXT          counts a failed check (E2E_LABEL, when set, prefixes it) and says
#                      where it failed and what the device showed then
#   within S CMD...    runs CMD until it succeeds, for up to S seconds; 1 when it never did
#                      (a check that something does NOT happen: `within S CMD && fail …`,
#                      CMD being the unwanted change, watched for the whole S seconds)
#   CMD | has [GREP-OPTIONS] PATTERN   CMD's output holds PATTERN (read to the end)
#   rules_registered   the Today item is up: its rule client is registered with the inbox
#   item_painted       the Today item's window paints at least one line (its menu answers)
#   recorded KEY NAME  a value under the device registry's KEY: decimal, text, or empty
#   wait_recorded KEY NAME EXPECTED   waits up to E2E_WAIT seconds for it
#   red_pixels FILE Y0 Y1   clearly red pixels of a screenshot in the rows [Y0, Y1)
#   e2e_end WHAT       the verdict: exit 1 after any failure
# A command that fails outside a condition ends the check at once, saying its line, the
# command and what the device showed (set -e with an ERR trap).
#
# Every wait is on what the device shows or records, and its limit is meant for a loaded
# two-core machine: it ends as soon as the awaited state is there.
E2E_WAIT=${E2E_WAIT:-60}

e2e_begin() {
    ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    BUILD=${SALDOVIK_BUILD:-$ROOT/build}
    # A check run for one screen size (E2E_SIZES) has a device of its own, so that the
    # two sizes of one check can run side by side.
    E2E_NAME=$1${E2E_SIZES:+-${E2E_SIZES// /-}}
    export SALDOVIK_BUILD=$BUILD SALDOVIK_DEVICE=$BUILD/$E2E_NAME SALDOVIK_HEADLESS=1
    CTL=$ROOT/device/ctl
    WORK=$(mktemp -d)
    failures=0
    shots_taken=0
    set -E
    trap 'e2e_error $? "$BASH_COMMAND"' ERR
    trap e2e_cleanup EXIT
}
e2e_cleanup() { "$CTL" stop >/dev/null 2>&1 || true; rm -rf "$WORK"; }

# "file:line" of each caller from the check's script up, skipping this library's own frames.
e2e_where() {
    local i out=""
    for ((i = 1; i < ${#BASH_SOURCE[@]}; i++)); do
        [ "${BASH_SOURCE[$i]##*/}" = e2e-lib.sh ] && continue
        out+="${out:+ < }${BASH_SOURCE[$i]##*/}:${BASH_LINENO[$((i - 1))]}"
    done
    printf '%s' "${out:-?}"
}

# What the device is doing: its processes, the window in front, a screenshot kept in the
# build tree (the work folder goes at the end), the end of its log.
e2e_state() {
    local status
    status=$("$CTL" status 2>&1) || true
    {
        echo "  device: $(tr '\n' ';' <<<"$status" | sed 's/;$//')"
        if [[ $status == running* ]]; then
            echo "  in front: $("$CTL" front 2>&1 | tr '\n' ' ')"
            shots_taken=$((shots_taken + 1))
            local shot=$BUILD/e2e-failures/$E2E_NAME-$shots_taken.png
            "$CTL" screenshot "$shot" >/dev/null 2>&1 && echo "  screenshot: $shot"
        fi
        tail -n 5 "$SALDOVIK_DEVICE/run/device.log" 2>/dev/null | sed 's/^/  device log: /'
    } >&2 || true
}

e2e_error() {
    local rc=$1 command=$2
    trap - ERR
    echo "FAIL${E2E_LABEL:+ [$E2E_LABEL]}: $(e2e_where): «$command» failed (exit $rc)" >&2
    e2e_state
    exit "$rc"
}

fail() {
    echo "FAIL${E2E_LABEL:+ [$E2E_LABEL]}: $* (at $(e2e_where))" >&2
    e2e_state
    failures=$((failures + 1))
}

# Each look starts a program in the device: looks are frequent at first, when the awaited
# state usually comes, then once a second, so that a long wait does not load the machine
# that the other checks share.
within() {
    local start=$SECONDS end=$((SECONDS + $1)); shift
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        if [ $((SECONDS - start)) -lt 3 ]; then sleep 0.25; else sleep 1; fi
    done
}

# `grep -q` for a pipe: it reads to the end. grep -q stops at the first match, and under
# pipefail the command still writing into the pipe then fails the test with SIGPIPE.
has() { grep "$@" >/dev/null; }

rules_registered() {
    "$CTL" wine reg query 'HKLM\Software\Microsoft\Inbox\Svc\SMS\Rules' 2>/dev/null | has -i '{'
}
item_painted() { [ -n "$("$CTL" shown 2>/dev/null | sed -n 1p | cut -f1)" ]; }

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
is_recorded() { [ "$(recorded "$1" "$2")" = "$3" ]; }
# Input is handled asynchronously: a recorded value is awaited.
wait_recorded() {
    within "$E2E_WAIT" is_recorded "$@" && return 0
    fail "$2 never became «$3» (is «$(recorded "$1" "$2")»)"
}

red_pixels() {  # FILE Y0 Y1
    python3 - "$@" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, w = 8, b"", 0
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        bpp = {2: 3, 6: 4}[ctype]
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
print(sum(1 for y in range(int(sys.argv[2]), int(sys.argv[3])) for x in range(w)
          if rows[y][x * bpp] > 200 and rows[y][x * bpp + 1] < 60 and rows[y][x * bpp + 2] < 60))
PY
}

e2e_end() {
    if [ $failures -gt 0 ]; then echo "$failures check(s) failed" >&2; exit 1; fi
    echo "$1: all checks passed"
}
