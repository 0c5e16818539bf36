#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Fichora without its tests and makes the
# Debian package build-deb/fichora_<version>_amd64.deb, which installs with
#   sudo apt install ./build-deb/fichora_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-dependencies.sh" package
cd "$root"
# Debian's hardened build flags: fortified functions, stack protector,
# read-only relocations bound at load time, position-independent executables.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
configure=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DFICHORA_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)")
command -v ccache >/dev/null && configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$root/build-deb" "${configure[@]}" >/dev/null
cmake --build "$root/build-deb"
cd "$root/build-deb"
rm -f fichora_*.deb
cpack -G DEB
