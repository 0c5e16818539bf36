#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Fichora optimised and prints its benchmark
# table beside SQLite and the disk's floor (bench-results.json holds the same).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-dependencies.sh" bench
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFICHORA_TESTS=OFF -DFICHORA_BENCH=ON >/dev/null
cmake --build "$root/build-bench" --target fichora-bench
cd "$root"
"$root/build-bench/bench/fichora-bench" --json "$root/bench-results.json" "$@"
