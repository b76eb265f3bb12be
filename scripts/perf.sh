#!/usr/bin/env bash
# Measures the game's speed figures and prints them as one table: figure | before | after |
# target. Micro figures are ratios to a reference measured in the same process, so a loaded
# machine moves both sides alike; frame figures are wall times of single frames inside the
# real program loop; whole-program figures are wall times and peak memory.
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
levels="1-50"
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
  (cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench -j 3 >/dev/null)
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=""
# NB_PERF_CPU picks the core the benchmarks are pinned to (default 0).
command -v taskset >/dev/null && pin="taskset -c ${NB_PERF_CPU:-0}"
guards="1 2 4 8 16 32 64"
dense="16 32 64"  # guards on a floor that grows with them (frame_bench --dense)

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

# Frame times: level 50 played by the bot, and the synthetic level with 1..64 guards. One
# JSON object per line in $2.
frames() {
  local dir="$1" out="$2" n
  : >"$out"
  [ -x "$dir/frame_bench" ] || return 0
  $pin "$dir/frame_bench" --level 50 >>"$out" 2>/dev/null || true
  for n in $guards; do $pin "$dir/frame_bench" --guards "$n" >>"$out" 2>/dev/null || true; done
  for n in $dense; do $pin "$dir/frame_bench" --dense "$n" >>"$out" 2>/dev/null || true; done
}

# Plays the levels headless with the bot; writes wall seconds, game seconds and peak KiB to $2.
play() {
  local dir="$1" out="$2" data
  data=$(mktemp -d -p "$work")
  rm -f "$work/report.json"
  /usr/bin/time -f "%e %M" -o "$work/time" $pin "$dir/nightblade" --headless --autoplay --levels "$levels" \
    --seed 1 --data-dir "$data" --report "$work/report.json" >/dev/null 2>&1 || true
  local game
  game=$(python3 -c "import json; print(sum(l['seconds'] for l in json.load(open('$work/report.json'))['levels']))" 2>/dev/null || echo 0)
  # The last line: a failed run puts a status line before it.
  read -r wall kib < <(tail -n1 "$work/time")
  echo "$wall $game $kib" >"$out"
}

# A window (offscreen driver) at 540x960 straight into the main scene (the splash is a fixed
# second of its own): start, the home screen (shown 0.1 s after the first frame), a few frames
# and quit, unpaced. The whole process is timed, and, from this script's clock at the launch,
# the moment the home screen's first frame is presented (the program prints it with --verbose;
# older builds do not, and give n/a). Then 120 paced frames of home, and the bot playing levels
# 1-2 in the window, for the peak memory.
window() {
  local dir="$1" out="$2" data t0 shown home
  data=$(mktemp -d -p "$work")
  t0=$EPOCHREALTIME
  /usr/bin/time -f "%e %M" -o "$work/wstart" "$dir/nightblade" --scene GameScene --size 540x960 --seconds 0.15 --fps 1000 \
    --data-dir "$data" --verbose >"$work/wlog" 2>&1 || true
  shown=$(sed -n 's/^home screen on screen at wall clock \([0-9.]*\) s$/\1/p' "$work/wlog" | head -n1)
  home=nan
  [ -n "$shown" ] && home=$(python3 -c "print($shown - ${t0/,/.})")
  /usr/bin/time -f "%e %M" -o "$work/wtime" "$dir/nightblade" --scene GameScene --size 540x960 --frames 120 --data-dir "$data" \
    >/dev/null 2>&1 || true
  /usr/bin/time -f "%e %M" -o "$work/wplay" "$dir/nightblade" --autoplay --levels 1-2 --size 540x960 --fixed-dt 0.0166667 \
    --fps 1000 --data-dir "$(mktemp -d -p "$work")" >/dev/null 2>&1 || true
  echo "$(tail -n1 "$work/wstart" | cut -d' ' -f1) $(tail -n1 "$work/wtime" | cut -d' ' -f2) $home" \
    "$(tail -n1 "$work/wplay" | cut -d' ' -f2)" >"$out"
}

measure() {
  local dir="$1" tag="$2"
  micro "$dir" "$work/$tag.micro"
  frames "$dir" "$work/$tag.frames"
  play "$dir" "$work/$tag.play"
  window "$dir" "$work/$tag.window"
}

[ -n "$before" ] && measure "$before" before
measure "$after" after

python3 - "$work" "$levels" "${before:+1}" "$guards" "$dense" <<'PY'
import glob, json, math, sys
work, levels, have_before, guards = sys.argv[1], sys.argv[2], sys.argv[3] == "1", sys.argv[4].split()
dense = sys.argv[5].split()
nan = float("nan")

def load(tag):
    m = {}
    units = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    for f in glob.glob(f"{work}/{tag}.micro.*.json"):
        try:
            for r in json.load(open(f))["benchmarks"]:
                if "error_occurred" not in r:
                    m[r["name"]] = r["cpu_time"] * units.get(r.get("time_unit", "ns"), 1)
        except ValueError:
            pass
    level, sweep, dsweep = {}, {}, {}
    try:
        for line in open(f"{work}/{tag}.frames"):
            try:
                r = json.loads(line)
            except ValueError:
                continue
            if "level" in r:
                level = r
            elif "guards" in r:
                sweep[str(r["guards"])] = r
            elif "dense_guards" in r:
                dsweep[str(r["dense_guards"])] = r
    except OSError:
        pass
    def nums(name, n):
        try:
            v = [float(x) for x in open(f"{work}/{tag}.{name}").read().split()]
            return v if len(v) == n else [nan] * n
        except (OSError, ValueError):
            return [nan] * n
    wall, game, kib = nums("play", 3)
    wstart, wkib, whome, wpkib = nums("window", 4)

    def ratio(a, b):
        return m[a] / m[b] if a in m and b in m and m[b] > 0 else nan
    def f(x, fmt):
        return "n/a" if x != x else fmt.format(x)
    def ms(r, k):
        return r.get(k, nan) if r.get("frames", 0) else nan
    def growth(sw):
        g64 = sw.get("64", {})
        grow = ms(g64, "median_ms") / ms(sw.get("32", {}), "median_ms") if sw.get("32", {}).get("frames") else nan
        return f(ms(g64, "median_ms"), "{:.2f} ms") + f" ({f(grow, '{:.2f}x')} of 32)"
    out = {
        "frame": f"{f(ms(level, 'median_ms'), '{:.3f}')} / {f(ms(level, 'p99_ms'), '{:.3f}')} ms",
        "g64": growth(sweep),
        "sweep": " ".join(f(ms(sweep.get(g, {}), "median_ms"), "{:.2f}") for g in guards),
        "dg64": growth(dsweep),
        "dsweep": " ".join(f(ms(dsweep.get(g, {}), "median_ms"), "{:.2f}") for g in dense),
        "ray": f(ratio("BM_VisionRayAmong60Walls", "BM_Box2dClosestRay60Walls"), "{:.2f}x"),
        "cone": f(ratio("BM_FanMeshRebuild", "BM_FanMeshRaysOnly"), "{:.2f}x"),
        "still": f(m.get("BM_FanMeshUnchangedGuard", nan) / 1e3, "{:.3f} us"),
        "dispatch": f(ratio("BM_Dispatch3Handlers", "BM_Virtual3Calls"), "{:.1f}x"),
        "pool": f(ratio("BM_InstantiateDestroyBullet", "BM_PooledBulletSpawnRecycle"), "{:.1f}x faster"),
        "speed": f(game / wall if wall else nan, "{:.0f}x") + f" ({f(wall, '{:.1f}')} s)",
        "rss": f(kib / 1024, "{:.1f} MiB"),
        "wrss": f(wkib / 1024, "{:.1f} MiB"),
        "wstart": f(wstart * 1e3, "{:.0f} ms"),
        "whome": f(whome * 1e3, "{:.0f} ms"),
        "wprss": f(wpkib / 1024, "{:.1f} MiB"),
        "spawn": f(ms(level, "spawn_ms"), "{:.1f} ms"),
    }
    return out

rows = [
    ("frame", "game frame, bot on level 50, median / p99", "<= 0.25 / <= 1 ms"),
    ("g64", "game frame, 64 guards (synthetic level, fixed 16 x 28 floor), median", "<= 2 ms, <= 2x of 32"),
    ("sweep", f"median ms with {'/'.join(guards)} guards, fixed floor", "grows no faster than guards"),
    ("dg64", "game frame, 64 guards, floor growing with them (28 m² each), median", "<= 2 ms, <= 2x of 32"),
    ("dsweep", f"median ms with {'/'.join(dense)} guards, floor growing with them", "grows no faster than guards"),
    ("ray", "one vision ray vs a Box2D closest-hit ray, same walls", "<= 0.5x"),
    ("cone", "cone rebuild vs its bare rays", "<= 1.1x"),
    ("still", "cone of an unmoved, unturned guard, per frame", "no rebuild"),
    ("dispatch", "event dispatch to 3 handlers vs 3 virtual calls", "<= 3x"),
    ("pool", "pooled bullet spawn+recycle vs instantiate+destroy", ">= 20x faster"),
    ("speed", f"headless autoplay {levels}, game time vs wall time", ">= 300x"),
    ("rss", f"peak RSS headless, levels {levels}", "<= 40 MiB"),
    ("wrss", "peak RSS window 540x960, 120 frames of home", "<= 120 MiB"),
    ("wprss", "peak RSS window 540x960, in play (bot, levels 1-2)", "<= 120 MiB"),
    ("whome", "window: launch to the home screen's first frame presented", "<= 250 ms"),
    ("wstart", "window: the whole run of launch, home, 0.15 s of frames, quit", "(was the start-up row)"),
    ("spawn", "first frame of level 50 (spawn and bake)", "<= 5 ms"),
]
b = load("before") if have_before else None
a = load("after")
print("| figure | before | after | target |")
print("|---|---|---|---|")
for key, name, target in rows:
    print(f"| {name} | {b[key] if b else '-'} | {a[key]} | {target} |")
PY
