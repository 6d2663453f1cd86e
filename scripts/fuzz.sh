#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz (clang, with AddressSanitizer and UndefinedBehaviorSanitizer in
# every library they link) and runs each for the given time on its seeds (fuzz/seeds/<target>, the LZFSE
# fixtures for lzfse), growing a scratch corpus in fuzz/corpus/<target>. A finding is written to
# fuzz/findings/ and fails the run.
# Usage: scripts/fuzz.sh [seconds per target (600)] [target ...]
#        scripts/fuzz.sh --build-only   (builds every target and runs none: the CI's check that they build)
#   targets: delimited delimited_parts json json_parts xlsx sql url redaction lzfse ai_reply catalog suite_files
#            desktop_entry launch_argument hand_over studio_settings agent_reply release_history language_pack template
#            (all when none is named)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_only=0
if [ "${1:-}" = "--build-only" ]; then build_only=1; shift; fi
seconds="${1:-600}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(delimited delimited_parts json json_parts xlsx sql url redaction lzfse ai_reply catalog
                               suite_files desktop_entry launch_argument hand_over studio_settings agent_reply
                               release_history language_pack template)
build="${ZUVA_FUZZ_BUILD_DIR:-$root/build-fuzz}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZUVA_FUZZ=ON \
  -DZUVA_BUILD_TESTS=OFF -DZUVA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"
((build_only)) && exit 0

mkdir -p "$root/fuzz/findings"
for target in "${targets[@]}"; do
  seeds="$root/fuzz/seeds/$target"
  [ "$target" = lzfse ] && seeds="$root/tests/fixtures/lzfse"
  # A unit may take tens of seconds under the sanitizers and still be bounded: a query whose cells reach the
  # engine's 256 MiB text cap, say. Only a unit past a minute counts as a hang.
  options=(-max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1
           -artifact_prefix="$root/fuzz/findings/$target-")
  [ -f "$root/fuzz/$target.dict" ] && options+=(-dict="$root/fuzz/$target.dict")
  mkdir -p "$root/fuzz/corpus/$target"
  echo "== fuzz_$target for ${seconds}s"
  (cd "$root" && "$build/bin/fuzz_$target" "${options[@]}" "$root/fuzz/corpus/$target" "$seeds")
done
