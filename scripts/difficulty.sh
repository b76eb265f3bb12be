#!/usr/bin/env bash
# Lets the autoplay bot play all fifty levels (release build, headless, a fresh store per
# seed) with a telemetry report, and plots per level what the run measured into
# docs/levels/difficulty.png: deaths and damage taken, time in the level, time spent in
# sight of a cone, and the closest call (nearest approach to a cone's edge unseen). With
# several seeds each figure is the mean over the runs. Fog and bonus levels are marked.
#
#   scripts/difficulty.sh [--seeds "1 2 3"] [--levels A-B] [--out FILE.png] [--no-build]
#                         [--replot]   (plot the reports of the last runs again, no play)
#
# Needs gnuplot (Debian's gnuplot-nox); it is installed when missing. Exits with the first
# failing run's status after plotting what was measured.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seeds="1"
levels="1-50"
out="$root/docs/levels/difficulty.png"
build="$root/build/release"
do_build=1
replot=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds="$2"; shift 2 ;;
    --levels) levels="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --replot) replot=1; do_build=0; shift ;;
    *) echo "difficulty.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
if ! command -v gnuplot >/dev/null; then
  echo "difficulty.sh: installing gnuplot-nox"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y -qq --no-install-recommends gnuplot-nox >/dev/null
fi
if [ "$do_build" = 1 ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j 4 --target nightblade >/dev/null
fi
work="$root/build/difficulty"
mkdir -p "$work" "$(dirname "$out")"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
status=0
reports=()
for seed in $seeds; do
  report="$work/seed$seed.json"
  if [ "$replot" = 1 ]; then
    [ -f "$report" ] && reports+=("$report")
    continue
  fi
  data=$(mktemp -d)
  rm -f "$report"
  echo "difficulty: seed $seed, levels $levels"
  set +e
  "$build/nightblade" --headless --autoplay --levels "$levels" --seed "$seed" --data-dir "$data" \
    --report "$report" | grep -oE 'level +[0-9]+ +(won|lost).*|autoplay: .*'
  s=${PIPESTATUS[0]}
  set -e
  rm -rf "$data"
  [ "$s" != 0 ] && [ "$status" = 0 ] && status=$s
  [ -f "$report" ] && reports+=("$report")
done
if [ ${#reports[@]} -eq 0 ]; then
  echo "difficulty.sh: no report was written" >&2
  exit 1
fi
table="$work/difficulty.dat"
python3 - "$table" "${reports[@]}" <<'PY'
import json, sys
out, paths = sys.argv[1], sys.argv[2:]
runs = [json.load(open(p))["levels"] for p in paths]
by = {}
for run in runs:
    for r in run:
        by.setdefault(r["level"], []).append(r)
def mean(rs, k):
    vals = [r[k] for r in rs if r.get(k) is not None]
    return sum(vals) / len(vals) if vals else float("nan")
with open(out, "w") as f:
    f.write("# level attempts deaths damage seconds secondsSeen closestCall fog bonus runs\n")
    for n in sorted(by):
        rs = by[n]
        f.write("%d %.2f %.2f %.2f %.1f %.2f %.2f %d %d %d\n" % (
            n, mean(rs, "attempts"), mean(rs, "deaths"), mean(rs, "damage"), mean(rs, "seconds"),
            mean(rs, "secondsSeen"), mean(rs, "closestCall"), any(r["fog"] for r in rs),
            any(r["bonus"] for r in rs), len(rs)))
# The top of each panel, for gnuplot.
def top(k, extra):
    vals = [mean(by[n], k) for n in by]
    vals = [v for v in vals if v == v]
    return (max(vals) if vals else 1) * 1.2 + extra
with open(out + ".gp", "w") as f:
    f.write("top1 = %g\ntop2 = %g\ntop3 = %g\n" % (top("damage", 1), top("seconds", 1), top("closestCall", 0.3)))
PY
runs=${#reports[@]}
gnuplot <<GP
set terminal pngcairo size 1400,1000 font "DejaVu Sans,11"
set output "$out"
set multiplot layout 3,1 title "Bot telemetry per level (mean of $runs run(s); seeds $seeds)   grey: fog level   gold: bonus level"
set xrange [0.5:50.5]
set xtics 1 font ",8"
set grid ytics
set style fill solid 0.8 noborder
set key top left
set lmargin 10
# Fog and bonus levels as shaded columns behind each panel, up to the panel's top.
marks(top) = sprintf('"$table" using 1:(\$8 > 0 ? %g : 1/0):(1.0) with boxes lc rgb "#e0e0e0" notitle, "" using 1:(\$9 > 0 ? %g : 1/0):(1.0) with boxes lc rgb "#f5e3a6" notitle', top, top)
load "$table.gp"
top = top1
set yrange [0:top]
set ylabel "per level"
eval "plot " . marks(top) . ', "" using (\$1-0.2):4:(0.38) with boxes lc rgb "#c0392b" fs solid 0.9 title "damage (health points)", "" using (\$1+0.2):3:(0.38) with boxes lc rgb "#2c3e50" fs solid 0.9 title "deaths"'
top = top2
set yrange [0:top]
set ylabel "seconds"
eval "plot " . marks(top) . ', "" using 1:5 with linespoints pt 7 ps 0.8 lc rgb "#2980b9" title "time in level", "" using 1:6 with linespoints pt 5 ps 0.8 lc rgb "#d35400" title "time in sight of a cone"'
top = top3
set yrange [0:top]
set ylabel "world units"
set xlabel "level"
eval "plot " . marks(top) . ', "" using 1:7 with linespoints pt 7 ps 0.8 lc rgb "#27ae60" title "closest call (distance to a cone edge, unseen)"'
unset multiplot
GP
echo "difficulty: wrote $out (table $table)"
exit "$status"
