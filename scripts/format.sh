#!/usr/bin/env bash
# Lays out C++ sources with the tree's .clang-format.
#   bash scripts/format.sh              every tracked .cpp and .h file
#   bash scripts/format.sh FILE...      just those files
#   bash scripts/format.sh --check ...  change nothing; list the files that would change, exit 1 if any
#   bash scripts/format.sh --changed [BASE]  only the lines changed since BASE (default main)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "format.sh: clang-format is missing (apt-get install clang-format)" >&2; exit 2; }
if [[ "${1:-}" == "--changed" ]]; then
    exec git clang-format --style=file --extensions cpp,h "${2:-main}"
fi
check=0
if [[ "${1:-}" == "--check" ]]; then
    check=1
    shift
fi
if [[ $# -gt 0 ]]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
changed=0
for f in "${files[@]}"; do
    case "$f" in *.cpp|*.h) ;; *) continue ;; esac
    if [[ $check -eq 1 ]]; then
        if ! clang-format --style=file "$f" | cmp -s - "$f"; then
            echo "$f"
            changed=1
        fi
    else
        clang-format --style=file -i "$f"
    fi
done
exit $changed
