#!/usr/bin/env bash
# Runs every fuzz target for about SECONDS in all (default 60), built with
# clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/. New inputs go to a scratch corpus; the committed seeds in
# fuzz/corpus/ are only read. Exits non-zero on the first finding.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
total=${1:-60}
targets=(statements translate encodepwd entrymatch)
# The bill readers get a few seconds each; the rest of the time is shared
# by the targets above.
readers=(wechat alipay delimited qif owncsv)
reader_secs=$(( total / 15 )); [ "$reader_secs" -ge 1 ] || reader_secs=1
per=$(( (total - reader_secs * ${#readers[@]}) / ${#targets[@]} )); [ "$per" -ge 1 ] || per=1
dir=${VELMORA_FUZZ_BUILD_DIR:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" >/dev/null
cmake --build "$dir" --target "${targets[@]/#/fuzz_}" "${readers[@]/#/fuzz_}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
runs_total=0
for t in "${targets[@]}" "${readers[@]}"; do
  secs=$per
  [[ " ${readers[*]} " == *" $t "* ]] && secs=$reader_secs
  mkdir -p "$scratch/$t"
  log="$scratch/$t.log"
  if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
       "$dir/fuzz/fuzz_$t" -max_total_time="$secs" -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
       -artifact_prefix="$scratch/" "$scratch/$t" "$PWD/fuzz/corpus/$t" >"$log" 2>&1; then
    tail -60 "$log"
    echo "fuzz_$t: FAILED (artifacts: $(ls "$scratch" | grep -E 'crash|leak|timeout|oom' || true))"
    exit 1
  fi
  runs=$(grep -oE 'Done [0-9]+ runs' "$log" | grep -oE '[0-9]+' | tail -1)
  runs_total=$(( runs_total + ${runs:-0} ))
  echo "fuzz_$t: ${runs:-0} executions in ${secs}s, no finding"
done
echo "fuzzing: $runs_total executions in all"
