#!/usr/bin/env bash
# Set-up for a Debian 12 machine: installs what is missing, builds, and then
#   ./setup.sh run    creates a demo ledger (once) and starts the program in it
#   ./setup.sh test   runs the whole test suite (and the checks that go with it)
#   ./setup.sh bench  runs the browser benchmark (10k, 100k and 1M entries)
#                     and the statistics window's (1M entries)
#   ./setup.sh fuzz SECONDS   runs each fuzz target for SECONDS
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

# qt6-charts-dev draws the statistics window; its CMake files need Qt's
# OpenGL ones, which Debian ships in libqt6opengl6-dev without a dependency.
RUN_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
              libsqlite3-dev fonts-noto-cjk fonts-dejavu-core)
TEST_PACKAGES=(clang libclang-rt-14-dev libbenchmark-dev desktop-file-utils appstream dpkg-dev file lintian)
BUILD_DIR=${VELMORA_BUILD_DIR:-build}
DEMO_DIR=${VELMORA_DEMO_DIR:-demo}
DEMO_USER=demo
DEMO_PASSWORD=demo123

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

build() {
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$BUILD_DIR" -j "$(nproc)"
}

case "${1:-}" in
  run)
    install_missing "${RUN_PACKAGES[@]}"
    build -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF
    mkdir -p "$DEMO_DIR"
    if [ ! -e "$DEMO_DIR/ace_ini.ycd" ]; then
      "$BUILD_DIR/tools/velmora-newledger" "$DEMO_DIR" "$DEMO_USER" "$DEMO_PASSWORD"
      echo "Demo ledger created: user name '$DEMO_USER', password '$DEMO_PASSWORD'"
    else
      echo "Using the existing ledger $DEMO_DIR/ace_ini.ycd (demo user '$DEMO_USER', password '$DEMO_PASSWORD' unless changed)"
    fi
    # The build directory as an absolute path: it may be given either way,
    # and the program is started from inside the demo directory.
    program=$(readlink -f "$BUILD_DIR/src/app/velmora-books")
    cd "$DEMO_DIR"
    exec "$program"
    ;;
  test)
    install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j 2
    if [ -x tools/extra-checks.sh ]; then tools/extra-checks.sh "$BUILD_DIR"; fi
    ;;
  bench)
    install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build
    "$BUILD_DIR/bench/bench_browser"
    "$BUILD_DIR/bench/bench_stats"
    "$BUILD_DIR/bench/bench_transfer"
    "$BUILD_DIR/bench/bench_find"
    ;;
  fuzz)
    install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    tools/fuzz.sh "${2:-600}"
    ;;
  *)
    echo "usage: $0 run|test|bench|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
