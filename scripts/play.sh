#!/usr/bin/env bash
# Sets up, builds (release preset) and plays. Arguments go to the game (e.g. --level 3).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brenvale
exec build/release/brenvale "$@"
