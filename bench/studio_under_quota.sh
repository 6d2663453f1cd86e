#!/usr/bin/env bash
# The studio's orders sessions at a million rows (bench_ui_heavy_actions, the orders sheet and the one whose
# customers nearly all differ) run three ways in turns, N rounds: in a child cgroup whose CPU quota is one CPU
# (cpu.cfs_quota_us = cpu.cfs_period_us under cgroup v1, "period period" in cpu.max under v2), and in a sibling
# cgroup without a quota pinned to one core with taskset -c 0, and on one thread (ZUVA_THREADS=1). Prints per sheet
# and action the medians of the time until the rows are shown and the ratios quota/pinned and quota/one-thread (above
# 1: the quota is slower), and per way the medians of the session's wall and CPU time (user + system); each run's
# load average and, under the quota, how often and how long the cgroup was throttled. A bench program given in
# ZUVA_BASELINE_BENCH (an older build's) also runs under the quota in the same turns.
# Needs root (it makes the cgroups, and removes them at exit, also on failure).
# Usage: bench/studio_under_quota.sh [rounds (3)] [sheets ("orders distinct")]. Reads or makes the orders files in
# $ZUVA_BENCH_FILES (a scratch folder when unset); uses the build in $ZUVA_BUILD_DIR or build/.
set -euo pipefail
script=studio_under_quota.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
rounds="${1:-3}"
sheets="${2:-orders distinct}"
bench="$bin/bench_ui_heavy_actions"
require "$bench" /usr/bin/time "$(command -v taskset || echo taskset)"
baseline="${ZUVA_BASELINE_BENCH:-}"
[ -z "$baseline" ] || require "$baseline"
[ "$(id -u)" = 0 ] || { echo "$script: making a cgroup with a CPU quota needs root; run it as root" >&2; exit 1; }

# The cpu controller: v1's own hierarchy, or the unified one mounted at /sys/fs/cgroup. The other ways run in a
# sibling cgroup without a quota, so that the scheduler weighs the two groups alike against the machine's other work.
if [ -f /sys/fs/cgroup/cpu/cpu.cfs_quota_us ]; then
  hierarchy=/sys/fs/cgroup/cpu
  limit() { cat "$group/cpu.cfs_period_us" >"$group/cpu.cfs_quota_us"; }
elif grep -qw cpu /sys/fs/cgroup/cgroup.controllers 2>/dev/null; then
  hierarchy=/sys/fs/cgroup
  grep -qw cpu /sys/fs/cgroup/cgroup.subtree_control || echo +cpu >/sys/fs/cgroup/cgroup.subtree_control
  limit() { local period; period="$(cut -d' ' -f2 "$group/cpu.max")"; echo "$period $period" >"$group/cpu.max"; }
else
  echo "$script: no cgroup cpu controller found (neither /sys/fs/cgroup/cpu nor cpu in cgroup.controllers)" >&2
  exit 1
fi

work="$(scratch under-quota)"
files="${ZUVA_BENCH_FILES:-$work}"
group="$hierarchy/zuvatable-quota.$$"
free="$hierarchy/zuvatable-free.$$"
# Ends what still runs in the cgroups (a run stopped half way), then removes them and the scratch folder.
finish() {
  local made
  for made in "$group" "$free"; do
    [ -d "$made" ] || continue
    xargs -r kill <"$made/cgroup.procs" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do rmdir "$made" 2>/dev/null && break; sleep 0.5; done
    [ -d "$made" ] && echo "$script: could not remove $made" >&2
  done
  rm -rf "$work"
}
trap finish EXIT
mkdir "$group" "$free"
limit

# The cgroup's throttled periods and time (ns) so far.
throttled() { awk '$1 == "nr_throttled" { n = $2 } $1 ~ /^throttled_(time|usec)$/ { t = $1 == "throttled_usec" ? $2 * 1000 : $2 }
  END { printf "%.0f %.0f\n", n, t }' "$group/cpu.stat"; }

ways=(quota pinned one-thread)
[ -n "$baseline" ] && ways+=(baseline-quota)

# Runs one way's session on a sheet; appends "way sheet round action ms" to the measures and "way wall cpu" to the
# session times.
run() {
  local way="$1" sheet="$2" round="$3" session program="$bench" into before after
  case "$sheet" in
    orders) session=BM_OrdersSessionOnAMillionRows ;;
    distinct) session=BM_DistinctOrdersSessionOnAMillionRows ;;
    *) echo "$script: a sheet is orders or distinct" >&2; exit 1 ;;
  esac
  [ "$way" = baseline-quota ] && program="$baseline"
  local command=(/usr/bin/time -f "%e %U %S" -o "$work/time" "$program" --benchmark_filter="^$session/")
  before="$(throttled)"
  case "$way" in
    quota | baseline-quota) into="$group" ;;
    pinned) into="$free"; command=(taskset -c 0 "${command[@]}") ;;
    one-thread) into="$free"; command=(env ZUVA_THREADS=1 "${command[@]}") ;;
  esac
  # The shell joins the cgroup, then becomes the program.
  ZUVA_BENCH_FILES="$files" sh -c 'echo $$ >"$1/cgroup.procs" && shift && exec "$@"' sh "$into" "${command[@]}" \
    >"$work/out" 2>"$work/err" || { echo "$script: $way $sheet failed" >&2; tail -20 "$work/err" >&2; exit 1; }
  after="$(throttled)"
  awk -v way="$way" -v sheet="$sheet" -v round="$round" '
    /^action +rows shown ms/ { table = 1; next }
    table && NF == 4 { print way, sheet, round, $1, $2 }' "$work/err" >>"$work/measures"
  grep -q "^$way $sheet $round " "$work/measures" || { echo "$script: $way $sheet printed no table" >&2; exit 1; }
  read -r wall user system <"$work/time"
  echo "$way $sheet $wall $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" >>"$work/sessions"
  local note=""
  case "$way" in *quota) read -r n0 t0 <<<"$before"; read -r n1 t1 <<<"$after"
    note="$(awk -v n=$((n1 - n0)) -v t=$((t1 - t0)) 'BEGIN { printf ", throttled %d times for %.2f s", n, t / 1e9 }')" ;;
  esac
  printf '  round %s %-7s %-14s wall %6.2f s, CPU %6.2f s, load %s%s\n' "$round" "$sheet" "$way" "$wall" \
    "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" "$(load)" "$note"
}

echo "$(nproc) cores; $rounds rounds; cgroup $group with a quota of one CPU, $free without; load average before: $(load)"
for ((round = 1; round <= rounds; ++round)); do
  for sheet in $sheets; do
    # The first way rotates from round to round, so that a change in the machine's load falls on all alike.
    for ((i = 0; i < ${#ways[@]}; ++i)); do
      run "${ways[(i + round - 1) % ${#ways[@]}]}" "$sheet" "$round"
    done
  done
done
echo "load average after: $(load)"

# Medians per sheet, action and way, in the order of the session's table.
LC_ALL=C awk -v ways="${ways[*]}" '
  function median(list,   n, values, i, j, swap) {
    n = split(list, values, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; --j) {
      swap = values[j]; values[j] = values[j - 1]; values[j - 1] = swap }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  FILENAME ~ /measures$/ {
    key = $2 SUBSEP $4
    if (!(key in seen)) { seen[key] = 1; order[++count] = key }
    ms[$1, key] = ms[$1, key] " " $5
    next
  }
  { wall[$1, $2] = wall[$1, $2] " " $3; cpu[$1, $2] = cpu[$1, $2] " " $4; if (!($2 in sheets)) { sheets[$2] = 1; sheet[++s] = $2 } }
  END {
    n = split(ways, way, " ")
    printf "\n%-9s %-26s", "sheet", "action (median ms)"
    for (w = 1; w <= n; ++w) printf " %14s", way[w]
    printf " %14s %14s\n", "quota/pinned", "quota/1 thread"
    for (k = 1; k <= count; ++k) {
      split(order[k], part, SUBSEP)
      printf "%-9s %-26s", part[1], part[2]
      for (w = 1; w <= n; ++w) { m[w] = median(ms[way[w], order[k]]); printf " %14.1f", m[w] }
      printf " %14.2f %14.2f\n", (m[2] > 0 ? m[1] / m[2] : 0), (m[3] > 0 ? m[1] / m[3] : 0)
    }
    printf "\n%-9s %-26s", "sheet", "session (median s)"
    for (w = 1; w <= n; ++w) printf " %14s", way[w]
    printf "\n"
    for (i = 1; i <= s; ++i) for (what = 1; what <= 2; ++what) {
      printf "%-9s %-26s", sheet[i], (what == 1 ? "wall" : "CPU (user + system)")
      for (w = 1; w <= n; ++w) printf " %14.2f", median(what == 1 ? wall[way[w], sheet[i]] : cpu[way[w], sheet[i]])
      printf "\n"
    }
  }' "$work/measures" "$work/sessions"
