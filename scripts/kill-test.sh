#!/usr/bin/env bash
# Kill test: plays the autoplay bot over one data folder and SIGKILLs it at random moments,
# N times (default 300), each run continuing from the progress stored by the one before.
#
# After every kill the store must pass SQLite's integrity check, `prefs dump` must print valid
# JSON, and the progress must not have gone back from what was stored just before the kill
# (read by `prefs dump` while the game ran): levelUnlocked and Gem never drop (the bot earns
# and never spends gems), Key drops only when a prize box opened (timeOpenPrize went up),
# owned skins are never lost, a mission slot that holds the same mission at the same tier
# never loses progress, and the skin and mission records stay readable JSON.
#
# usage: scripts/kill-test.sh [N] [BUILD_DIR]      (BUILD_DIR defaults to build/debug)
# Prints "N passed, M failed" and exits non-zero when any kill failed.
set -uo pipefail
cd "$(dirname "$0")/.."
count=${1:-300}
build=${2:-build/debug}
bin="$build/nightblade"
[ -x "$bin" ] || { echo "kill-test: $bin not found (build first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data"
mkdir -p "$data"

# Progress as one JSON line from a dump (stdin), or "bad: why" when the dump is not valid.
# Skins are the "lss" list of the skin record; missions are each slot's record reference
# ("MD") with its stored tier and progress ("CM").
progress() {
    python3 -c '
import json, sys
try:
    d = json.load(sys.stdin)
except Exception as e:
    print("bad: dump is not JSON:", e); sys.exit(0)
def num(k, default=0):
    e = d.get(k)
    return e["value"] if e and e["type"] == "int" else default
out = {"level": num("levelUnlocked"), "gem": num("Gem"), "key": num("Key"),
       "prize": num("timeOpenPrize", -1), "skins": [], "missions": []}
rec = {}
for k in ("SD", "MD", "CM"):
    e = d.get(k)
    if e is None: continue
    try:
        rec[k] = json.loads(e["value"])
    except Exception as ex:
        print("bad: %s is not JSON: %s" % (k, ex)); sys.exit(0)
sd = rec.get("SD")
if isinstance(sd, dict):
    out["skins"] = sorted(v for v in sd.get("lss", []) if isinstance(v, int))
md, cm = rec.get("MD"), rec.get("CM")
if isinstance(md, dict): md = md.get("missionActions")
if isinstance(md, list) and isinstance(cm, dict):
    texts = cm.get("missionString_", [])
    for ref, text in zip(md, texts):
        try:
            m = json.loads(text)
        except Exception as ex:
            print("bad: a CM slot is not JSON: %s" % ex); sys.exit(0)
        out["missions"].append([json.dumps(ref, sort_keys=True), m.get("countTimeGet_", 0),
                                m.get("countProgress_", 0)])
print(json.dumps(out))
'
}

# Empty when `after` keeps everything in `before`, else what went back.
went_back() {
    python3 -c '
import json, sys
b, a = json.loads(sys.argv[1]), json.loads(sys.argv[2])
why = []
if a["level"] < b["level"]: why.append("levelUnlocked %d -> %d" % (b["level"], a["level"]))
if a["gem"] < b["gem"]: why.append("Gem %d -> %d" % (b["gem"], a["gem"]))
if a["key"] < b["key"] and a["prize"] <= b["prize"]: why.append("Key %d -> %d" % (b["key"], a["key"]))
lost = set(b["skins"]) - set(a["skins"])
if lost: why.append("skins lost: %s" % sorted(lost))
# A slot that still holds the same mission at the same tier keeps its progress.
for i, (mb, ma) in enumerate(zip(b["missions"], a["missions"])):
    if mb[0] == ma[0] and mb[1] == ma[1] and ma[2] < mb[2]:
        why.append("mission slot %d progress %d -> %d" % (i, mb[2], ma[2]))
print("; ".join(why))
' "$1" "$2"
}

integrity() {
    python3 -c '
import sqlite3, sys
try:
    db = sqlite3.connect(sys.argv[1])
    print(db.execute("PRAGMA integrity_check").fetchone()[0])
except Exception as e:
    print("cannot check:", e)
' "$1"
}

passed=0
failed=0
last='{"level": 0, "gem": 0, "key": 0, "prize": -1, "skins": [], "missions": []}'
# The bot buys nothing, so the store starts out owning a few skins: a kill that loses the
# skin record shows as skins lost.
"$bin" prefs set --string SD '{"cs":2,"lss":[0,2,5,9],"listAdsWatch":[]}' --data-dir "$data" >/dev/null ||
    { echo "kill-test: cannot seed the skin record" >&2; exit 2; }
for i in $(seq 1 "$count"); do
    "$bin" --headless --autoplay --continue --data-dir "$data" --seed "$i" >"$work/run.log" 2>&1 &
    pid=$!
    # A random moment: most kills land in play, some during start-up.
    sleep "$(awk -v s="$i" 'BEGIN { srand(s); printf "%.2f", 0.1 + rand() * 2.9 }')"
    before=$("$bin" prefs dump --data-dir "$data" 2>/dev/null | progress)
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null

    problem=""
    if [ -f "$data/prefs.sqlite3" ]; then
        check=$(integrity "$data/prefs.sqlite3")
        [ "$check" = "ok" ] || problem="integrity check: $check"
    fi
    after=$("$bin" prefs dump --data-dir "$data" 2>"$work/dump.err" | progress)
    case "$after" in bad:*) problem="${problem:+$problem; }$after" ;; esac
    case "$before" in bad:*) before="$last" ;; esac
    if [ -z "$problem" ]; then
        back=$(went_back "$before" "$after")
        [ -z "$back" ] && back=$(went_back "$last" "$after")
        [ -n "$back" ] && problem="progress went back: $back"
    fi
    if [ -n "$problem" ]; then
        failed=$((failed + 1))
        echo "kill $i: FAIL: $problem"
        tail -5 "$work/run.log" | sed 's/^/    /'
    else
        passed=$((passed + 1))
        last="$after"
    fi
done
echo "kill-test: final progress $last"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
