# Sourced by the benchmark scripts after they set `script` to their own name: the build they use ($ZUVA_BUILD_DIR
# or build/), a check for the programs they need, a scratch folder under $TMPDIR removed at exit, and the load.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZUVA_BUILD_DIR:-$root/build}"
bin="$build/bin"
duckdb="${ZUVA_DUCKDB:-$build/share/zuvatable/bin/duckdb}"

# Stops the script unless every argument is an executable file.
require() {
  local needed
  for needed in "$@"; do
    [ -x "$needed" ] || { echo "$script: $needed is missing; build first (cmake --build build)" >&2; exit 1; }
  done
}

# Prints the path of a new scratch folder; the caller removes it at exit.
scratch() { mktemp -d "${TMPDIR:-/tmp}/zuvatable-$1.XXXXXX"; }

# The load average over one, five and fifteen minutes.
load() { cut -d' ' -f1-3 /proc/loadavg; }
