#!/usr/bin/env bash
# Installs what is missing, builds Fichora without its tests and makes the
# Debian package build-deb/fichora_<version>_amd64.deb, which installs with
#   sudo apt install ./build-deb/fichora_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-dependencies.sh" package
cmake -S "$root" -B "$root/build-deb" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFICHORA_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$root/build-deb"
cd "$root/build-deb"
cpack -G DEB
