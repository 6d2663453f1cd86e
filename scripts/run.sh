#!/usr/bin/env bash
# Builds what it starts and starts it. With no arguments it starts the ZuvaTable studio on the bundled example file
# when there is a display, else runs a demo query over that file with the zuvatable command-line tool.
# `--studio [arguments]` always starts the studio; other arguments go to the command-line tool. Only the program
# it starts is built (and the duckdb stand-in that reads Parquet); scripts/test.sh builds everything else.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/bootstrap.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
targets=(zuvatable)
if [ "${1:-}" = "--studio" ] || { [ "$#" -eq 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; }; then
  targets=(ZuvaTable)
fi
# Present only where DuckDB's library is (scripts/bootstrap.sh fetches it).
if ninja -C "$root/build" -t query duckdb >/dev/null 2>&1; then targets+=(duckdb); fi
cmake --build "$root/build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}" >/dev/null
program="$root/build/bin/zuvatable"
if [ "$#" -eq 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/bin/ZuvaTable" "$root/examples/cities.csv"
fi
if [ "${1:-}" = "--studio" ]; then
  shift
  exec "$root/build/bin/ZuvaTable" "${@:-$root/examples/cities.csv}"
fi
if [ "$#" -eq 0 ]; then
  example="$root/examples/cities.csv"
  echo "\$ zuvatable schema examples/cities.csv"
  "$program" schema "$example"
  echo
  query="SELECT country, count(*) AS cities, sum(population) AS population FROM sheet GROUP BY country ORDER BY population DESC"
  echo "\$ zuvatable sql examples/cities.csv \"$query\""
  exec "$program" sql "$example" "$query"
fi
exec "$program" "$@"
