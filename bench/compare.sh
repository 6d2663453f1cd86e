#!/usr/bin/env bash
# Times `zuvatable sql` against sqlite3's own CSV import (`sqlite3 :memory: -cmd '.import --csv …'`) on the
# engine benchmark's generated CSV, for a count and for a group-by with sum and avg. Prints, for each, the
# best of several runs of both programs as wall time and as CPU time (user + system; steadier on a busy
# machine), the ratios, and zuvatable's peak memory against the file size.
# Usage: bench/compare.sh [rows (1000000)] [runs (3)]. Uses the build in $ZUVA_BUILD_DIR or build/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${ZUVA_BUILD_DIR:-$root/build}/bin"
rows="${1:-1000000}"
runs="${2:-3}"

for needed in "$bin/zuvatable" "$bin/generate_rows_csv"; do
  [ -x "$needed" ] || { echo "compare.sh: $needed is missing; build first (cmake --build build)" >&2; exit 1; }
done
command -v sqlite3 >/dev/null || { echo "compare.sh: the sqlite3 program is missing" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "compare.sh: /usr/bin/time is missing (package: time)" >&2; exit 1; }

work="$(mktemp -d /tmp/zuvatable-compare.XXXXXX)"
trap 'rm -rf "$work"' EXIT
csv="$work/rows.csv"
"$bin/generate_rows_csv" "$csv" "$rows" >/dev/null
bytes="$(stat -c %s "$csv")"

# Runs a command `runs` times; prints the best wall time and the best CPU time in seconds and the highest
# peak resident size in KiB.
measure() {
  local wall="" cpu="" peak=0 seconds user system kib
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null
    read -r seconds user system kib <"$work/time"
    wall="$(LC_ALL=C awk -v a="$seconds" -v b="$wall" 'BEGIN { print (b == "" || a < b) ? a : b }')"
    cpu="$(LC_ALL=C awk -v a="$user" -v s="$system" -v b="$cpu" 'BEGIN { c = a + s; print (b == "" || c < b) ? c : b }')"
    ((kib > peak)) && peak="$kib"
  done
  echo "$wall $cpu $peak"
}

queries=(
  "SELECT count(*) FROM sheet"
  "SELECT city, sum(amount) AS total, avg(quantity) AS average FROM sheet GROUP BY city ORDER BY city"
)

LC_ALL=C awk -v rows="$rows" -v bytes="$bytes" 'BEGIN { printf "file: %d rows, %.1f MB (%s)\n\n", rows, bytes / 1e6, "generate_rows_csv" }'
printf '%-10s %-22s %-22s %-8s %-8s %-10s %s\n' "query" "zuvatable wall/cpu (s)" "sqlite3 wall/cpu (s)" \
  "wall x" "cpu x" "peak (MB)" "peak/file"
for query in "${queries[@]}"; do
  read -r our_wall our_cpu our_kib < <(measure "$bin/zuvatable" sql "$csv" "$query" --limit 50000)
  read -r their_wall their_cpu _ < <(measure sqlite3 :memory: -cmd ".import --csv '$csv' sheet" "$query")
  [[ "$query" == *"GROUP BY"* ]] && label="group-by" || label="count(*)"
  LC_ALL=C awk -v l="$label" -v ow="$our_wall" -v oc="$our_cpu" -v tw="$their_wall" -v tc="$their_cpu" \
    -v k="$our_kib" -v b="$bytes" 'BEGIN {
      printf "%-10s %-22s %-22s %-8.2f %-8.2f %-10.1f %.2f\n", l, sprintf("%.2f / %.2f", ow, oc),
        sprintf("%.2f / %.2f", tw, tc), ow / tw, oc / tc, k * 1024 / 1e6, k * 1024 / b }'
done
echo
echo "x = zuvatable / sqlite3 (below 1: zuvatable is faster); peak = zuvatable's peak resident memory"
