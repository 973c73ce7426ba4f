# Shared by run.sh and test.sh: installs what is missing, only when it is missing.
# Sourced, not run.

# What configure, build and tests need, each for a reason:
#   g++ cmake ninja-build ccache   the tool chain (ccache is optional but speeds every rebuild)
#   qt6-base-dev        Qt6, Qt6Widgets, Qt6PrintSupport, Qt6Test configs (find_package(Qt6 ...))
#   qt6-charts-dev      Qt6Charts config; it asks for Qt6OpenGL and Qt6OpenGLWidgets
#   libqt6opengl6-dev   Qt6OpenGL config (only recommended by qt6-base-dev, so not installed by itself)
#   qt6-svg-dev         Qt6Svg config
#   libgl-dev           WrapOpenGL, which the Qt6Gui config looks for
#   libeigen3-dev       Eigen3 config
#   googletest libgtest-dev libgmock-dev   GTest config and the GTest::gtest/gmock libraries
#   libbenchmark-dev    benchmark config (bench/)
#   python3             the comma-delimited export test reads the export back with Python's csv
#   clang-format        the format check of scripts/test.sh
#   fonts-dejavu-core   a font for the offscreen views and their screenshots
#   fonts-liberation2   faces as wide as Arial, Times New Roman and Courier New, the faces the
#                       report templates name, so reports set as their templates were drawn
#   xvfb xauth          a virtual X display (xvfb-run) for the views tested with the desktop's fonts
#   xdotool             clicks through the X server while the program's window thread waits
#   openbox             a window manager on the virtual display: activation and focus as on a desktop
#   libxcb1-dev         the start-up test reads which of the program's windows the X server shows
#   libcups2-dev        the CUPS client library: print jobs are sent and followed through it
#   cups-daemon cups-client   a print scheduler and its lpadmin/cupsreject/lpstat, which
#                       the print tests start with queues of their own
PARVEX_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config python3 clang-format
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
  libeigen3-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-liberation2 poppler-utils xvfb xauth xdotool openbox libxcb1-dev
  libcups2-dev cups-daemon cups-client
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
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-4G}
  # Clones in other folders (CI) still hit the cache.
  export CCACHE_BASEDIR=$PWD
  export CCACHE_NOHASHDIR=true
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}

# Every C++ file of the repository, formatted as .clang-format says; clang-format
# names each file and line that is not, and the check fails.
parvex_check_format() {
  if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "Not a git checkout: the format check is skipped." >&2
    return 0
  fi
  if ! git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r -n 50 -P "$(nproc)" clang-format --dry-run --Werror; then
    echo "Some files are not formatted: run clang-format -i on them." >&2
    return 1
  fi
}
