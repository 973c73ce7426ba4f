# Shared by run.sh and test.sh: installs what is missing, only when it is missing.
# Sourced, not run.

PARVEX_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config python3
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
  libeigen3-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
)

parvex_install_packages() {
  local missing=()
  for p in "${PARVEX_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

parvex_configure() {
  # $1 build folder, $2 build type, then extra CMake arguments.
  local dir=$1 type=$2
  shift 2
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
  # Clones in other folders (CI) still hit the cache.
  export CCACHE_BASEDIR=$PWD
  export CCACHE_NOHASHDIR=true
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}
