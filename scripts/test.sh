#!/usr/bin/env bash
# Sets up, builds and runs every test: the development build, the same suite on the
# AddressSanitizer + UndefinedBehaviorSanitizer build, and each fuzz target for a short while.
#   bash scripts/test.sh            everything (what CI runs)
#   bash scripts/test.sh --quick    the development build's tests only
# BV_FUZZ_SECONDS sets the time per fuzz target (default 12). Leak checks are off in the
# sanitizer suite: the Mesa driver leaves a few allocations behind in a module it has already
# unloaded, where no suppression can name them.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
for arg in "$@"; do
  case "$arg" in
    --quick) quick=1 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "test.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

bash scripts/setup.sh
cmake --preset dev
cmake --build --preset dev
ctest --preset dev
((quick)) && exit 0

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

echo "== fuzz targets"
bash scripts/fuzz.sh "${BV_FUZZ_SECONDS:-12}"
