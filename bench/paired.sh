#!/usr/bin/env bash
# Times `zuvatable sql` side by side with DuckDB reading the same file in place (the duckdb stand-in over a view of
# read_csv or read_json, on 8 threads) on the engine benchmark's generated rows: load + count, and a GROUP BY
# category with a count, a sum and an average, over the CSV; load + count over the same rows as JSON Lines and as a
# JSON array. The programs run in turns within each round, the first one rotating, so that a change in the
# machine's load falls on all of them alike; zuvatable also runs on one thread (ZUVA_THREADS=1), and a second
# zuvatable program given in ZUVA_BASELINE_BIN (an older build, say) runs in the same turns.
# Prints per program the medians of wall time and CPU time (user + system), the highest peak resident memory
# against the file's size, the medians of the per-round ratios to DuckDB (below 1: faster than DuckDB), and the
# load average before and after each workload.
# Usage: bench/paired.sh [rows ("1000000 5000000"; 20000000 takes 1.7 GB for the CSV and 4 GB for each JSON file,
# made one after the other and removed once measured)] [rounds (5)]. Uses the build in $ZUVA_BUILD_DIR or build/.
set -euo pipefail
script=paired.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
sizes="${1:-1000000 5000000}"
rounds="${2:-5}"
duckdb_threads=8

require "$bin/zuvatable" "$bin/generate_rows_csv" "$duckdb" /usr/bin/time
baseline="${ZUVA_BASELINE_BIN:-}"
[ -z "$baseline" ] || [ -x "$baseline" ] || { echo "paired.sh: $baseline is not a program" >&2; exit 1; }

work="$(scratch paired)"
trap 'rm -rf "$work"' EXIT

workloads=(
  "load+count|csv|SELECT count(*) AS n FROM sheet"
  "group-by|csv|SELECT category, count(*) AS n, sum(amount) AS total, avg(amount) AS average FROM sheet GROUP BY category ORDER BY category"
  "jsonl-count|jsonl|SELECT count(*) AS n FROM sheet"
  "json-count|json|SELECT count(*) AS n FROM sheet"
)
programs=(zuvatable zuvatable-1t duckdb-8t)
[ -n "$baseline" ] && programs+=(baseline)

# Runs one program on the query; appends "wall cpu peak-KiB" to its file of measures. A failing run stops the script.
run() {
  local program="$1" file="$2" query="$3" reader=read_csv command
  case "${file##*.}" in jsonl | json) reader=read_json ;; esac
  case "$program" in
    zuvatable) command=("$bin/zuvatable" sql "$file" "$query" --limit 50000) ;;
    zuvatable-1t) command=(env ZUVA_THREADS=1 "$bin/zuvatable" sql "$file" "$query" --limit 50000) ;;
    baseline) command=("$baseline" sql "$file" "$query" --limit 50000) ;;
    duckdb-8t) command=("$duckdb" -csv -c
                        "SET threads TO $duckdb_threads; CREATE VIEW sheet AS SELECT * FROM $reader('$file'); $query") ;;
  esac
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "${command[@]}" >"$work/out" 2>"$work/err" ||
    { echo "paired.sh: failed: ${command[*]}" >&2; cat "$work/err" >&2; exit 1; }
  LC_ALL=C awk '{ print $1, $2 + $3, $4 }' "$work/time" >>"$work/$program"
}

echo "$(nproc) cores; $rounds rounds, the first program rotating; DuckDB on $duckdb_threads threads, CSV read in place"
printf '%-10s %-12s %-13s %-8s %-8s %-9s %-9s %-14s\n' rows workload program wall cpu "peak MiB" peak/file \
  "x duckdb w/c"
for rows in $sizes; do
  file=""
  for entry in "${workloads[@]}"; do
    label="${entry%%|*}"
    format="${entry#*|}"
    format="${format%%|*}"
    query="${entry#*|*|}"
    # One generated file at a time: the disk need not hold a large CSV and its JSON Lines at once.
    if [ "$file" != "$work/rows-$rows.$format" ]; then
      [ -z "$file" ] || rm -f "$file"
      file="$work/rows-$rows.$format"
      "$bin/generate_rows_csv" "$file" "$rows" >/dev/null
      bytes="$(stat -c %s "$file")"
    fi
    for program in "${programs[@]}"; do : >"$work/$program"; done
    load_before="$(load)"
    for ((round = 0; round < rounds; round++)); do
      for ((turn = 0; turn < ${#programs[@]}; turn++)); do
        run "${programs[$(((round + turn) % ${#programs[@]}))]}" "$file" "$query"
      done
    done
    load_after="$(load)"
    for program in "${programs[@]}"; do
      # Line i of each file is round i; the ratios are taken round by round, then their median.
      paste -d' ' "$work/$program" "$work/duckdb-8t" | LC_ALL=C awk -v rows="$rows" -v label="$label" \
        -v program="$program" -v bytes="$bytes" '
        function median(values, count,   i, j, t) {
          for (i = 2; i <= count; i++)
            for (j = i; j > 1 && values[j - 1] > values[j]; j--) { t = values[j]; values[j] = values[j - 1]; values[j - 1] = t }
          return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
        }
        { wall[NR] = $1; cpu[NR] = $2; if ($3 > peak) peak = $3; rw[NR] = $1 / $4; rc[NR] = $2 / $5 }
        END {
          printf "%-10d %-12s %-13s %-8.2f %-8.2f %-9.0f %-9.2f %.2f / %.2f\n", rows, label, program,
            median(wall, NR), median(cpu, NR), peak / 1024, peak * 1024 / bytes, median(rw, NR), median(rc, NR)
        }'
    done
    echo "  ($rows rows, $format, $(LC_ALL=C awk -v b="$bytes" 'BEGIN { printf "%.1f MB", b / 1e6 }'); load average before $load_before, after $load_after)"
  done
  rm -f "$file"
done
echo "times in seconds (medians); cpu = user + system; x duckdb = median of the per-round ratios, wall / cpu"
