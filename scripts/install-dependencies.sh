#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, from Debian's packages, whatever of Fichora's build and test needs
# is missing. Usage: scripts/install-dependencies.sh [run|test|bench|package]
set -euo pipefail
what=${1:-run}
packages=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools zlib1g-dev libarchive-dev libgl-dev fonts-liberation fonts-dejavu-core xdg-utils qt6-translations-l10n qt6-image-formats-plugins)
case "$what" in
  test) packages+=(unzip zip poppler-utils clang-14 libclang-rt-14-dev util-linux mount e2fsprogs dpkg-dev file lintian appstream desktop-file-utils libreoffice-calc-nogui mousepad xvfb openbox xdotool exfat-fuse exfatprogs fusefat dosfstools bindfs fuse3 perl-base) ;;
  bench) packages+=(libsqlite3-dev) ;;
  package) packages+=(dpkg-dev file lintian appstream desktop-file-utils) ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installation de : ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
