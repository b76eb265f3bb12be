#!/usr/bin/env bash
# Measures the game's speed figures and prints them as one table: figure | before | after |
# target. Micro figures are ratios to a reference measured in the same process, so a loaded
# machine moves both sides alike; whole-program figures are wall times and peak memory.
#
#   scripts/perf.sh [--before DIR] [--after DIR] [--levels A-B] [--no-build]
#
# DIR holds a bench-preset build (*_bench programs and nightblade). --before is optional: a
# copy of an older build's programs gives the before column in the same run. The after build
# defaults to build/bench and is (re)built unless --no-build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
after="$root/build/bench"
before=""
levels="41-50"
do_build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --before) before="$2"; shift 2 ;;
    --after) after="$2"; shift 2 ;;
    --levels) levels="$2"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    *) echo "perf.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
if [ "$do_build" = 1 ]; then
  (cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench -j 4 >/dev/null)
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=""
command -v taskset >/dev/null && pin="taskset -c 0"

# Runs the ratio benchmarks of a build; writes their JSON reports to $2.NAME.json.
micro() {
  local dir="$1" out="$2"
  # The benchmarks behind the table's ratios (render_bench needs a GL window; physics_bench
  # is read on its own).
  for name in fov_bench game_bench ray_bench; do
    [ -x "$dir/$name" ] || continue
    $pin "$dir/$name" --benchmark_format=json --benchmark_min_time=0.3 >"$out.$name.json" 2>/dev/null || true
  done
}

# Plays the levels headless with the bot; writes wall seconds, game seconds and peak KiB to $2.
play() {
  local dir="$1" out="$2" data
  data=$(mktemp -d -p "$work")
  /usr/bin/time -f "%e %M" -o "$work/time" $pin "$dir/nightblade" --headless --autoplay --levels "$levels" \
    --seed 1 --data-dir "$data" --report "$work/report.json" >/dev/null 2>&1 || true
  local game
  game=$(python3 -c "import json; print(sum(l['seconds'] for l in json.load(open('$work/report.json'))['levels']))" 2>/dev/null || echo 0)
  # The last line: a failed run puts a status line before it.
  read -r wall kib < <(tail -n1 "$work/time")
  echo "$wall $game $kib" >"$out"
}

# A window (offscreen driver) at 540x960 for 120 frames: wall seconds and peak KiB.
window() {
  local dir="$1" out="$2" data
  data=$(mktemp -d -p "$work")
  /usr/bin/time -f "%e %M" -o "$work/wtime" "$dir/nightblade" --scene GameScene --size 540x960 --frames 120 --data-dir "$data" \
    >/dev/null 2>&1 || true
  tail -n1 "$work/wtime" >"$out"
}

measure() {
  local dir="$1" tag="$2"
  micro "$dir" "$work/$tag.micro"
  play "$dir" "$work/$tag.play"
  window "$dir" "$work/$tag.window"
}

[ -n "$before" ] && measure "$before" before
measure "$after" after

python3 - "$work" "$levels" "${before:+1}" <<'EOF'
import glob, json, sys
work, levels, have_before = sys.argv[1], sys.argv[2], sys.argv[3] == "1"

def load(tag):
    try:
        m = {}
        units = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
        for f in glob.glob(f"{work}/{tag}.micro.*.json"):
            try:
                for r in json.load(open(f))["benchmarks"]:
                    m[r["name"]] = r["cpu_time"] * units.get(r.get("time_unit", "ns"), 1)
            except ValueError:
                pass
        wall, game, kib = (float(x) for x in open(f"{work}/{tag}.play").read().split())
        wwall, wkib = (float(x) for x in open(f"{work}/{tag}.window").read().split())
    except (OSError, ValueError):
        return None
    def ratio(a, b):
        return m[a] / m[b] if a in m and b in m and m[b] > 0 else float("nan")
    frames = game * 60
    return {
        "frame": f"{wall / frames * 1e3:.3f} ms" if frames else "n/a",
        "speed": f"{game / wall:.0f}x" if wall else "n/a",
        "ray": f"{ratio('BM_VisionRayAmong60Walls', 'BM_Box2dClosestRay60Walls'):.2f}x",
        "cone": f"{ratio('BM_FanMeshRebuild', 'BM_FanMeshRaysOnly'):.2f}x",
        "dispatch": f"{ratio('BM_Dispatch3Handlers', 'BM_Virtual3Calls'):.1f}x",
        "pool": f"{ratio('BM_InstantiateDestroyBullet', 'BM_PooledBulletSpawnRecycle'):.1f}x faster",
        "rss": f"{kib / 1024:.1f} MiB",
        "wrss": f"{wkib / 1024:.1f} MiB",
        "wstart": f"{wwall * 1e3:.0f} ms",
    }

rows = [
    ("frame", f"game frame, bot on levels {levels}, mean (wall / game frames)", "<= 0.25 ms"),
    ("speed", f"headless autoplay {levels}, game time vs wall time", ">= 300x"),
    ("ray", "one vision ray vs a Box2D closest-hit ray, same walls", "<= 0.5x"),
    ("cone", "cone rebuild vs its bare rays", "<= 1.1x"),
    ("dispatch", "event dispatch to 3 handlers vs 3 virtual calls", "<= 3x"),
    ("pool", "pooled bullet spawn+recycle vs instantiate+destroy", ">= 20x faster"),
    ("rss", f"peak RSS headless, levels {levels}", "<= 40 MiB"),
    ("wrss", "peak RSS window 540x960, 120 frames of home", "<= 120 MiB"),
    ("wstart", "window: start to 120 frames of home, wall", "<= 250 ms (to interactive)"),
]
b = load("before") if have_before else None
a = load("after")
print("| figure | before | after | target |")
print("|---|---|---|---|")
for key, name, target in rows:
    print(f"| {name} | {b[key] if b else '-'} | {a[key] if a else 'n/a'} | {target} |")
EOF
