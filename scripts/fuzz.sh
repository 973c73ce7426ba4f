#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short time on its
# seed corpus with AddressSanitizer and UBSan. Any finding fails the run; the
# input that caused it is kept under build/fuzz/findings/.
#   scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

seconds=${1:-${PARVEX_FUZZ_SECONDS:-20}}
PARVEX_PACKAGES+=(clang libclang-rt-14-dev)
parvex_install_packages

build=build/fuzz
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=true
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"

corpus=$build/corpus
findings=$build/findings
rm -rf "$corpus" "$findings"
mkdir -p "$findings"
"$build/fuzz_seeds" "$corpus"

failed=0
passed=0
for target in odm tmo psm ini calib_ini registry well_import remote_blocks remote_response rtf report_merge; do
  mkdir -p "$corpus/$target" "$findings/$target"
  log=$build/$target.log
  if "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/$target/" -print_final_stats=1 "$corpus/$target" >"$log" 2>&1; then
    passed=$((passed + 1))
    result=passed
  else
    failed=$((failed + 1))
    result=FAILED
    tail -40 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "fuzz $target: $result after ${runs:-0} executions in ${seconds} s"
done
echo "fuzz targets clean: $passed of $((passed + failed))"
[ "$failed" -eq 0 ]
