#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# each of them for SECONDS (default 30), side by side, on corpora seeded from the shipped
# content. A crash is kept under build/fuzz/crashes/TARGET/ and fails the script; turn it into
# a test in the normal suite before fixing it.
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
jobs=${BV_BUILD_JOBS:-6}
targets=(content level_record harness_input settings_value language_file)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build --preset fuzz -j "$jobs"

build=build/fuzz
python3 fuzz/make_seeds.py "$build/corpus"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/crashes/$t" "$build/logs"
  # Each run's CPU time (user + system) goes to its log's last line.
  /usr/bin/time -f "cpu %U user %S system seconds" -a -o "$build/logs/$t.log" \
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=131072 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$t/" "$build/corpus/$t" \
    >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
  cpu=$(tail -n 1 "$build/logs/$t.log")
  echo "fuzz_$t: $status, $runs runs, $cpu"
  if [[ $status == FAILED ]]; then
    grep -E "ERROR|SUMMARY|runtime error" "$build/logs/$t.log" | head -n 5
    echo "  log: $build/logs/$t.log; inputs: $build/crashes/$t/"
  fi
done
exit $failed
