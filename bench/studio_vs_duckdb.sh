#!/usr/bin/env bash
# The studio's orders session (bench_ui_heavy_actions, on orders or on orders whose customers nearly all differ:
# open, sort by customer, search "lisb" and clear it, keep the rows with a quantity, pivot, profiles, cleaning, the
# grouped query, CSV and JSON exports of the view) and, in the same run on the same file, DuckDB doing the same
# work through the duckdb stand-in: the file read once into a database (the open), then each action as a program
# run over it: ORDER BY customer, ILIKE over every column, WHERE quantity IS NOT NULL, SUMMARIZE, the grouped query,
# COPY … TO CSV and JSON, the sort and the filter kept as in the studio. Prints the studio's table of actions (time
# until the rows are shown, longest stall of the GUI thread) and per DuckDB action its wall and CPU time (user +
# system), with the load average before and after each part.
# A DuckDB run includes starting the program and opening the database: "attach" is that alone.
# Usage: bench/studio_vs_duckdb.sh [rows: 1000000 (default), 5000000 or 20000000 (about 1.7 GB in $TMPDIR while it
# runs)] [sheet: orders (default) or distinct, the orders whose customers nearly all differ].
# Uses the build in $ZUVA_BUILD_DIR or build/, and the stand-in in $ZUVA_DUCKDB or that build's
# share/zuvatable/bin/duckdb.
set -euo pipefail
script=studio_vs_duckdb.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench="$bin/bench_ui_heavy_actions"
rows="${1:-1000000}"
sheet="${2:-orders}"
case "$sheet:$rows" in
  orders:1000000) session=BM_OrdersSessionOnAMillionRows ;;
  orders:5000000) session=BM_OrdersSessionOnFiveMillionRows ;;
  orders:20000000) session=BM_OrdersSessionOnTwentyMillionRows; export ZUVA_BENCH_TWENTY_MILLION=1 ;;
  distinct:1000000) session=BM_DistinctOrdersSessionOnAMillionRows ;;
  distinct:5000000) session=BM_DistinctOrdersSessionOnFiveMillionRows ;;
  distinct:20000000) session=BM_DistinctOrdersSessionOnTwentyMillionRows; export ZUVA_BENCH_TWENTY_MILLION=1 ;;
  *) echo "studio_vs_duckdb.sh: rows must be 1000000, 5000000 or 20000000, the sheet orders or distinct" >&2
     exit 1 ;;
esac
prefix=orders
[ "$sheet" = distinct ] && prefix=distinct-orders
require "$bench" "$duckdb" /usr/bin/time

files="$(scratch studio-vs-duckdb)"
trap 'rm -rf "$files"' EXIT
csv="$files/$prefix-$rows.csv"
db="$files/orders.duckdb"

echo "$(nproc) cores; $rows rows of orders ($sheet)"
echo "studio (load average before: $(load))"
# The session's table goes to the standard error; the benchmark's own report is kept beside the files.
ZUVA_BENCH_FILES="$files" /usr/bin/time -f "studio session: wall %e s, CPU %U + %S s, peak %M KiB" -o "$files/time" \
  "$bench" --benchmark_filter="^$session/" >"$files/bench.log"
cat "$files/time"
[ -f "$csv" ] || { echo "studio_vs_duckdb.sh: the session did not run" >&2; cat "$files/bench.log" >&2; exit 1; }
echo "  (load average after: $(load))"

any="id::VARCHAR ILIKE '%lisb%'"
for column in customer city country order_date amount quantity discount status note score; do
  any="$any OR $column::VARCHAR ILIKE '%lisb%'"
done
kept="WHERE quantity IS NOT NULL"
actions=(
  "attach|SELECT count(*) FROM sheet"
  "sort|CREATE TEMP TABLE shown AS SELECT * FROM sheet ORDER BY customer; SELECT count(*) FROM shown"
  "search|CREATE TEMP TABLE shown AS SELECT * FROM sheet WHERE $any ORDER BY customer; SELECT count(*) FROM shown"
  "filter|CREATE TEMP TABLE shown AS SELECT * FROM sheet $kept ORDER BY customer; SELECT count(*) FROM shown"
  "summarize|SUMMARIZE SELECT * FROM sheet $kept"
  "group-by|SELECT city, COUNT(*) AS n, ROUND(SUM(amount), 2) AS total, AVG(quantity) AS q FROM sheet $kept GROUP BY city ORDER BY total DESC"
  "copy-csv|COPY (SELECT * FROM sheet $kept ORDER BY customer) TO '$files/view.csv' (HEADER)"
  "copy-json|COPY (SELECT * FROM sheet $kept ORDER BY customer) TO '$files/view.json' (FORMAT JSON, ARRAY true)"
)

# Runs the stand-in on `query`; prints the label, wall and CPU seconds.
run() {
  local label="$1" query="$2"
  /usr/bin/time -f "%e %U %S" -o "$files/time" "$duckdb" -csv -c "$query" >"$files/out" 2>"$files/err" ||
    { echo "studio_vs_duckdb.sh: failed: $query" >&2; cat "$files/err" >&2; exit 1; }
  LC_ALL=C awk -v label="$label" '{ printf "%-12s %8.2f %8.2f\n", label, $1, $2 + $3 }' "$files/time"
}

echo "DuckDB (load average before: $(load))"
printf '%-12s %8s %8s\n' action "wall s" "cpu s"
run open "ATTACH '$db' AS d; CREATE TABLE d.sheet AS SELECT * FROM read_csv('$csv')"
for entry in "${actions[@]}"; do
  run "${entry%%|*}" "ATTACH '$db' AS d (READ_ONLY); USE d; ${entry#*|}"
done
echo "  (load average after: $(load))"
