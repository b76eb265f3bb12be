#!/usr/bin/env bash
# The program as a player would start it, headless: boots, plays, and leaves a valid store;
# the content validator; the autoplay bot over the first levels.
set -euo pipefail
bin="${1:-build/release}/nightblade"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
passed=0
# A first start: the splash asks for the privacy policy; accepted, it hands over to the game.
echo '{"t":0.5,"click":"PolicyPanel/frame/acceptButton"}' >"$data/accept.json"
"$bin" --headless --scene Splash --input "$data/accept.json" --seconds 5 --data-dir "$data" --dump-state "$data/state.json"
"$bin" prefs dump --data-dir "$data" | python3 -c 'import json,sys; json.load(sys.stdin)'
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["engine"]["frameCount"] > 0 and d["engine"]["scene"] == "GameScene", d["engine"]' "$data/state.json"
test "$("$bin" prefs get PrivacyPolicy --data-dir "$data")" = 1
passed=$((passed + 1))
"$bin" validate
passed=$((passed + 1))
"$bin" --headless --autoplay --levels 1-3 --seed 1 --data-dir "$data/bot"
passed=$((passed + 1))
echo "smoke: $passed passed, 0 failed"
