#!/usr/bin/env bash
# The program as a player would start it, headless: boots, plays, and leaves a valid store.
set -euo pipefail
bin="${1:-build/release}/nightblade"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
"$bin" --headless --seconds 5 --data-dir "$data" --dump-state "$data/state.json"
"$bin" prefs dump --data-dir "$data" | python3 -c 'import json,sys; json.load(sys.stdin)'
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["engine"]["frameCount"] > 0' "$data/state.json"
echo "smoke: 1 passed, 0 failed"
