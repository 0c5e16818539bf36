#!/usr/bin/env bash
# Installs what is missing, builds Fichora and starts it on the example
# inventory register (examples/inventaire), where its data files then live.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-dependencies.sh" run
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target fichora
cd "$root/examples/${1:-inventaire}"
exec "$root/build/fichora"
