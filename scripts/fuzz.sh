#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan+UBSan; preset `fuzz`) and runs each for
# SECONDS (default 60) on a copy of its seed corpus under build/fuzz/corpus. A crash stops
# that target and leaves its input as build/fuzz/crash-*; copy it into tests/fuzz/corpus/NAME
# once fixed, so the replay tests of the ordinary build keep it fixed.
#
# usage: scripts/fuzz.sh [SECONDS] [TARGET...]
# Prints one line per target (executions, new corpus entries) and exits non-zero on a crash.
#
# NB_FUZZ_SEED=S makes a run repeatable: libFuzzer's random seed is fixed and each target
# starts from the seed corpus alone (not what earlier runs added), so the same tree explores
# the same inputs in the same order. NB_FUZZ_RUNS=N then stops each target after N inputs
# (SECONDS stays the ceiling). CI runs this way, so what it finds can be replayed.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=${NB_JOBS:-4}
cmake --preset fuzz >/dev/null || exit 2
# The fuzz programs only (not the game or the tools).
fuzz_targets=$(ninja -C build/fuzz -t targets all | sed -n -E 's/^(fuzz_[a-z_0-9]+): .*/\1/p')
# shellcheck disable=SC2086
cmake --build --preset fuzz -j "$jobs" --target $fuzz_targets || exit 2

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in build/fuzz/fuzz_*; do [ -x "$f" ] && targets+=("${f##*/fuzz_}"); done
fi
failed=0
for name in "${targets[@]}"; do
    bin=build/fuzz/fuzz_$name
    work=build/fuzz/corpus/$name
    extra=()
    if [ -n "${NB_FUZZ_SEED:-}" ]; then
        rm -rf "$work"
        extra+=(-seed="$NB_FUZZ_SEED")
    fi
    [ -n "${NB_FUZZ_RUNS:-}" ] && extra+=(-runs="$NB_FUZZ_RUNS")
    mkdir -p "$work"
    [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name"/. "$work"/
    log=build/fuzz/$name.log
    (cd build/fuzz && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "./fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        "${extra[@]}" "corpus/$name" >"$name.log" 2>&1)
    status=$?
    runs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
    found=$(awk '/stat::new_units_added/ { print $2 }' "$log")
    if [ "$status" -ne 0 ]; then
        failed=$((failed + 1))
        echo "fuzz $name: CRASH after ${runs:-?} runs (see $log)"
        grep -m 3 -E "ERROR|SUMMARY|runtime error" "$log" | sed 's/^/    /'
    else
        echo "fuzz $name: ${runs:-?} runs, ${found:-0} new inputs, no crash"
    fi
done
[ "$failed" -eq 0 ]
