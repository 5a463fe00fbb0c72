#!/usr/bin/env bash
# The checks that go with the test suite, after the plain build has passed:
#   1. the whole suite again, built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (any report fails the run);
#   2. a short bounded run of every fuzz target (about a minute in all);
#   3. the packaging: desktop entry, metainfo and icons as installed, and
#      the Debian package's files and dependencies.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
san=${VELMORA_SAN_BUILD_DIR:-build-asan}
plain=${1:-${VELMORA_BUILD_DIR:-build}}

echo "== sanitizers: AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B "$san" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$san" -j "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$san" --output-on-failure -j 2

echo "== fuzzing"
tools/fuzz.sh "${VELMORA_FUZZ_SECONDS:-60}"

echo "== packaging"
packaging/check-package.sh "$plain"
