#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

parvex_install_packages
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
