#!/usr/bin/env bash
# Formats the tracked C++ sources with the project's clang-format style.
# Usage: scripts/format.sh [--check]   (--check lists unformatted files and fails if there are any)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  existing=()
  for file in "${files[@]}"; do [ -f "$file" ] && existing+=("$file"); done
  # Many files to each clang-format process (one process a file cost more than the checking itself); each
  # unformatted file is named once in the report, by its first violation.
  status=0
  report="$(printf '%s\0' "${existing[@]}" |
    xargs -0 -P "$(nproc)" -n 48 clang-format --dry-run -Werror --ferror-limit=1 2>&1 >/dev/null)" || status=$?
  mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
  if ((${#unformatted[@]})); then
    printf 'not formatted (run scripts/format.sh): %s\n' "${unformatted[@]}" >&2
    exit 1
  fi
  if ((status)); then
    printf '%s\n' "$report" >&2
    exit 1
  fi
  exit 0
fi
clang-format -i "${files[@]}"
