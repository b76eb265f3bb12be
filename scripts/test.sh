#!/usr/bin/env bash
# CI: sets up the machine, checks the C++ formatting (clang-format 14), then
#   1. builds with gcc, ASan+UBSan, warnings as errors, and runs every test;
#   2. builds with clang, TSan, warnings as errors (CI's clang build), and runs the tests
#      labelled `threads`;
#   3. builds the fuzz targets (clang, libFuzzer) and runs each briefly (scripts/fuzz.sh);
#   4. runs a short kill test on the ASan build (scripts/kill-test.sh, NB_KILLS kills);
#   5. runs the smoke script on the ASan build.
# NB_CI_SKIP may list steps to leave out (e.g. NB_CI_SKIP="tsan fuzz kill") for a quick local run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
skip=" ${NB_CI_SKIP:-} "
# Sanitised C++ with -g can take 1.5 GB a compiler: keep the job count within memory.
mem_gb=$(awk '/MemAvailable/ {print int($2 / 1048576)}' /proc/meminfo)
jobs=$(nproc)
[ "$mem_gb" -gt 0 ] && [ $((mem_gb / 2)) -lt "$jobs" ] && jobs=$((mem_gb / 2))
[ "$jobs" -lt 1 ] && jobs=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
step() { echo "== $1 ($(date -u +%H:%M:%S))"; }

# LeakSanitizer's own tracer now and then dies at a test program's exit ("Tracer caught signal
# 11", after every test of the program passed and before the leak report): under heavy load, in
# the programs that keep the GL driver's threads, gcc 12's runtime scans a thread's dynamic TLS
# with a bogus range (__lsan::ScanRangeForPointers reading a near-null address; about one run in
# two hundred with 16 programs on 4 cores, and once twice running for the same test on a loaded
# machine). Leaving TLS out of the scan (use_tls=0) would report the driver's TLS-held blocks as
# leaks. Returns 0 when each failed test of the last ctest run in $1 failed only that way;
# otherwise fails the script (any real failure, a leak report included, stands).
only_tracer_crashes() {
    local dir=$1 name out
    local failed="$dir/Testing/Temporary/LastTestsFailed.log" log="$dir/Testing/Temporary/LastTest.log"
    [ -s "$failed" ] || exit 1
    while IFS= read -r name; do
        name=${name#*:}
        out=$(awk -v t="$name" '
            index($0, "Testing: ") && substr($0, index($0, "Testing: ") + 9) == t { on = 1 }
            on { print }
            on && index($0, "\"" t "\" end time") { exit }' "$log")
        if ! grep -q "Tracer caught signal" <<<"$out" || ! grep -q "LeakSanitizer has encountered a fatal error" <<<"$out" ||
            ! grep -q "^\[  PASSED  \]" <<<"$out" || grep -q "^\[  FAILED  \]\|ERROR: \(Address\|Leak\)Sanitizer\|runtime error" <<<"$out"; then
            echo "== $name failed: the run fails"
            exit 1
        fi
    done <"$failed"
}

if [[ "$skip" != *" format "* ]]; then
    step "format check"
    bash scripts/format-check.sh clang-format-14
fi

if [[ "$skip" != *" asan "* ]]; then
    step "gcc, ASan+UBSan: build and every test"
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j "$jobs"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    if ! ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 300; then
        # Up to three more runs of just those tests; each is let through only while every
        # failure is that tracer crash.
        for again in 1 2 3; do
            only_tracer_crashes build/asan
            echo "== the tests above passed and only LeakSanitizer's tracer died at exit: they run again ($again of 3)"
            ctest --test-dir build/asan --rerun-failed --output-on-failure -j "$jobs" --timeout 300 && break
            [ "$again" -lt 3 ] || exit 1
        done
    fi
    unset ASAN_OPTIONS UBSAN_OPTIONS
fi

# clang 14's TSan maps its shadow memory at fixed addresses; with high mmap ASLR entropy
# (vm.mmap_rnd_bits > 28) the program can land on them and TSan aborts with "unexpected
# memory mapping". Running without address randomisation (setarch -R) avoids that.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi

if [[ "$skip" != *" tsan "* ]]; then
    step "clang, TSan: build and the threads tests"
    cmake --preset tsan >/dev/null
    # Only the programs whose tests start threads: the threads suites and the audio and device
    # suites (audio callback, ping worker).
    tsan_targets=$(ninja -C build/tsan -t targets all | sed -n -E 's/^(test_(.*_)?threads): .*/\1/p')
    # shellcheck disable=SC2086
    cmake --build --preset tsan -j "$jobs" --target $tsan_targets test_engine_audio test_engine_device
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        "${norandom[@]}" ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 300 -L threads \
        --no-tests=ignore
    # Threads that live in other suites: the ping worker and the audio callback.
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        "${norandom[@]}" ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 300 \
        -R 'NetworkTest\.(RealPing|AbandoningARunningPing)|AudioSystemTest\.' --no-tests=ignore
fi

if [[ "$skip" != *" fuzz "* ]]; then
    step "clang, libFuzzer: build and a short run of each target"
    # Seeded and bounded by inputs, not by time: the same tree fuzzes the same way on any machine.
    NB_JOBS="$jobs" NB_FUZZ_SEED="${NB_FUZZ_SEED:-1}" NB_FUZZ_RUNS="${NB_FUZZ_RUNS:-4000}" \
        bash scripts/fuzz.sh "${NB_FUZZ_SECONDS:-90}"
fi

if [[ "$skip" != *" kill "* ]]; then
    step "kill test: the bot SIGKILLed at random moments, progress checked after each"
    bash scripts/kill-test.sh "${NB_KILLS:-20}" build/asan
fi

if [[ "$skip" != *" smoke "* ]]; then
    step "smoke"
    bash scripts/smoke.sh build/asan
fi
step "done"
