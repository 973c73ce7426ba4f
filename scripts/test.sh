#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

# Wall and CPU seconds of each phase, printed at the end so a slow phase shows.
phases=()
phase_started=0
phase_cpu=0
cpu_file=$(mktemp)
trap 'rm -f "$cpu_file"' EXIT
# User and system seconds of this shell's finished children. `times` must run in
# this shell itself: in a command substitution it would see the subshell's children.
cpu_now=0
read_cpu() {
  times >"$cpu_file"
  cpu_now=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.0f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$cpu_file")
}
phase_begin() {
  phase_started=$SECONDS
  read_cpu
  phase_cpu=$cpu_now
}
phase_end() {
  read_cpu
  phases+=("$(printf '%-10s %6d s wall %7d s CPU' "$1" $((SECONDS - phase_started)) $((cpu_now - phase_cpu)))")
}

phase_begin
parvex_install_packages
phase_end install

phase_begin
parvex_check_format
phase_end format

# In CI a missing real-data folder fails its tests instead of skipping them, so a
# moved folder cannot switch them off unnoticed.
if [ "${CI:-}" = "true" ]; then
  export PARVEX_REQUIRE_REAL_DATA=1
fi
build=build/asan
phase_begin
parvex_configure "$build" Asan -DPARVEX_WERROR=ON
phase_end configure

jobs=$(nproc)
phase_begin
cmake --build "$build" -j "$jobs"
phase_end build

phase_begin
cd "$build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$jobs" | tee ctest.log
summary=$(grep -E '^[0-9]+% tests passed' ctest.log | tail -1)
cd - >/dev/null
phase_end tests

# Every reader of outside input under libFuzzer for a short while.
phase_begin
bash scripts/fuzz.sh
phase_end fuzz

echo "Phase times:"
printf '  %s\n' "${phases[@]}"
# The main suite's count closes the run.
echo "$summary"
