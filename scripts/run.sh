#!/usr/bin/env bash
# Builds ZuvaTable. With no arguments it starts the ZuvaTable studio on the bundled example file when there is a
# display, else runs a demo query over that file with the zuvatable command-line tool. `--studio [arguments]`
# always starts the studio; other arguments go to the command-line tool.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/bootstrap.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j "$(nproc)" >/dev/null
program="$root/build/bin/zuvatable"
if [ ! -x "$program" ]; then
  echo "Built: $(ls "$root/build/bin" | tr '\n' ' ')"
  exit 0
fi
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
