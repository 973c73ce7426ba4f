#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

parvex_install_packages
parvex_check_format
# In CI a missing real-data folder fails its tests instead of skipping them, so a
# moved folder cannot switch them off unnoticed.
if [ "${CI:-}" = "true" ]; then
  export PARVEX_REQUIRE_REAL_DATA=1
fi
build=build/asan
parvex_configure "$build" Asan -DPARVEX_WERROR=ON
jobs=$(nproc)
cmake --build "$build" -j "$jobs"
cd "$build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$jobs" | tee ctest.log
summary=$(grep -E '^[0-9]+% tests passed' ctest.log | tail -1)
cd - >/dev/null

# Every reader of outside input under libFuzzer for a short while.
bash scripts/fuzz.sh

# The main suite's count closes the run.
echo "$summary"
