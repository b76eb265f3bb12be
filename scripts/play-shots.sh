#!/usr/bin/env bash
# Pictures of play for a person to look at, on the real program at phone sizes: the first
# tutorial level with its hint, a fog level once its fix-light button is up, and the top of a
# tall level with the player walked up to it. Writes OUT/<what>_<W>x<H>.png.
# Usage: scripts/play-shots.sh [build-dir] [out-dir]   (defaults build/debug, build/shots)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${1:-$root/build/debug}/nightblade"
out="${2:-$root/build/shots}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

shoot() {  # shoot WHAT SIZE LEVEL-INDEX SHOT-AT INPUT-LINES...
    local what=$1 size=$2 level=$3 at=$4
    shift 4
    local data="$work/$what-$size"
    printf '%s\n' '{"t":0.3,"click":"HomePanel/buttonPlay"}' "$@" >"$data.in"
    "$bin" prefs set --int levelUnlocked "$level" --data-dir "$data" >/dev/null
    "$bin" --headless --data-dir "$data" --input "$data.in" --size "$size" --seconds "$at" \
        --screenshot "$out/${what}_$size.png" --at "$at" >"$data.log" 2>&1 ||
        { echo "play-shots: $what at $size failed, see its log:"; tail -5 "$data.log"; exit 1; }
    echo "$out/${what}_$size.png"
}

for size in 1080x1920 1080x2340; do
    shoot tutorial1 "$size" 0 2.3
    shoot fog "$size" 12 8.8
    # Level 47 is 34 units deep; the finger held near its top walks the player up there.
    shoot tallTop "$size" 46 7 '{"t":1.0,"pointer":"down","world":[-1.5,15]}'
done
