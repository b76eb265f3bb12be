#!/usr/bin/env bash
# Builds the game for 64-bit ARM Linux (aarch64) with Debian's cross toolchain and multiarch
# libraries, then plays the headless bot over a few levels under qemu-user and compares the result
# lines with the x86-64 build at the same seed.
#   bash scripts/cross-arm64.sh [LEVELS] [SEED]     e.g. bash scripts/cross-arm64.sh 1-5 1
# Set NB_CROSS_CLANG=1 to cross-compile with clang instead of gcc.
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-1-5}
seed=${2:-1}
PKGS=(crossbuild-essential-arm64 qemu-user
      libsdl2-dev:arm64 libsdl2-mixer-dev:arm64 librecast-dev:arm64 libbox2d-dev:arm64
      libimgui-dev:arm64 libfreetype-dev:arm64 libsqlite3-dev:arm64 libstb-dev:arm64
      libjack-dev:arm64 libjack0:arm64)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $SUDO dpkg --add-architecture arm64
    $SUDO apt-get update -qq
fi
missing=()
for p in "${PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "cross-arm64: installing ${missing[*]}"
    [ -n "$(find /var/lib/apt/lists -name '*arm64_Packages' -print -quit)" ] || $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
bash scripts/setup.sh

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
clang_flag=OFF
[ "${NB_CROSS_CLANG:-0}" = 1 ] && clang_flag=ON
cmake -S . -B build/arm64 -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" -DNB_CROSS_CLANG=$clang_flag \
      -DNB_BUILD_TESTS=OFF >/dev/null
cmake --build build/arm64 -j "$jobs" --target nightblade
file build/arm64/nightblade | grep -q 'ARM aarch64' || { echo "cross-arm64: not an aarch64 binary"; exit 1; }

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target nightblade

run_bot() {  # $1 = label, rest = command
    local label=$1; shift
    local data; data=$(mktemp -d)
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" --headless --autoplay --levels "$levels" \
        --seed "$seed" --data-dir "$data" > "build/arm64/bot-$label.txt" 2>&1 || true
    rm -rf "$data"
}
run_bot x86-64 build/release/nightblade
# The multiarch loader and libc (libc6:arm64) under /, not the cross toolchain's copies in
# /usr/aarch64-linux-gnu: a loader and a libc of different builds hang at start-up.
run_bot aarch64 qemu-aarch64 -L / build/arm64/nightblade
# What the bot achieved per level: result, kills, gems, keys, attempts, deaths, damage. The time
# in level is compared apart: the prebuilt physics and navigation libraries and libm round a few
# float operations differently on the two processors, which moves a walk by a frame or two.
strip_wall() { grep -E '^level ' "$1" | sed -E 's/time +[0-9.]+ s//'; }
times() { grep -E '^level ' "$1" | sed -E 's/^level +([0-9]+).*time +([0-9.]+) s.*/\1 \2/'; }
echo "== x86-64";  cat build/arm64/bot-x86-64.txt | tail -n 8
echo "== aarch64 (qemu-user)"; cat build/arm64/bot-aarch64.txt | tail -n 8
echo "== time in level (x86-64 / aarch64)"
paste -d' ' <(times build/arm64/bot-x86-64.txt) <(times build/arm64/bot-aarch64.txt) | awk '{print $1, $2, $4}' | awk '{printf "level %s: %s s / %s s\n", $1, $2, $3}'
# The outcome must match level by level; the bot's path through a level may not, since a
# frame's difference in a walk changes when a guard turns (details listed below when they differ).
outcome() { grep -E '^level ' "$1" | awk '{print $2, $3}'; }
if ! diff <(outcome build/arm64/bot-x86-64.txt) <(outcome build/arm64/bot-aarch64.txt); then
    echo "cross-arm64: a level ended differently on aarch64"
    exit 1
fi
if diff <(strip_wall build/arm64/bot-x86-64.txt) <(strip_wall build/arm64/bot-aarch64.txt) >/dev/null; then
    echo "cross-arm64: identical play on aarch64 and x86-64 (levels $levels, seed $seed)"
else
    echo "cross-arm64: every level ends alike (levels $levels, seed $seed); the play differs in:"
    diff <(strip_wall build/arm64/bot-x86-64.txt) <(strip_wall build/arm64/bot-aarch64.txt) || true
fi
