#!/usr/bin/env bash
# Times the ZuvaTable program's two launch paths on a virtual X display with its own session bus and home:
#   cold start  — from exec to the studio's welcome window mapped on screen (no file, nothing running);
#   hand-over   — a second `ZuvaTable <file>` while the studio runs: from exec until it has handed the file to the
#                 running studio, had it acknowledged and exited 0.
# Prints the median and the worst of each over several runs. Goals: hand-over ≤ 100 ms, cold start ≤ 600 ms.
# Usage: bench/studio_launch.sh [runs (10)]. Uses the build in $ZUVA_BUILD_DIR or build/.
set -euo pipefail
script=studio_launch.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
runs="${1:-10}"

if [ -z "${ZUVA_LAUNCH_BENCH_INSIDE:-}" ]; then
  require "$bin/ZuvaTable"
  for tool in xvfb-run dbus-run-session xdotool /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "studio_launch.sh: $tool is missing (scripts/bootstrap.sh)" >&2; exit 1; }
  done
  export ZUVA_LAUNCH_BENCH_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- bash "$0" "$@"
fi

work="$(scratch launch)"
studio=""
cleanup() {
  [ -n "$studio" ] && kill "$studio" 2>/dev/null && wait "$studio" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/runtime" && chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
cp "$root/examples/cities.csv" "$work/cities.csv"

now_ms() { date +%s%3N; }
# Waits until the studio's window is mapped. `xdotool search --sync` sleeps half a second between searches,
# which would round every start up by as much; one search every 10 ms measures the start itself.
wait_mapped() {
  local deadline=$(($(now_ms) + 30000))
  until xdotool search --onlyvisible --pid "$1" --name 'by Velquorix' >/dev/null 2>&1; do
    [ "$(now_ms)" -lt "$deadline" ] || { echo "studio_launch.sh: no window within 30 s" >&2; exit 1; }
    sleep 0.01
  done
}
# Median and maximum of the numbers on standard input.
summary() { sort -n | awk '{ v[NR] = $1 } END { printf "median %d ms, worst %d ms (%d runs)\n", v[int((NR + 1) / 2)], v[NR], NR }'; }

echo "load average before: $(load)"
cold=()
for _ in $(seq "$runs"); do
  start="$(now_ms)"
  "$bin/ZuvaTable" >/dev/null 2>&1 &
  studio=$!
  wait_mapped "$studio"
  cold+=($(($(now_ms) - start)))
  kill "$studio"; wait "$studio" 2>/dev/null || true
  studio=""
done

"$bin/ZuvaTable" >/dev/null 2>&1 &
studio=$!
wait_mapped "$studio"
handover=()
for _ in $(seq "$runs"); do
  start="$(now_ms)"
  (cd "$work" && /usr/bin/time -a -o "$work/cpu" -f "%U %S" "$bin/ZuvaTable" cities.csv >/dev/null 2>&1)
  handover+=($(($(now_ms) - start)))
done
# CPU time (user + system) of the later start, from GNU time.
cpu_per_handover="$(awk '{ total += $1 + $2 } END { printf "%.0f", total * 1000 / NR }' "$work/cpu")"

echo "cold start to the mapped welcome window: $(printf '%s\n' "${cold[@]}" | summary)"
echo "hand-over of a file to the running studio: $(printf '%s\n' "${handover[@]}" | summary), ${cpu_per_handover} ms CPU each"
echo "load average after: $(load)"
