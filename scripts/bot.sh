#!/usr/bin/env bash
# Builds the release program and lets the autoplay bot play a range of levels headless with
# a fixed seed, from a fresh store. Prints one line per level and the summary, writes them
# (with the wall time of the run) to the summary file, and exits with the bot's status.
#
#   scripts/bot.sh [--levels A-B] [--seed N] [--out FILE] [--build DIR] [--no-build]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
levels="1-50"
seed=1
out="$root/build/bot-summary.txt"
build="$root/build/release"
do_build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --levels) levels="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    *) echo "bot.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
if [ "$do_build" = 1 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNB_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target nightblade >/dev/null
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$(dirname "$out")"
start=$(date +%s.%N)
set +e
"$build/nightblade" --headless --autoplay --levels "$levels" --seed "$seed" --data-dir "$data" \
  | grep -E '^(level |autoplay|  error)' | tee "$out"
status=${PIPESTATUS[0]}
set -e
end=$(date +%s.%N)
wall=$(python3 -c "print(f'{$end - $start:.1f}')")
echo "wall time: ${wall} s (levels $levels, seed $seed, status $status)" | tee -a "$out"
exit "$status"
