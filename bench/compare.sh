#!/usr/bin/env bash
# Times `zuvatable sql` against sqlite3's own CSV import (`sqlite3 :memory: -cmd '.import --csv …'`) and against
# DuckDB on one thread (the duckdb stand-in, over a view of read_csv) on the engine benchmark's generated CSV:
# a count, a group-by with two aggregates, and a filter with order and limit. Prints for each the median of
# several runs of every program as wall time and as CPU time (user + system; steadier on a busy machine), the
# ratios, zuvatable's peak memory against the file size, and the load average before and after the runs (a
# loaded machine slows every program, not always evenly: compare the figures of one run only).
# Usage: bench/compare.sh [rows (1000000)] [runs (3)]. Uses the build in $ZUVA_BUILD_DIR or build/.
set -euo pipefail
script=compare.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
rows="${1:-1000000}"
runs="${2:-3}"

require "$bin/zuvatable" "$bin/generate_rows_csv"
command -v sqlite3 >/dev/null || { echo "compare.sh: the sqlite3 program is missing" >&2; exit 1; }
require /usr/bin/time
[ -x "$duckdb" ] || { echo "compare.sh: $duckdb is missing; DuckDB is left out" >&2; duckdb=""; }

work="$(scratch compare)"
trap 'rm -rf "$work"' EXIT
csv="$work/rows.csv"
"$bin/generate_rows_csv" "$csv" "$rows" >/dev/null
bytes="$(stat -c %s "$csv")"

# Runs a command `runs` times; prints the median wall time and the median CPU time in seconds and the highest
# peak resident size in KiB. A failing run stops the script.
measure() {
  local walls=() cpus=() peak=0 seconds user system kib
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" ||
      { echo "compare.sh: failed: $*" >&2; cat "$work/err" >&2; exit 1; }
    read -r seconds user system kib <"$work/time"
    walls+=("$seconds")
    cpus+=("$(LC_ALL=C awk -v a="$user" -v s="$system" 'BEGIN { print a + s }')")
    ((kib > peak)) && peak="$kib"
  done
  echo "$(median "${walls[@]}") $(median "${cpus[@]}") $peak"
}
median() { printf '%s\n' "$@" | LC_ALL=C sort -g | LC_ALL=C awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

queries=(
  "count|SELECT count(*) FROM sheet"
  "group-by|SELECT city, sum(amount) AS total, avg(quantity) AS average FROM sheet GROUP BY city ORDER BY city"
  "top-20|SELECT id, first_name, amount FROM sheet WHERE quantity > 250 ORDER BY amount DESC LIMIT 20"
)

echo "load average before: $(load); $(nproc) cores"
LC_ALL=C awk -v rows="$rows" -v bytes="$bytes" -v runs="$runs" \
  'BEGIN { printf "file: %d rows, %.1f MB (generate_rows_csv); medians of %d runs\n\n", rows, bytes / 1e6, runs }'
printf '%-9s %-17s %-17s %-17s %-15s %-15s %-9s %s\n' "query" "zuvatable wall/cpu" "sqlite3 wall/cpu" \
  "duckdb-1t wall/cpu" "x sqlite3 w/c" "x duckdb w/c" "peak MB" "peak/file"
for entry in "${queries[@]}"; do
  label="${entry%%|*}"
  query="${entry#*|}"
  read -r our_wall our_cpu our_kib < <(measure "$bin/zuvatable" sql "$csv" "$query" --limit 50000)
  read -r lite_wall lite_cpu _ < <(measure sqlite3 :memory: -cmd ".import --csv '$csv' sheet" "$query")
  duck_wall=0 duck_cpu=0
  if [ -n "$duckdb" ]; then
    read -r duck_wall duck_cpu _ < <(measure "$duckdb" -csv -c \
      "SET threads TO 1; CREATE VIEW sheet AS SELECT * FROM read_csv('$csv'); $query")
  fi
  LC_ALL=C awk -v l="$label" -v ow="$our_wall" -v oc="$our_cpu" -v sw="$lite_wall" -v sc="$lite_cpu" \
    -v dw="$duck_wall" -v dc="$duck_cpu" -v k="$our_kib" -v b="$bytes" 'BEGIN {
      duck = dw > 0 ? sprintf("%.2f / %.2f", dw, dc) : "-"
      xduck = dw > 0 ? sprintf("%.2f / %.2f", ow / dw, oc / dc) : "-"
      printf "%-9s %-17s %-17s %-17s %-15s %-15s %-9.1f %.2f\n", l, sprintf("%.2f / %.2f", ow, oc),
        sprintf("%.2f / %.2f", sw, sc), duck, sprintf("%.2f / %.2f", ow / sw, oc / sc), xduck,
        k * 1024 / 1e6, k * 1024 / b }'
done
echo
echo "load average after: $(load)"
echo "x = zuvatable / other (below 1: zuvatable is faster); times in seconds; peak = zuvatable's peak resident memory"
