#!/usr/bin/env bash
# Builds ZuvaTable and runs every test inside a private session: its own D-Bus session bus, an unlocked
# keyring daemon, a virtual X display and temporary home and XDG folders.
# Warnings are errors in its builds (ZUVA_WERROR), the libraries' as the tests'.
# Usage: scripts/test.sh [--sanitize] [--layers kit,core] [--no-format-check] [--fuzz-build] [ctest arguments…]
#   --sanitize        builds in <build>-sanitize with AddressSanitizer and UndefinedBehaviorSanitizer (no benchmarks)
#   --layers a,b      builds and runs only the test programs of these top folders (kit, core, kit-ui, app, ...)
#   --no-format-check leaves out the format check (for a second run over the same sources)
#   --fuzz-build      also builds the fuzz targets with clang, in <build>-fuzz, without running them
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ -z "${ZUVA_IN_TEST_SESSION:-}" ]; then
  sanitize=OFF
  layers=""
  format_check=1
  fuzz_build=0
  while (($#)); do
    case "$1" in
      --sanitize) sanitize=ON; shift ;;
      --layers) layers="${2:?--layers needs a list such as kit,core}"; shift 2 ;;
      --no-format-check) format_check=0; shift ;;
      --fuzz-build) fuzz_build=1; shift ;;
      *) break ;;
    esac
  done
  build_dir="${ZUVA_BUILD_DIR:-$root/build}"
  configure=(-DZUVA_SANITIZE="$sanitize" -DZUVA_WERROR=ON)
  if [ "$sanitize" = ON ]; then
    build_dir="$build_dir-sanitize"
    configure+=(-DZUVA_BUILD_BENCH=OFF)
  fi
  targets=()
  if [ -n "$layers" ]; then
    for layer in ${layers//,/ }; do targets+=(--target "tests_$layer"); done
    set -- -L "^(${layers//,/|})\$" "$@"
  fi

  # Counted before OMP_THREAD_LIMIT is set below: GNU nproc honours it, and the limit is for the tests only.
  jobs="$(nproc)"

  bash "$root/scripts/bootstrap.sh"
  format_status=0
  if ((format_check)); then bash "$root/scripts/format.sh" --check || format_status=1; fi
  cmake -S "$root" -B "$build_dir" -G Ninja "${configure[@]}" >/dev/null
  cmake --build "$build_dir" -j "$jobs" "${targets[@]}"
  if ((fuzz_build)); then
    ZUVA_FUZZ_BUILD_DIR="$build_dir-fuzz" CMAKE_BUILD_PARALLEL_LEVEL="$jobs" bash "$root/scripts/fuzz.sh" --build-only
  fi

  session="$(mktemp -d /tmp/zuvatable-test.XXXXXX)"
  trap 'rm -rf "$session"' EXIT
  mkdir -p "$session/home" "$session/config" "$session/data" "$session/cache" "$session/runtime"
  chmod 700 "$session/runtime"
  export HOME="$session/home" XDG_CONFIG_HOME="$session/config" XDG_DATA_HOME="$session/data"
  export XDG_CACHE_HOME="$session/cache" XDG_RUNTIME_DIR="$session/runtime"
  export OMP_THREAD_LIMIT=1 ZUVA_IN_TEST_SESSION=1 ZUVA_BUILD_DIR="$build_dir" ZUVA_TEST_JOBS="$jobs"
  # Every sanitized program the tests start, test programs and the programs they start alike, writes its report
  # into the session, so a report from a child whose exit nobody checks still fails the run. Reports are written
  # with addresses and named below: a report a thread writes while its process exits is cut short by the exit,
  # and naming the frames in the process takes long enough for that (then only its first line was left).
  reports="$session/sanitizer-reports"
  if [ "$sanitize" = ON ]; then
    mkdir -p "$reports"
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:symbolize=0:log_path=$reports/asan:log_exe_name=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:symbolize=0:log_path=$reports/ubsan:log_exe_name=1"
  fi
  set +e
  dbus-run-session -- bash "$root/scripts/test.sh" "$@"
  status=$?
  set -e
  if [ -d "$reports" ] && [ -n "$(ls -A "$reports")" ]; then
    for report in "$reports"/*; do
      printf '\n==== sanitizer report %s ====\n' "${report##*/}" >&2
      if named="$(asan_symbolize -d < "$report" 2>/dev/null)" && [ -n "$named" ]; then
        printf '%s\n' "$named" >&2
      else
        cat "$report" >&2
      fi
    done
    echo "test.sh: sanitizer reports were written (above); the run fails" >&2
    status=1
  fi
  ((status == 0 && format_status != 0)) && status=1
  exit "$status"
fi

# Inside the private session bus.
eval "$(printf '\n' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
keyring_pid="${GNOME_KEYRING_PID:-}"
cleanup() { [ -n "$keyring_pid" ] && kill "$keyring_pid" 2>/dev/null || true; }
trap cleanup EXIT

xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$ZUVA_BUILD_DIR" --output-on-failure --no-tests=error -j "$ZUVA_TEST_JOBS" "$@"
