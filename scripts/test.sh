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

if [[ "$skip" != *" format "* ]]; then
    step "format check"
    bash scripts/format-check.sh clang-format-14
fi

if [[ "$skip" != *" asan "* ]]; then
    step "gcc, ASan+UBSan: build and every test"
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 300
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
