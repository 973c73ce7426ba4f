#!/usr/bin/env bash
# Installs what is missing, builds, and starts Parvex with the simulated instrument.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

parvex_install_packages
build=build/release
parvex_configure "$build" RelWithDebInfo -DPARVEX_BUILD_TESTS=OFF -DPARVEX_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"

sim_pid=""
if [ -x "$build/simulator/tcsim" ] && [ -z "${PARVEX_COM1:-}" ]; then
  # tcsim prints the pseudo-terminal it serves, then runs until it is stopped. It also
  # serves at a fixed path, so that a tcsim started again there is found by the
  # program's Initialize Instrument.
  link_dir="/tmp/parvex-$(id -u)"
  mkdir -p "$link_dir"
  chmod 700 "$link_dir"
  link="$link_dir/com1"
  coproc SIM { exec "$build/simulator/tcsim" --time-factor "${PARVEX_TIME_FACTOR:-5}" --link "$link"; }
  sim_pid=$SIM_PID
  if ! read -r device <&"${SIM[0]}" || [ -z "$device" ]; then
    echo "The simulated thermal cycler did not start." >&2
    exit 1
  fi
  export PARVEX_COM1=$link
  echo "Simulated thermal cycler on $device, at $link"
  trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
fi

"$build/shell/Parvex"
