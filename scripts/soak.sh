#!/usr/bin/env bash
# Soak: long runs in one process, watching memory.
#
#   scripts/soak.sh [LEVELS] [BUILD_DIR]
#       The autoplay bot plays levels 1 to LEVELS (default 1000; past 50 the random cycle) in
#       one headless process while the resident set size is sampled every second. Fails when
#       RSS grows by more than 1 MiB after level 100 (the first 100 levels warm every cache
#       and pool), when a level hangs (the bot gives up on a stall), or when anything is
#       logged as an error. NB_SOAK_FIRST starts the run at another level (default 1); the
#       baseline is still taken once 100 levels are done.
#   scripts/soak.sh --windowed [SECONDS] [BUILD_DIR]
#       The windowed program under Xvfb for SECONDS (default 180) with scripted touches on
#       the home screen and the floor; fails on an error line, a crash or RSS growth of more
#       than 1 MiB over the second half of the run.
#
# Prints the RSS samples' summary: at level 100 (or halfway) and at the end, in KiB.
set -uo pipefail
cd "$(dirname "$0")/.."

windowed=0
if [ "${1:-}" = "--windowed" ]; then
    windowed=1
    shift
fi
build=${2:-build/release}
[ -x "$build/nightblade" ] || build=build/debug
bin="$build/nightblade"
[ -x "$bin" ] || { echo "soak: no nightblade binary (build first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
samples="$work/rss"
log="$work/run.log"

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }

if [ "$windowed" -eq 0 ]; then
    levels=${1:-1000}
    first=${NB_SOAK_FIRST:-1}
    "$bin" --headless --autoplay --levels "$first-$levels" --data-dir "$work/data" >"$log" 2>&1 &
else
    seconds=${1:-180}
    # Play, then a touch on the floor every 0.7 s; Home and Play again every half minute.
    python3 - "$seconds" >"$work/input.jsonl" <<'EOF'
import json, random, sys
random.seed(7)
end = float(sys.argv[1])
t = 1.0
while t < end - 1:
    if int(t) % 30 == 1:
        print(json.dumps({"t": round(t, 2), "click": "HomePanel/buttonPlay"}))
        t += 0.5
    x, y = random.randint(60, 480), random.randint(200, 820)
    print(json.dumps({"t": round(t, 2), "pointer": "down", "screen": [x, y]}))
    print(json.dumps({"t": round(t + 0.5, 2), "pointer": "up"}))
    t += 0.7
EOF
    xvfb-run -a -s "-screen 0 720x1280x24" "$bin" --data-dir "$work/data" --input "$work/input.jsonl" \
        --seconds "$seconds" --fps 60 >"$log" 2>&1 &
fi
pid=$!
start=$(date +%s)
: >"$samples"
# Each sample: seconds since start, RSS in KiB, levels finished so far.
while kill -0 "$pid" 2>/dev/null; do
    target=$pid
    # Under xvfb-run the game is a child of the wrapper.
    if [ "$windowed" -eq 1 ]; then target=$(pgrep -n -f "$bin --data-dir $work/data" || echo "$pid"); fi
    kib=$(rss_kib "$target")
    done_levels=$(grep -c '^level ' "$log" 2>/dev/null)
    [ -n "$kib" ] && echo "$(($(date +%s) - start)) $kib $done_levels" >>"$samples"
    sleep 1
done
wait "$pid"
status=$?

fail=0
if [ "$status" -ne 0 ]; then
    echo "soak: the run ended with status $status"
    tail -5 "$log"
    fail=1
fi
if grep -q '^error: ' "$log"; then
    echo "soak: errors were logged:"
    grep '^error: ' "$log" | head -5
    fail=1
fi
if [ "$windowed" -eq 0 ]; then
    summary=$(grep '^autoplay: levels' "$log" | tail -1)
    echo "$summary"
    case "$summary" in *" 0 errors"*) ;; *) fail=1 ;; esac
    # The baseline: the first sample taken once 100 levels were done.
    base=$(awk '$3 >= 100 { print $2; exit }' "$samples")
else
    half=$(awk 'END { print int(NR / 2) }' "$samples")
    base=$(awk -v h="$half" 'NR == h { print $2 }' "$samples")
fi
last=$(tail -1 "$samples" | awk '{ print $2 }')
peak_after=$(awk -v b="${base:-0}" 'b && seen { if ($2 > m) m = $2 } $2 == b { seen = 1 } END { print m + 0 }' "$samples")
echo "soak: $(wc -l <"$samples") samples; RSS at baseline ${base:-?} KiB, at the end ${last:-?} KiB, peak after baseline ${peak_after} KiB"
if [ -n "${base:-}" ] && [ "$peak_after" -gt $((base + 1024)) ]; then
    echo "soak: RSS grew by $((peak_after - base)) KiB after the baseline (limit 1024)"
    fail=1
fi
[ -z "${base:-}" ] && [ "$windowed" -eq 0 ] && [ "${1:-1000}" -ge 100 ] && { echo "soak: never reached level 100"; fail=1; }
[ "$fail" -eq 0 ] && echo "soak: passed" || echo "soak: FAILED"
exit "$fail"
