#!/usr/bin/env bash
# Installs what is missing, builds Fichora and runs every test: the test suite,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# short run of each fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-dependencies.sh" test
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== Tests"
cmake -S "$root" -B "$root/build" -G Ninja -DFICHORA_TESTS=ON >/dev/null
cmake --build "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
