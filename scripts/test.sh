#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Fichora and runs every test: the test suite,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, a
# short run of each fuzz target, and the checks of the Debian package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-dependencies.sh" test
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
configure=(-G Ninja)
command -v ccache >/dev/null && configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

echo "== Tests"
cmake -S "$root" -B "$root/build" "${configure[@]}" -DFICHORA_TESTS=ON -DFICHORA_WERROR=ON >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== The README's first command, as a newcomer runs it"
examples=(inventaire collection)
"$root/scripts/check-run-example.sh" "${examples[@]}"

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-sanitize" "${configure[@]}" -DFICHORA_SANITIZE=ON -DFICHORA_WERROR=ON >/dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
(
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"
)

echo "== Fuzzing"
fuzz_seconds=${FICHORA_FUZZ_SECONDS:-30}
fuzz_targets=(datafiles config total cp1252 journal tableur history)
cmake -S "$root" -B "$root/build-fuzz" "${configure[@]}" -DFICHORA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs"
(
  # No allocation stacks while fuzzing: Qt has no frame pointers, and walking
  # through it floods the stack store. Set malloc_context_size=30 to reproduce.
  export ASAN_OPTIONS=malloc_context_size=0:detect_leaks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  work="$root/build-fuzz/run"
  rm -rf "$work"
  for target in "${fuzz_targets[@]}"; do
    # Inputs no longer than the code needs, so that each run stays cheap.
    case $target in
      config) max_len=40000 ;;  # past the reader's 16 KiB chunks
      total) max_len=256 ;;     # two records of 50-byte texts, or a hundred short ones
      datafiles) max_len=2048 ;;  # the print marks of all 401 records and two records at the end
      tableur) max_len=1024 ;;  # a header and a few rows, or a few records of short texts
      *) max_len=4096 ;;
    esac
    mkdir -p "$work/$target"
    # New inputs go to the scratch folder; the committed seeds stay as they are.
    if ! "$root/build-fuzz/fuzz/fuzz_$target" -max_total_time="$fuzz_seconds" -max_len=$max_len \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$work/$target-" \
        "$work/$target" "$root/fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
      tail -n 60 "$work/$target.log"
      echo "fuzz_$target: finding, input kept in $work/$target-*" >&2
      exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
    echo "fuzz_$target: $runs executions in $fuzz_seconds s, no finding"
  done
)

echo "== Debian package"
"$root/scripts/check-package.sh"

# Reached only when every step above passed: the test suite twice (plain and
# under the sanitizers), the two examples started as the README says, each
# fuzz target and the package's checks.
tests=$(ctest --test-dir "$root/build" -N | sed -n 's/^Total Tests: //p')
echo "fichora: $((2 * tests + ${#examples[@]} + ${#fuzz_targets[@]} + 1)) passed, 0 failed"
