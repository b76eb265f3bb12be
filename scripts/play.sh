#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it: a window when there is a display,
# the headless autoplay bot when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target nightblade
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/nightblade "$@"
else
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    # The bot plays from its own fresh save, never the player's.
    data=$(mktemp -d)
    trap 'rm -rf "$data"' EXIT
    build/release/nightblade --headless --autoplay --data-dir "$data" "$@"
fi
