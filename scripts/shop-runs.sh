#!/usr/bin/env bash
# Plays the shop as a player would, headless on the real program, and checks the saved result:
#   1. a fresh player buys every skin with the home screen's debug key, opens the shop, wears a
#      skin from each tab, goes back and plays: the character in the level wears it;
#   2. a player with 70 000 gems makes one random unlock (tapping twice): it costs 5000 and adds
#      exactly one regular skin.
# Screenshots of the three tabs and of a level in three skins go to build/shots/ at 1080x1920
# and 540x960. Usage: scripts/shop-runs.sh [build-dir]   (default build/debug)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${1:-$root/build/debug}/nightblade"
shots="$root/build/shots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

run() {  # run NAME SIZE SECONDS SHOT_AT INPUT_LINES...
    local name=$1 size=$2 secs=$3 at=$4
    shift 4
    printf '%s\n' "$@" >"$work/$name.in"
    rm -rf "$work/$name.data"
    "$bin" --data-dir "$work/$name.data" --input "$work/$name.in" --seconds "$secs" --size "$size" \
        --screenshot "$shots/$name.png" --at "$at" --dump-state "$work/$name.json" >"$work/$name.log" 2>&1
}
field() {  # field DUMP PYTHON-EXPRESSION-OVER-d
    python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print($2)" "$1"
}

fail=0
for size in 1080x1920 540x960; do
    for tab in Regular Premium PrizeRoom; do
        run "shop_${tab}_$size" "$size" 2.6 2.4 '{"t":1,"key":"C"}' '{"t":1.2,"key":"S"}' \
            '{"t":1.5,"click":"HomePanel/buttonShop"}' "{\"t\":1.7,\"click\":\"ShopPanel/tab$tab\"}"
    done
    # one skin of each kind, picked from its tab, then played
    for pick in objRegular:tabRegular:7 objPremium:tabPremium:10 objPrizeRoom:tabPrizeRoom:14; do
        IFS=: read -r page tab id <<<"$pick"
        name="level_skin${id}_$size"
        run "$name" "$size" 6 5.6 '{"t":1,"key":"S"}' '{"t":1.5,"click":"HomePanel/buttonShop"}' \
            "{\"t\":1.8,\"click\":\"ShopPanel/$tab\"}" "{\"t\":2.1,\"click\":\"ShopPanel/$page/content/Skin$id\"}" \
            '{"t":2.6,"click":"ShopPanel/closeButton"}' '{"t":3.0,"click":"HomePanel/buttonPlay"}'
        worn=$(field "$work/$name.json" "d['Skins']['worn']")
        dressed=$(field "$work/$name.json" "d['Skins'].get('character')")
        if [[ "$worn" != "$id" || "$dressed" != "art/characters/player_$id" ]]; then
            echo "FAIL $name: worn $worn, character dressed in $dressed"; fail=1
        else
            echo "ok   $name: the character plays in skin $id ($(field "$work/$name.json" "d['Skins']['effectType']") +$(field "$work/$name.json" "d['Skins']['valueEffect']")%)"
        fi
    done
done

run unlock 540x960 5 4.8 '{"t":1,"key":"C"}' '{"t":1.5,"click":"HomePanel/buttonShop"}' \
    '{"t":2.0,"click":"ShopPanel/botRegular/btnUnlockRandom"}' '{"t":2.3,"click":"ShopPanel/botRegular/btnUnlockRandom"}' \
    '{"t":4.0,"click":"ShopPanel/closeButton"}'
owned=$(field "$work/unlock.json" "len(d['Skins']['owned'])")
gems=$("$bin" prefs get Gem --data-dir "$work/unlock.data")
if [[ "$owned" != 2 || "$gems" != 65000 ]]; then
    echo "FAIL unlock: $owned skins owned, $gems gems"; fail=1
else
    echo "ok   unlock: 5000 gems paid once, skin $(field "$work/unlock.json" "d['Skins']['owned'][1]") added and worn"
fi
echo "screenshots in $shots"
exit $fail
